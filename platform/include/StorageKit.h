#ifndef _STORAGE_KIT_H
#define _STORAGE_KIT_H

// Every header of the kit that this layer carries.
#include <AppFileInfo.h>
#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Mime.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <ResourceStrings.h>
#include <Resources.h>
#include <StorageDefs.h>

#endif // _STORAGE_KIT_H
