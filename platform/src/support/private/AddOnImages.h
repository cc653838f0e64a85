#ifndef _ADD_ON_IMAGES_H
#define _ADD_ON_IMAGES_H

#include <image.h>

namespace BPrivate {

// Loads the executable open as fd (found at path, which names the image) as
// an add-on: the caller checked that file, and it is the one loaded, not
// whatever path names by then.
image_id load_add_on_from(int fd, const char* path);

// The image that holds address, or B_BAD_IMAGE_ID.
image_id image_containing(const void* address);

} // namespace BPrivate

#endif // _ADD_ON_IMAGES_H
