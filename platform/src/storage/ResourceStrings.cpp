#include <ResourceStrings.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <Resources.h>
#include <String.h>

#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <new>
#include <string>

namespace BPrivate {

// Every string of the file, read when the file is set: a string handed out
// stays where it is until the next file.
struct ResourceStringTable {
	std::mutex lock;
	std::map<int32, std::string> strings;
	entry_ref ref;
};

} // namespace BPrivate

namespace {

// The running executable's path, or empty.
std::string executable_path()
{
	char path[PATH_MAX];
	const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return std::string();
	path[length] = '\0';
	return path;
}

} // namespace

BResourceStrings::BResourceStrings()
    : fTable(new (std::nothrow) BPrivate::ResourceStringTable), fStatus(B_NO_INIT)
{
	SetStringFile(NULL);
}

BResourceStrings::BResourceStrings(const entry_ref& ref)
    : fTable(new (std::nothrow) BPrivate::ResourceStringTable), fStatus(B_NO_INIT)
{
	SetStringFile(&ref);
}

BResourceStrings::~BResourceStrings()
{
	delete fTable;
}

status_t BResourceStrings::InitCheck()
{
	return fStatus;
}

BString* BResourceStrings::NewString(int32 id)
{
	const char* string = FindString(id);
	if (string == NULL)
		return NULL;
	return new (std::nothrow) BString(string);
}

const char* BResourceStrings::FindString(int32 id)
{
	if (fTable == NULL || fStatus != B_OK)
		return NULL;
	std::lock_guard<std::mutex> guard(fTable->lock);
	auto found = fTable->strings.find(id);
	return found != fTable->strings.end() ? found->second.c_str() : NULL;
}

status_t BResourceStrings::SetStringFile(const entry_ref* ref)
{
	if (fTable == NULL)
		return fStatus = B_NO_MEMORY;
	std::lock_guard<std::mutex> guard(fTable->lock);
	fTable->strings.clear();
	fTable->ref = entry_ref();

	entry_ref target;
	if (ref != NULL) {
		target = *ref;
	} else {
		const std::string path = executable_path();
		if (path.empty())
			return fStatus = B_ENTRY_NOT_FOUND;
		status_t status = get_ref_for_path(path.c_str(), &target);
		if (status != B_OK)
			return fStatus = status;
	}

	BFile file(&target, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return fStatus = file.InitCheck();
	BResources resources(&file);
	if (resources.InitCheck() != B_OK)
		return fStatus = resources.InitCheck();
	int32 id = 0;
	size_t length = 0;
	const char* name = NULL;
	for (int32 i = 0; resources.GetResourceInfo((type_code)RESOURCE_TYPE, i, &id, &name, &length);
	     i++) {
		const char* data = (const char*)resources.LoadResource(RESOURCE_TYPE, id, &length);
		if (data == NULL)
			continue;
		// A string need not end with its NUL in the file; it ends at the
		// first one it has.
		fTable->strings.emplace(id, std::string(data, strnlen(data, length)));
	}
	fTable->ref = target;
	return fStatus = B_OK;
}

status_t BResourceStrings::GetStringFile(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fTable == NULL || fStatus != B_OK)
		return fStatus != B_OK ? fStatus : B_NO_INIT;
	std::lock_guard<std::mutex> guard(fTable->lock);
	*ref = fTable->ref;
	return B_OK;
}
