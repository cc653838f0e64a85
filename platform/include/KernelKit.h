#ifndef _KERNEL_KIT_H
#define _KERNEL_KIT_H

// Every header of the kit that this layer carries.
#include <OS.h>
#include <image.h>

#endif // _KERNEL_KIT_H
