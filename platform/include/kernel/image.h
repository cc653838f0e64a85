#ifndef _IMAGE_H
#define _IMAGE_H

#include <OS.h>
#include <SupportDefs.h>

#include <limits.h>
#include <sys/types.h>

#ifndef MAXPATHLEN
#define MAXPATHLEN PATH_MAX
#endif

typedef enum { B_APP_IMAGE = 1, B_LIBRARY_IMAGE, B_ADD_ON_IMAGE, B_SYSTEM_IMAGE } image_type;

typedef struct {
	image_id id;
	image_type type;
	int32 sequence;
	int32 init_order;
	void (*init_routine)(image_id imageID);
	void (*term_routine)(image_id imageID);
	dev_t device;
	ino_t node;
	char name[MAXPATHLEN];
	void* text;
	void* data;
	int32 text_size;
	int32 data_size;
} image_info;

#define B_SYMBOL_TYPE_DATA 0x1
#define B_SYMBOL_TYPE_TEXT 0x2
#define B_SYMBOL_TYPE_ANY 0x5

#ifdef __cplusplus
extern "C" {
#endif

// Loads the executable at path into the team: a shared library, or a program
// built with this layer (an application is its own add-on). The same file
// loaded again gives the same image, counted.
image_id load_add_on(const char* path);
status_t unload_add_on(image_id image);
// The address of the symbol name of the given class (B_SYMBOL_TYPE_TEXT,
// _DATA or _ANY) in image.
status_t get_image_symbol(image_id image, const char* name, int32 symbolType, void** location);

status_t _get_image_info(image_id image, image_info* info, size_t size);
status_t _get_next_image_info(team_id team, int32* cookie, image_info* info, size_t size);
#ifdef __cplusplus
}
#endif

#define get_image_info(image, info) _get_image_info((image), (info), sizeof(*(info)))
#define get_next_image_info(team, cookie, info)                                                    \
	_get_next_image_info((team), (cookie), (info), sizeof(*(info)))

#endif // _IMAGE_H
