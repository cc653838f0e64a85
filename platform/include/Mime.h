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

#include <MimeType.h>

#endif // _MIME_H
