#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

class BArchivable {
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the object's "class" name to the archive; derived classes add
	// their own fields after calling it.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);

	virtual status_t Perform(perform_code d, void* arg);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// True when the archive's "class" field names className; otherwise false,
// with errno set to B_MISMATCHED_VALUES.
bool validate_instantiation(BMessage* from, const char* className);

#endif // _ARCHIVABLE_H
