// Finding the Instantiate() function of a class by its name, and making an
// object from an archive with it.
#include <Archivable.h>

#include <Message.h>

#include <image.h>

#include "storage/private/AddOnProvider.h"
#include "support/private/AddOnImages.h"
#include "support/private/ArchivableClasses.h"
#include "support/private/InstantiationFailure.h"

#include <dlfcn.h>
#include <errno.h>
#include <string.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

struct KnownClass {
	const char* name;
	instantiation_func function;
};

// Archivable classes the kits add as the layer loads, found without a
// symbol look-up (the layer's others are found among the symbols its
// libraries export). Added to and never taken from, so a lookup needs no
// lock.
const int kMaxKnownClasses = 64;
KnownClass sKnownClasses[kMaxKnownClasses];
std::atomic<int> sKnownCount{0};
std::atomic<int> sKnownClaimed{0};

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

thread_local std::string tFailure;

// The applications loaded as add-ons for their classes, by signature.
std::mutex sProvidersLock;
std::map<std::string, image_id> sProviders;

image_id provider_image(const char* signature)
{
	std::lock_guard<std::mutex> lock(sProvidersLock);
	auto found = sProviders.find(signature);
	return found != sProviders.end() ? found->second : (image_id)B_BAD_IMAGE_ID;
}

// The function already in the team: the layer's own, the program's exported
// ones, and those of add-ons loaded before: the one application of
// signature, or any when the archive names none.
instantiation_func loaded_function(const char* className, const std::string& symbol,
                                   const char* signature)
{
	if (instantiation_func known = BPrivate::find_archivable_class(className))
		return known;
	if (symbol.empty())
		return NULL;
	if (void* found = dlsym(RTLD_DEFAULT, symbol.c_str()))
		return reinterpret_cast<instantiation_func>(found);
	void* found = NULL;
	if (signature != NULL && signature[0] != '\0') {
		image_id image = provider_image(signature);
		if (image >= 0 &&
		    get_image_symbol(image, symbol.c_str(), B_SYMBOL_TYPE_TEXT, &found) == B_OK)
			return reinterpret_cast<instantiation_func>(found);
		return NULL;
	}
	int32 cookie = 0;
	image_info info;
	while (get_next_image_info(0, &cookie, &info) == B_OK) {
		if (info.type == B_ADD_ON_IMAGE &&
		    get_image_symbol(info.id, symbol.c_str(), B_SYMBOL_TYPE_TEXT, &found) == B_OK)
			return reinterpret_cast<instantiation_func>(found);
	}
	return NULL;
}

} // namespace

namespace BPrivate {

bool register_archivable_class(const char* name, instantiation_func function)
{
	int slot = sKnownClaimed.fetch_add(1);
	if (slot >= kMaxKnownClasses)
		return false;
	sKnownClasses[slot] = {name, function};
	// Published in order: a slot is seen only once it is written.
	int expected = slot;
	while (!sKnownCount.compare_exchange_weak(expected, slot + 1, std::memory_order_release))
		expected = slot;
	return true;
}

instantiation_func find_archivable_class(const char* name)
{
	int count = sKnownCount.load(std::memory_order_acquire);
	for (int i = 0; i < count; i++) {
		if (strcmp(sKnownClasses[i].name, name) == 0)
			return sKnownClasses[i].function;
	}
	return NULL;
}

const char* last_instantiation_failure()
{
	return tFailure.c_str();
}

void set_instantiation_failure(const char* why)
{
	tFailure = why != NULL ? why : "";
}

} // namespace BPrivate

instantiation_func find_instantiation_func(const char* className, const char* signature)
{
	tFailure.clear();
	if (className == NULL) {
		tFailure = "the archive names no class";
		errno = B_BAD_VALUE;
		return NULL;
	}
	// Only names of the form of a class are looked up.
	std::string symbol = instantiate_symbol(className);
	if (instantiation_func function = loaded_function(className, symbol, signature))
		return function;
	if (symbol.empty() || signature == NULL || signature[0] == '\0' ||
	    provider_image(signature) >= 0) {
		tFailure = std::string("no code for the class ") + className + " is loaded";
		errno = B_NAME_NOT_FOUND;
		return NULL;
	}

	// The application that provides the class is loaded as an add-on, as
	// the platform does, when it is the user's own installed program.
	BPrivate::FileDescriptor fd;
	std::string path;
	std::string why;
	status_t status = BPrivate::open_add_on_provider(signature, &fd, &path, &why);
	if (status != B_OK) {
		tFailure = why;
		errno = status;
		return NULL;
	}
	image_id image = BPrivate::load_add_on_from(fd.Get(), path.c_str());
	if (image < 0) {
		tFailure = "cannot load " + path + " as an add-on";
		errno = image;
		return NULL;
	}
	{
		std::lock_guard<std::mutex> lock(sProvidersLock);
		sProviders.emplace(signature, image);
	}
	void* found = NULL;
	if (get_image_symbol(image, symbol.c_str(), B_SYMBOL_TYPE_TEXT, &found) != B_OK) {
		// The image stays loaded, as on the platform: unloading code that
		// may have started threads or registered itself is not safe.
		tFailure = path + " does not export the class " + className;
		errno = B_NAME_NOT_FOUND;
		return NULL;
	}
	return reinterpret_cast<instantiation_func>(found);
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
		tFailure = "the archive names no class";
		errno = B_BAD_VALUE;
		return NULL;
	}
	const char* signature = from->FindString("add_on");
	// The most derived class that can be made here, as the platform does;
	// the error and the reason are the first class's.
	status_t firstError = B_OK;
	std::string firstFailure;
	for (int32 i = 0; from->FindString("class", i, &className) == B_OK; i++) {
		instantiation_func function = find_instantiation_func(className, signature);
		if (function == NULL) {
			if (i == 0) {
				firstError = errno;
				firstFailure = tFailure;
			}
			continue;
		}
		if (id != NULL)
			*id = BPrivate::image_containing(reinterpret_cast<const void*>(function));
		errno = B_OK;
		BArchivable* object = function(from);
		if (object == NULL && errno == B_OK)
			errno = B_BAD_VALUE;
		if (object == NULL)
			tFailure = std::string("the class ") + className + " refused its archive";
		return object;
	}
	tFailure = firstFailure;
	errno = firstError != B_OK ? firstError : B_NAME_NOT_FOUND;
	return NULL;
}

BArchivable* instantiate_object(BMessage* from)
{
	return instantiate_object(from, NULL);
}
