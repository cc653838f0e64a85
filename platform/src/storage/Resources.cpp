#include <Resources.h>

#include "storage/private/ResourceFormat.h"
#include "storage/private/StorageUtils.h"
#include "support/private/BufferRegistry.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;

namespace BPrivate {

// The resources of a BResources, in index order. Each resource's bytes live
// in a buffer of their own, known to the buffer registry for as long as
// they exist, so that readers handed only the pointer stay within them.
class ResourceSet {
public:
	struct Resource {
		type_code type;
		int32 id;
		std::string name;
		std::unique_ptr<uint8[]> bytes;
		size_t size;

		Resource(type_code type, int32 id, const char* name, const void* data, size_t size)
		    : type(type), id(id), name(name != NULL ? name : ""),
		      bytes(new uint8[size > 0 ? size : 1]), size(size)
		{
			if (size > 0)
				memcpy(bytes.get(), data, size);
			register_buffer(bytes.get(), size);
		}
		~Resource() { unregister_buffer(bytes.get()); }

		void Replace(std::unique_ptr<uint8[]> newBytes, size_t newSize)
		{
			unregister_buffer(bytes.get());
			bytes = std::move(newBytes);
			size = newSize;
			register_buffer(bytes.get(), size);
		}
	};

	std::mutex lock;
	std::vector<std::unique_ptr<Resource>> resources;
	// The file held something that is no container: writing starts afresh.
	bool replaceContents = false;

	Resource* Find(type_code type, int32 id)
	{
		for (auto& resource : resources) {
			if (resource->type == type && resource->id == id)
				return resource.get();
		}
		return NULL;
	}

	// The first match in index order: names need not be unique.
	Resource* Find(type_code type, const char* name)
	{
		if (name == NULL)
			return NULL;
		for (auto& resource : resources) {
			if (resource->type == type && resource->name == name)
				return resource.get();
		}
		return NULL;
	}

	Resource* Find(const void* bytes)
	{
		for (auto& resource : resources) {
			if (resource->bytes.get() == bytes)
				return resource.get();
		}
		return NULL;
	}

	status_t Add(type_code type, int32 id, const void* data, size_t length, const char* name)
	{
		try {
			std::unique_ptr<Resource> resource(new Resource(type, id, name, data, length));
			for (auto& existing : resources) {
				if (existing->type == type && existing->id == id) {
					// Replacing keeps the resource's place in the index.
					existing = std::move(resource);
					return B_OK;
				}
			}
			resources.push_back(std::move(resource));
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		return B_OK;
	}

	status_t Items(std::vector<RF::ResourceItem>* items)
	{
		try {
			items->clear();
			for (auto& resource : resources) {
				RF::ResourceItem item;
				item.type = resource->type;
				item.id = resource->id;
				item.name = resource->name;
				item.data.assign(resource->bytes.get(), resource->bytes.get() + resource->size);
				items->push_back(std::move(item));
			}
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		return B_OK;
	}
};

} // namespace BPrivate

using BPrivate::ResourceSet;

namespace {

// Fills in what the caller asked about a resource (a NULL pointer asks for
// nothing) and says it was found.
bool tell_info(const ResourceSet::Resource& resource, type_code* typeFound, int32* idFound,
               const char** nameFound, size_t* lengthFound)
{
	if (typeFound != NULL)
		*typeFound = resource.type;
	if (idFound != NULL)
		*idFound = resource.id;
	if (nameFound != NULL)
		*nameFound = resource.name.c_str();
	if (lengthFound != NULL)
		*lengthFound = resource.size;
	return true;
}

// A copy of a resource's bytes in memory of the caller's own (free() it);
// NULL when there is no resource or no memory.
void* copy_of(const void* data, size_t size, size_t* lengthFound)
{
	if (data == NULL)
		return NULL;
	void* copy = malloc(size > 0 ? size : 1);
	if (copy == NULL)
		return NULL;
	memcpy(copy, data, size);
	if (lengthFound != NULL)
		*lengthFound = size;
	return copy;
}

} // namespace

BResources::BResources()
    : fResources(new ResourceSet), fStatus(B_NO_INIT), fReadOnly(true), fDirty(false)
{
}

BResources::BResources(const BFile* file, bool clobber)
    : fResources(new ResourceSet), fStatus(B_NO_INIT), fReadOnly(true), fDirty(false)
{
	SetTo(file, clobber);
}

BResources::BResources(const char* path, bool clobber)
    : fResources(new ResourceSet), fStatus(B_NO_INIT), fReadOnly(true), fDirty(false)
{
	SetTo(path, clobber);
}

BResources::~BResources()
{
	// Changes reach the file at the latest when the object goes.
	Sync();
	delete fResources;
}

status_t BResources::SetTo(const BFile* file, bool clobber)
{
	Unset();
	if (file == NULL)
		return fStatus = B_BAD_VALUE;
	if (file->InitCheck() != B_OK)
		return fStatus = file->InitCheck();
	fFile = *file;
	if (fFile.InitCheck() != B_OK)
		return fStatus = fFile.InitCheck();
	fReadOnly = !fFile.IsWritable();

	if (clobber) {
		if (fReadOnly) {
			fFile.Unset();
			return fStatus = B_NOT_ALLOWED;
		}
		// Whatever the file held goes; an ELF image keeps its image.
		RF::FdSource source(fFile.fFd);
		RF::Location location;
		fResources->replaceContents = RF::locate_block(source, &location) != B_OK;
		fDirty = true;
		return fStatus = B_OK;
	}

	fStatus = _Read();
	if (fStatus != B_OK)
		fFile.Unset();
	return fStatus;
}

status_t BResources::SetTo(const char* path, bool clobber)
{
	Unset();
	if (path == NULL)
		return fStatus = B_BAD_VALUE;
	BFile file(path, B_READ_WRITE | (clobber ? B_CREATE_FILE : 0));
	if (file.InitCheck() == B_PERMISSION_DENIED || file.InitCheck() == B_NOT_ALLOWED ||
	    file.InitCheck() == B_READ_ONLY_DEVICE || file.InitCheck() == B_BUSY ||
	    file.InitCheck() == B_ERROR) {
		// A running executable (ETXTBSY) or a file we may only read.
		file.SetTo(path, B_READ_ONLY);
	}
	if (file.InitCheck() != B_OK)
		return fStatus = file.InitCheck();
	return SetTo(&file, clobber);
}

void BResources::Unset()
{
	Sync();
	{
		std::lock_guard<std::mutex> guard(fResources->lock);
		fResources->resources.clear();
		fResources->replaceContents = false;
	}
	fFile.Unset();
	fStatus = B_NO_INIT;
	fReadOnly = true;
	fDirty = false;
}

status_t BResources::InitCheck() const
{
	return fStatus;
}

const BFile& BResources::File() const
{
	return fFile;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(type, id);
	if (resource == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = resource->size;
	return resource->bytes.get();
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(type, name);
	if (resource == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = resource->size;
	return resource->bytes.get();
}

status_t BResources::PreloadResourceType(type_code)
{
	// Everything is read when the file is opened.
	return fStatus;
}

status_t BResources::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	// Read-only is refused even with nothing to write, as on the platform.
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (!fDirty)
		return B_OK;
	std::vector<RF::ResourceItem> items;
	{
		std::lock_guard<std::mutex> guard(fResources->lock);
		status_t status = fResources->Items(&items);
		if (status != B_OK)
			return status;
		if (fResources->replaceContents) {
			if (ftruncate(fFile.fFd, 0) != 0)
				return BPrivate::status_for_errno(errno);
			fResources->replaceContents = false;
		}
	}
	status_t status = RF::write_resources(fFile.fFd, items);
	if (status == B_OK)
		fDirty = false;
	return status;
}

status_t BResources::MergeFrom(BFile* fromFile)
{
	if (fromFile == NULL || fromFile->InitCheck() != B_OK)
		return B_BAD_VALUE;
	// An object set to no file collects resources in memory, for WriteTo().
	if (fStatus != B_OK && fStatus != B_NO_INIT)
		return fStatus;
	if (fStatus == B_OK && fReadOnly)
		return B_NOT_ALLOWED;
	RF::FdSource source(fromFile->fFd);
	if (source.InitCheck() != B_OK)
		return source.InitCheck();
	std::vector<RF::ResourceItem> items;
	status_t status = RF::read_resources(source, NULL, &items);
	// A file that holds no resource block, or a damaged one, cannot be read
	// from: the platform says B_IO_ERROR.
	if (status == B_BAD_TYPE || status == B_BAD_DATA)
		return B_IO_ERROR;
	if (status != B_OK)
		return status;
	std::lock_guard<std::mutex> guard(fResources->lock);
	for (const RF::ResourceItem& item : items) {
		status = fResources->Add(item.type, item.id, item.data.data(), item.data.size(),
		                         item.name.c_str());
		if (status != B_OK)
			return status;
		fDirty = true;
	}
	return B_OK;
}

status_t BResources::WriteTo(BFile* file)
{
	if (file == NULL || file->InitCheck() != B_OK)
		return B_BAD_VALUE;
	if (!file->IsWritable())
		return B_NOT_ALLOWED;
	if (fStatus != B_OK && fStatus != B_NO_INIT)
		return fStatus;
	std::vector<RF::ResourceItem> items;
	{
		std::lock_guard<std::mutex> guard(fResources->lock);
		status_t status = fResources->Items(&items);
		if (status != B_OK)
			return status;
	}
	// A file holding something else is not overwritten (an empty one
	// becomes a resource file).
	RF::FdSource source(file->fFd);
	RF::Location location;
	if (source.InitCheck() != B_OK)
		return source.InitCheck();
	if (RF::locate_block(source, &location) != B_OK)
		return B_IO_ERROR;
	status_t status = RF::write_resources(file->fFd, items);
	if (status != B_OK)
		return status;
	// The file written becomes ours, with nothing left to write.
	fFile = *file;
	fReadOnly = false;
	fDirty = false;
	fStatus = fFile.InitCheck();
	return fStatus;
}

status_t BResources::AddResource(type_code type, int32 id, const void* data, size_t length,
                                 const char* name)
{
	// An object set to no file collects resources in memory, for WriteTo().
	if (fStatus != B_OK && fStatus != B_NO_INIT)
		return fStatus;
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	if (fStatus == B_OK && fReadOnly)
		return B_NOT_ALLOWED;
	std::lock_guard<std::mutex> guard(fResources->lock);
	status_t status = fResources->Add(type, id, data, length, name);
	if (status == B_OK)
		fDirty = true;
	return status;
}

bool BResources::HasResource(type_code type, int32 id)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	return fResources->Find(type, id) != NULL;
}

bool BResources::HasResource(type_code type, const char* name)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	return fResources->Find(type, name) != NULL;
}

bool BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
                                 const char** nameFound, size_t* lengthFound)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	if (byIndex < 0 || (size_t)byIndex >= fResources->resources.size())
		return false;
	return tell_info(*fResources->resources[byIndex], typeFound, idFound, nameFound, lengthFound);
}

bool BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
                                 const char** nameFound, size_t* lengthFound)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	if (andIndex < 0)
		return false;
	int32 seen = 0;
	for (auto& resource : fResources->resources) {
		if (resource->type != byType)
			continue;
		if (seen++ == andIndex)
			return tell_info(*resource, NULL, idFound, nameFound, lengthFound);
	}
	return false;
}

bool BResources::GetResourceInfo(type_code byType, int32 andId, const char** nameFound,
                                 size_t* lengthFound)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(byType, andId);
	if (resource == NULL)
		return false;
	return tell_info(*resource, NULL, NULL, nameFound, lengthFound);
}

bool BResources::GetResourceInfo(type_code byType, const char* andName, int32* idFound,
                                 size_t* lengthFound)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(byType, andName);
	if (resource == NULL)
		return false;
	return tell_info(*resource, NULL, idFound, NULL, lengthFound);
}

bool BResources::GetResourceInfo(const void* byPointer, type_code* typeFound, int32* idFound,
                                 size_t* lengthFound, const char** nameFound)
{
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(byPointer);
	if (resource == NULL)
		return false;
	return tell_info(*resource, typeFound, idFound, nameFound, lengthFound);
}

status_t BResources::RemoveResource(const void* resource)
{
	if (fStatus != B_OK)
		return fStatus;
	if (fReadOnly)
		return B_NOT_ALLOWED;
	std::lock_guard<std::mutex> guard(fResources->lock);
	auto& list = fResources->resources;
	for (auto it = list.begin(); it != list.end(); ++it) {
		if ((*it)->bytes.get() == resource) {
			list.erase(it);
			fDirty = true;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

status_t BResources::RemoveResource(type_code type, int32 id)
{
	if (fStatus != B_OK)
		return fStatus;
	if (fReadOnly)
		return B_NOT_ALLOWED;
	std::lock_guard<std::mutex> guard(fResources->lock);
	auto& list = fResources->resources;
	for (auto it = list.begin(); it != list.end(); ++it) {
		if ((*it)->type == type && (*it)->id == id) {
			list.erase(it);
			fDirty = true;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

status_t BResources::WriteResource(type_code type, int32 id, const void* data, off_t offset,
                                   size_t length)
{
	if (fStatus == B_NO_INIT)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	if (fReadOnly)
		return B_NOT_ALLOWED;
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(type, id);
	if (resource == NULL)
		return B_BAD_VALUE;
	const uint64 end = (uint64)offset + length;
	if (end > RF::kMaxBlockSize)
		return B_BAD_VALUE;
	const size_t newSize = std::max<size_t>(resource->size, (size_t)end);
	uint8* bytes = new (std::nothrow) uint8[newSize > 0 ? newSize : 1];
	if (bytes == NULL)
		return B_NO_MEMORY;
	memset(bytes, 0, newSize);
	memcpy(bytes, resource->bytes.get(), resource->size);
	if (length > 0)
		memcpy(bytes + offset, data, length);
	resource->Replace(std::unique_ptr<uint8[]>(bytes), newSize);
	fDirty = true;
	return B_OK;
}

status_t BResources::ReadResource(type_code type, int32 id, void* data, off_t offset, size_t length)
{
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(fResources->lock);
	ResourceSet::Resource* resource = fResources->Find(type, id);
	if (resource == NULL)
		return B_BAD_VALUE;
	if ((uint64)offset >= resource->size)
		return B_OK;
	memcpy(data, resource->bytes.get() + offset,
	       std::min<size_t>(length, resource->size - (size_t)offset));
	return B_OK;
}

void* BResources::FindResource(type_code type, int32 id, size_t* lengthFound)
{
	size_t size = 0;
	const void* data = LoadResource(type, id, &size);
	return copy_of(data, size, lengthFound);
}

void* BResources::FindResource(type_code type, const char* name, size_t* lengthFound)
{
	size_t size = 0;
	const void* data = LoadResource(type, name, &size);
	return copy_of(data, size, lengthFound);
}

status_t BResources::_Read()
{
	RF::FdSource source(fFile.fFd);
	if (source.InitCheck() != B_OK)
		return source.InitCheck();
	std::vector<RF::ResourceItem> items;
	status_t status = RF::read_resources(source, NULL, &items);
	if (status != B_OK)
		return status;
	std::lock_guard<std::mutex> guard(fResources->lock);
	fResources->resources.clear();
	for (const RF::ResourceItem& item : items) {
		try {
			fResources->resources.emplace_back(new ResourceSet::Resource(
			    item.type, item.id, item.name.c_str(), item.data.data(), item.data.size()));
		} catch (const std::bad_alloc&) {
			fResources->resources.clear();
			return B_NO_MEMORY;
		}
	}
	return B_OK;
}
