#ifndef _RESOURCE_STRINGS_H
#define _RESOURCE_STRINGS_H

#include <Entry.h>
#include <SupportDefs.h>

class BString;

namespace BPrivate {
struct ResourceStringTable;
}

// The strings of a resource file (B_STRING_TYPE resources), found by id; by
// default those of the application's own executable.
class BResourceStrings {
public:
	BResourceStrings();
	BResourceStrings(const entry_ref& ref);
	virtual ~BResourceStrings();

	status_t InitCheck();

	// A copy the caller deletes; NULL when there is no string of that id.
	virtual BString* NewString(int32 id);
	// Valid until the object is set to another file or destroyed.
	virtual const char* FindString(int32 id);

	// NULL sets the object to the application's own executable.
	virtual status_t SetStringFile(const entry_ref* ref);
	status_t GetStringFile(entry_ref* ref);

	enum { RESOURCE_TYPE = 'CSTR' };

private:
	BResourceStrings(const BResourceStrings&);
	BResourceStrings& operator=(const BResourceStrings&);

	BPrivate::ResourceStringTable* fTable;
	status_t fStatus;
};

#endif // _RESOURCE_STRINGS_H
