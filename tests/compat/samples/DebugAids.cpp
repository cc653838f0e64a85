// The support kit's debugging aids: quiet unless DEBUG is set, and then they
// print and check.
#include <SupportKit.h>
#include <support/Debug.h>

static int32 sCalls = 0;

static void Visit(BList* list)
{
	ASSERT(list != NULL);
	atomic_add(&sCalls, 1);
	PRINT(("visiting %ld items\n", (long)list->CountItems()));
	if (list->CountItems() < 0)
		TRESPASS();
	SPRINT(("done\n"));
	DEBUG_ONLY(sCalls++);
}

int main()
{
	BList list;
	list.AddItem(&list);
	Visit(&list);
	BString name("x");
	return sCalls > 0 && name.Length() == 1 ? 0 : 1;
}
