// An application that provides replicants, as far as the inventory cares:
// it runs under its signature, which registers its file as the signature's
// app hint, and its file carries a mini icon of its own.

#include <Application.h>

int main()
{
	BApplication app("application/x-vnd.kesto-test-provider");
	app.Run();
	return 0;
}
