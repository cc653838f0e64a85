#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>
#include <SupportDefs.h>

enum icon_size { B_LARGE_ICON = 32, B_MINI_ICON = 16 };

enum app_verb { B_OPEN };

// The type code of MIME strings in attributes and resources
enum { B_MIME_STRING_TYPE = 'MIMS' };

// Flags of update_mime_info
enum {
	B_UPDATE_MIME_INFO_NO_FORCE = 0,
	B_UPDATE_MIME_INFO_FORCE_KEEP_TYPE = 1,
	B_UPDATE_MIME_INFO_FORCE_UPDATE_ALL = 2
};

// Sets the type of the file at path (and, recursive, of everything in the
// folder at path) from its contents and name, and copies an application's
// own resources into its attributes; force as above. synchronous is taken
// as true: the work is done when the call returns.
int update_mime_info(const char* path, int recursive, int synchronous, int force);

// Makes or brings up to date the database entry of the application at path
// (of every application under it, recursive), from its resources.
status_t create_app_meta_mime(const char* path, int recursive, int synchronous, int force);

#include <MimeType.h>

#endif // _MIME_H
