// A program that names the shelf's header only, as replicant hosts written
// for the platform do, and gets the dragger and the view with it.
#include <Shelf.h>

#include <stdio.h>

int main()
{
	BView container(BRect(0, 0, 99, 99), "container", B_FOLLOW_ALL, 0);
	BDragger* dragger = new BDragger(BRect(90, 90, 97, 97), &container);
	container.AddChild(dragger);
	BShelf shelf(&container, false, "Sample");
	printf("%d replicants, dragger %s\n", (int)shelf.CountReplicants(),
	       dragger->Target() == &container ? "on its parent" : "alone");
	return 0;
}
