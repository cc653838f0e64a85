#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <OS.h>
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

// The Instantiate() function of the class className, or NULL (errno
// B_NAME_NOT_FOUND). It is looked for among the layer's own archivable
// classes and the functions the running program exports. Where the platform
// would load the add-on or application of signature to find it, this layer
// loads nothing: a class that is not already here is not found.
instantiation_func find_instantiation_func(const char* className, const char* signature);
instantiation_func find_instantiation_func(const char* className);
// The function for the archive's first "class" name (and its "add_on").
instantiation_func find_instantiation_func(BMessage* archive);

// Makes the object an archive holds: the first of its "class" names that has
// an Instantiate() function is used. NULL, with errno set, when there is no
// archive or class name (B_BAD_VALUE), no function (B_NAME_NOT_FOUND), or the
// function refuses the archive. *id gets the image the function is in, which
// is always the running program's here (B_BAD_VALUE when none was found).
BArchivable* instantiate_object(BMessage* from, image_id* id);
BArchivable* instantiate_object(BMessage* from);

#endif // _ARCHIVABLE_H
