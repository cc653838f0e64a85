#ifndef KESTO_SHELF_LOOKUP_H
#define KESTO_SHELF_LOOKUP_H

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

namespace kesto {

// The messenger of the Desktop's shelf (the Tracker's "PoseView" in
// desktopTitle) or of the Deskbar's ("Status" in "Deskbar"), asked of the
// host by its signature as a scripting client does: "Messenger" of "Shelf"
// of the view of the window. Invalid when the host does not answer.
inline BMessenger find_shelf(bool desktop, const char* desktopTitle = "/boot/home/Desktop")
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Shelf");
	const char* signature;
	if (desktop) {
		request.AddSpecifier("View", "PoseView");
		request.AddSpecifier("Window", desktopTitle);
		signature = "application/x-vnd.Be-TRAK";
	} else {
		request.AddSpecifier("View", "Status");
		request.AddSpecifier("Window", "Deskbar");
		signature = "application/x-vnd.Be-TSKB";
	}
	BMessage reply;
	BMessenger shelf;
	if (BMessenger(signature).SendMessage(&request, &reply) == B_OK)
		reply.FindMessenger("result", &shelf);
	return shelf;
}

} // namespace kesto

#endif // KESTO_SHELF_LOOKUP_H
