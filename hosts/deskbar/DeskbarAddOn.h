#ifndef KESTO_DESKBAR_ADD_ON_H
#define KESTO_DESKBAR_ADD_ON_H

#include <Archivable.h>
#include <SupportDefs.h>

#include <string>

class BMessage;
class BView;

// A tray item that an add-on makes: the add-on's file is loaded (when it is
// the user's own: a regular file owned by the user or root and writable by
// nobody else) and its instantiate_deskbar_item() makes the view. The item is
// kept on the tray's shelf as an archive of class "DeskbarAddOn" that names
// the file, so that the shelf loads it again at every start, marks it in its
// journal as it does any replicant, and keeps it as a zombie, with the
// reason, when the file is gone.
namespace DeskbarAddOn {

// Makes the class known to the shelf. Once, before the shelf is read.
void Register();

// The item's view from the add-on at path; NULL with *status and *why when
// it cannot be made.
BView* Load(const char* path, status_t* status, std::string* why);

// The archive the shelf keeps for the add-on at path whose view is named
// name.
BMessage ArchiveFor(const char* path, const char* name);

// The view made for the add-on at path is the one the shelf takes when it
// next makes that item, so that the add-on makes it once; the view goes
// with the next Hand(NULL, NULL) when the shelf did not take it.
void Hand(const char* path, BView* view);

} // namespace DeskbarAddOn

#endif // KESTO_DESKBAR_ADD_ON_H
