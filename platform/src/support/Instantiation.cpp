// Finding the Instantiate() function of a class by its name, and making an
// object from an archive with it.
#include <Archivable.h>

#include <Alert.h>
#include <Bitmap.h>
#include <Box.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <StringView.h>

#include <dlfcn.h>
#include <errno.h>
#include <string.h>

#include <string>

namespace {

struct KnownClass {
	const char* name;
	instantiation_func function;
};

// The layer's own archivable classes: the layer is linked statically, so
// its functions are not in the program's dynamic symbol table.
const KnownClass kKnownClasses[] = {
    {"BAlert", BAlert::Instantiate},
    {"BBitmap", BBitmap::Instantiate},
    {"BBox", BBox::Instantiate},
    {"BMenu", BMenu::Instantiate},
    {"BMenuBar", BMenuBar::Instantiate},
    {"BMenuField", BMenuField::Instantiate},
    {"BMenuItem", BMenuItem::Instantiate},
    {"BPopUpMenu", BPopUpMenu::Instantiate},
    {"BSeparatorItem", BSeparatorItem::Instantiate},
    {"BStringView", BStringView::Instantiate},
};

// The mangled name of className::Instantiate(BMessage*), or "" for a name
// that is not a plain C++ class name (letters, digits, '_', "::").
std::string instantiate_symbol(const char* className)
{
	std::string symbol = "_ZN";
	const char* part = className;
	int parts = 0;
	while (*part != '\0') {
		size_t length = 0;
		while (part[length] != '\0' && part[length] != ':') {
			char c = part[length];
			bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
			          (length > 0 && c >= '0' && c <= '9');
			if (!ok)
				return "";
			length++;
		}
		if (length == 0 || length > 255 || ++parts > 16)
			return "";
		symbol += std::to_string(length);
		symbol.append(part, length);
		part += length;
		if (*part == ':') {
			if (part[1] != ':' || part[2] == '\0')
				return "";
			part += 2;
		}
	}
	return symbol + "11InstantiateEP8BMessage";
}

} // namespace

instantiation_func find_instantiation_func(const char* className, const char* /*signature*/)
{
	if (className == NULL) {
		errno = B_BAD_VALUE;
		return NULL;
	}
	for (const KnownClass& known : kKnownClasses) {
		if (strcmp(known.name, className) == 0)
			return known.function;
	}
	// A program's own classes are found when it exports them (-rdynamic, or
	// a shared library it has loaded). Only names of the form of a class
	// are looked up, and nothing is loaded.
	std::string symbol = instantiate_symbol(className);
	if (!symbol.empty()) {
		if (void* found = dlsym(RTLD_DEFAULT, symbol.c_str()))
			return reinterpret_cast<instantiation_func>(found);
	}
	errno = B_NAME_NOT_FOUND;
	return NULL;
}

instantiation_func find_instantiation_func(const char* className)
{
	return find_instantiation_func(className, NULL);
}

instantiation_func find_instantiation_func(BMessage* archive)
{
	const char* className = NULL;
	if (archive == NULL || archive->FindString("class", &className) != B_OK) {
		errno = B_BAD_VALUE;
		return NULL;
	}
	return find_instantiation_func(className, archive->FindString("add_on"));
}

BArchivable* instantiate_object(BMessage* from, image_id* id)
{
	if (id != NULL)
		*id = B_BAD_VALUE;
	const char* className = NULL;
	if (from == NULL || from->FindString("class", &className) != B_OK) {
		errno = B_BAD_VALUE;
		return NULL;
	}
	const char* signature = from->FindString("add_on");
	// The most derived class that can be made here, as the platform does.
	for (int32 i = 0; from->FindString("class", i, &className) == B_OK; i++) {
		instantiation_func function = find_instantiation_func(className, signature);
		if (function == NULL)
			continue;
		if (id != NULL)
			*id = 0;
		errno = B_OK;
		BArchivable* object = function(from);
		if (object == NULL && errno == B_OK)
			errno = B_BAD_VALUE;
		return object;
	}
	errno = B_NAME_NOT_FOUND;
	return NULL;
}

BArchivable* instantiate_object(BMessage* from)
{
	return instantiate_object(from, NULL);
}
