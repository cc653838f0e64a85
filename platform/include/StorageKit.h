#ifndef _STORAGE_KIT_H
#define _STORAGE_KIT_H

// Every header of the kit that this layer carries.
#include <Directory.h>
#include <Entry.h>
#include <EntryList.h>
#include <File.h>
#include <FindDirectory.h>
#include <Mime.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Resources.h>
#include <Statable.h>
#include <StorageDefs.h>
#include <SymLink.h>
#include <Volume.h>
#include <VolumeRoster.h>

#endif // _STORAGE_KIT_H
