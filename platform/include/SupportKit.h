#ifndef _SUPPORT_KIT_H
#define _SUPPORT_KIT_H

// Every header of the kit that this layer carries.
#include <Archivable.h>
#include <Autolock.h>
#include <BeBuild.h>
#include <Beep.h>
#include <BlockCache.h>
#include <BufferIO.h>
#include <ByteOrder.h>
#include <ClassInfo.h>
#include <DataIO.h>
#include <Debug.h>
#include <Errors.h>
#include <Flattenable.h>
#include <List.h>
#include <Locker.h>
#include <StopWatch.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#endif // _SUPPORT_KIT_H
