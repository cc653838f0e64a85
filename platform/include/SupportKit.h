#ifndef _SUPPORT_KIT_H
#define _SUPPORT_KIT_H

// Every header of the kit that this layer carries.
#include <Archivable.h>
#include <BeBuild.h>
#include <DataIO.h>
#include <Debug.h>
#include <Errors.h>
#include <List.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#endif // _SUPPORT_KIT_H
