#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <BeBuild.h>
#include <OS.h>
#include <SupportDefs.h>
#include <image.h>

class BMessage;

class BArchivable {
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the object's own class name, the most derived, as "class";
	// derived classes add their own fields after calling it.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);

	virtual status_t Perform(perform_code d, void* arg);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// True when the archive's "class" field names className; otherwise false,
// with errno set to B_MISMATCHED_VALUES.
bool validate_instantiation(BMessage* from, const char* className);

// The Instantiate() function of the class className, or NULL with errno set.
// It is looked for among the layer's own archivable classes, the functions
// the running program exports and those of the add-ons it loaded; then the
// application of signature is loaded as an add-on to find it, when it is the
// user's own installed program (a regular file owned by the user or root,
// writable by nobody else, carrying that signature). errno:
// B_BAD_VALUE (no class name), B_NAME_NOT_FOUND (no such function),
// B_LAUNCH_FAILED_APP_NOT_FOUND (no application of signature),
// B_NOT_ALLOWED (its file is not safe to load), B_MISMATCHED_VALUES (its
// file carries another signature), or the error of loading it.
instantiation_func find_instantiation_func(const char* className, const char* signature);
instantiation_func find_instantiation_func(const char* className);
// The function for the archive's first "class" name (and its "add_on").
instantiation_func find_instantiation_func(BMessage* archive);

// Makes the object an archive holds: the first of its "class" names that has
// an Instantiate() function is used. NULL, with errno set, when there is no
// archive or class name (B_BAD_VALUE), no function (B_NAME_NOT_FOUND), or the
// function refuses the archive. *id gets the image the function is in
// (B_BAD_VALUE when none was found).
BArchivable* instantiate_object(BMessage* from, image_id* id);
BArchivable* instantiate_object(BMessage* from);

#endif // _ARCHIVABLE_H
