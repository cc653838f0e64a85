/*
 * Turns a named resource into a bitmap by loading, unflattening and instantiating it; a failed
 * step ends in NULL.
 */
#include "ArchivedBitmap.h"

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <Resources.h>

BBitmap* load_archived_bitmap(const char* name)
{
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return NULL;

	size_t size;
	const void* data = resources->LoadResource('BBMP', name, &size);
	if (data == NULL)
		return NULL;

	BMessage archive;
	if (archive.Unflatten((const char*)data) != B_OK)
		return NULL;

	BBitmap* bitmap = new BBitmap(&archive);
	// A constructor cannot return an error, so validity is checked afterwards.
	if (!bitmap->IsValid()) {
		delete bitmap;
		return NULL;
	}
	return bitmap;
}
