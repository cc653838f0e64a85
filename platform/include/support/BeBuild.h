#ifndef _BE_BUILD_H
#define _BE_BUILD_H

// Marks what a program or an add-on exports so that another image finds it
// by name (get_image_symbol, an archive's class); _IMPORT is what a program
// uses of another image.
#define _EXPORT __attribute__((visibility("default")))
#define _IMPORT

#endif // _BE_BUILD_H
