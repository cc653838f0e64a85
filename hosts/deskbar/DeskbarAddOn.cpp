#include "DeskbarAddOn.h"

#include <AppDefs.h>
#include <Message.h>
#include <View.h>

#include <image.h>

#include "storage/private/AddOnProvider.h"
#include "support/private/AddOnImages.h"
#include "support/private/ArchivableClasses.h"
#include "support/private/InstantiationFailure.h"

#include <errno.h>

#include <string>

namespace {

const char* const kClassName = "DeskbarAddOn";
const char* const kPathField = "add_on_path";

typedef BView* (*deskbar_item_func)();

// The view made when the item was asked for, waiting for the shelf; only
// the thread that holds the tray's window uses it.
BView* sHanded = NULL;
std::string sHandedPath;

BArchivable* instantiate_item(BMessage* archive)
{
	const char* path = NULL;
	if (archive == NULL || archive->FindString(kPathField, &path) != B_OK) {
		BPrivate::set_instantiation_failure("the tray item names no add-on");
		errno = B_BAD_VALUE;
		return NULL;
	}
	if (sHanded != NULL && sHandedPath == path) {
		BView* view = sHanded;
		sHanded = NULL;
		return view;
	}
	status_t status = B_OK;
	std::string why;
	BView* view = DeskbarAddOn::Load(path, &status, &why);
	if (view == NULL) {
		BPrivate::set_instantiation_failure(why.c_str());
		errno = status;
	}
	return view;
}

} // namespace

namespace DeskbarAddOn {

void Register()
{
	BPrivate::register_archivable_class(kClassName, instantiate_item);
}

BView* Load(const char* path, status_t* status, std::string* why)
{
	BPrivate::FileDescriptor fd;
	std::string resolved;
	*status = BPrivate::open_add_on_file(path, &fd, &resolved, why);
	if (*status != B_OK)
		return NULL;
	image_id image = BPrivate::load_add_on_from(fd.Get(), resolved.c_str());
	if (image < 0) {
		*status = image;
		*why = "cannot load " + resolved + " as an add-on";
		return NULL;
	}
	// Declared extern "C" by most add-ons, as a plain C++ function by some.
	void* symbol = NULL;
	if (get_image_symbol(image, "instantiate_deskbar_item", B_SYMBOL_TYPE_TEXT, &symbol) != B_OK &&
	    get_image_symbol(image, "_Z24instantiate_deskbar_itemv", B_SYMBOL_TYPE_TEXT, &symbol) !=
	        B_OK) {
		// The image stays: code once loaded may have started threads.
		*status = B_NAME_NOT_FOUND;
		*why = resolved + " exports no instantiate_deskbar_item()";
		return NULL;
	}
	BView* view = reinterpret_cast<deskbar_item_func>(symbol)();
	if (view == NULL) {
		*status = B_ERROR;
		*why = "the instantiate_deskbar_item() of " + resolved + " made no view";
	}
	return view;
}

BMessage ArchiveFor(const char* path, const char* name)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	archive.AddString("class", kClassName);
	archive.AddString(kPathField, path);
	archive.AddString("_name", name != NULL ? name : "");
	return archive;
}

void Hand(const char* path, BView* view)
{
	delete sHanded;
	sHanded = view;
	sHandedPath = path != NULL ? path : "";
}

} // namespace DeskbarAddOn
