#ifndef _ADD_ON_IMAGES_H
#define _ADD_ON_IMAGES_H

#include <image.h>

#include <sys/types.h>

namespace BPrivate {

// Loads the executable open as fd (found at path, which names the image) as
// an add-on: the caller checked that file, and it is the one loaded, not
// whatever path names by then.
image_id load_add_on_from(int fd, const char* path);

// The image that holds address, or B_BAD_IMAGE_ID.
image_id image_containing(const void* address);

// Where the dynamic section of the ELF file open as fd holds its DT_FLAGS_1
// entry with DF_1_PIE set (*flagOffset 0 when it holds none), and its value.
// B_NOT_AN_EXECUTABLE for a file that is no loadable ELF object of this
// machine's kind.
status_t find_pie_flag(int fd, off_t* flagOffset, uint64* flags);

} // namespace BPrivate

#endif // _ADD_ON_IMAGES_H
