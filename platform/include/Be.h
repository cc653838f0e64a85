#ifndef _BE_H
#define _BE_H

// The kits this layer carries, all at once.
#include <AppKit.h>
#include <InterfaceKit.h>
#include <KernelKit.h>
#include <StorageKit.h>
#include <SupportKit.h>

#endif // _BE_H
