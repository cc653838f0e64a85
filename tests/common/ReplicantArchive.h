#ifndef KESTO_REPLICANT_ARCHIVE_H
#define KESTO_REPLICANT_ARCHIVE_H

#include <AppDefs.h>
#include <Message.h>
#include <Rect.h>

namespace kesto {

// A replicant's archive as a provider application makes it: its class, then
// "BView"; the add-on signature and the name when given; its frame.
inline BMessage make_archive(const char* name, const char* addOn, BRect frame,
                             const char* className = "TestReplicant")
{
	BMessage archive(B_ARCHIVED_OBJECT);
	archive.AddString("class", className);
	archive.AddString("class", "BView");
	if (addOn != NULL)
		archive.AddString("add_on", addOn);
	if (name != NULL)
		archive.AddString("_name", name);
	archive.AddRect("_frame", frame);
	return archive;
}

} // namespace kesto

#endif // KESTO_REPLICANT_ARCHIVE_H
