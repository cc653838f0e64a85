// Images on Linux: the running program, the shared libraries the dynamic
// linker loaded, and add-ons loaded here with dlopen(). A program built with
// the layer is a position-independent executable, which glibc refuses to
// dlopen while the executable's DF_1_PIE flag is set; such a file is loaded
// from a private in-memory copy whose flag is cleared, so that the very file
// the caller opened (and checked) is the one that runs.
#include <image.h>

#include "support/private/AddOnImages.h"
#include "support/private/FileDescriptor.h"

#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

using BPrivate::FileDescriptor;

namespace {

struct Image {
	image_id id;
	image_type type;
	std::string name; // the path the team knows the image by
	uintptr_t base;   // the load address the dynamic linker gives it
	void* handle;     // dlopen()'s, for add-ons; NULL for the others
	int32 references; // loads of an add-on not yet unloaded
	// The descriptor an add-on was loaded through, open while it is loaded:
	// the dynamic linker knows the image by that descriptor's name, which
	// must not name another file while it is loaded.
	int fd;
	dev_t device;
	ino_t node;
};

// Recursive: an add-on's constructors, run as it loads, may ask about images.
std::recursive_mutex sLock;
std::vector<Image> sImages;
image_id sNextId = 1;
int32 sSequence = 0;

struct ObjectInfo {
	std::string name;
	uintptr_t base = 0;
	void* text = NULL;
	void* data = NULL;
	size_t textSize = 0;
	size_t dataSize = 0;
};

// Every object the dynamic linker has loaded, the program first.
std::vector<ObjectInfo> loaded_objects()
{
	std::vector<ObjectInfo> objects;
	dl_iterate_phdr(
	    [](struct dl_phdr_info* info, size_t, void* data) {
		    auto* out = static_cast<std::vector<ObjectInfo>*>(data);
		    ObjectInfo object;
		    object.name = info->dlpi_name != NULL ? info->dlpi_name : "";
		    object.base = info->dlpi_addr;
		    for (int i = 0; i < info->dlpi_phnum; i++) {
			    const ElfW(Phdr)& header = info->dlpi_phdr[i];
			    if (header.p_type != PT_LOAD)
				    continue;
			    void* start = reinterpret_cast<void*>(info->dlpi_addr + header.p_vaddr);
			    if ((header.p_flags & PF_X) != 0 && object.text == NULL) {
				    object.text = start;
				    object.textSize = header.p_memsz;
			    } else if ((header.p_flags & PF_W) != 0 && object.data == NULL) {
				    object.data = start;
				    object.dataSize = header.p_memsz;
			    }
		    }
		    out->push_back(object);
		    return 0;
	    },
	    &objects);
	if (!objects.empty()) {
		char path[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		if (length > 0)
			objects[0].name.assign(path, length);
	}
	return objects;
}

// The image record of an object, made the first time it is seen. Called
// with sLock held.
Image& record_for(const ObjectInfo& object, bool isProgram)
{
	for (Image& image : sImages) {
		if (image.base == object.base && (image.handle != NULL || image.name == object.name))
			return image;
	}
	Image image = {};
	image.fd = -1;
	image.id = sNextId++;
	image.type = isProgram ? B_APP_IMAGE : B_LIBRARY_IMAGE;
	image.name = object.name;
	image.base = object.base;
	struct stat st;
	if (!object.name.empty() && stat(object.name.c_str(), &st) == 0) {
		image.device = st.st_dev;
		image.node = st.st_ino;
	}
	sImages.push_back(image);
	return sImages.back();
}

// Brings the records up to date with what is loaded. Called with sLock held.
void survey()
{
	std::vector<ObjectInfo> objects = loaded_objects();
	// Libraries unloaded since are gone.
	for (size_t i = sImages.size(); i-- > 0;) {
		if (sImages[i].type != B_LIBRARY_IMAGE)
			continue;
		bool present = false;
		for (const ObjectInfo& object : objects)
			present = present || (object.base == sImages[i].base && object.name == sImages[i].name);
		if (!present)
			sImages.erase(sImages.begin() + i);
	}
	for (size_t i = 0; i < objects.size(); i++) {
		// The kernel's own page of code has no file.
		if (i > 0 && objects[i].name.empty())
			continue;
		record_for(objects[i], i == 0);
	}
}

Image* find_image(image_id id)
{
	for (Image& image : sImages) {
		if (image.id == id)
			return &image;
	}
	return NULL;
}

// A descriptor of a private copy of the file open as fd whose DF_1_PIE flag
// is cleared.
status_t loadable_copy(int fd, off_t flagOffset, uint64 flags, FileDescriptor* copy)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return B_IO_ERROR;
	FileDescriptor memory(memfd_create("add-on", MFD_CLOEXEC));
	if (!memory.IsValid())
		return B_NO_MEMORY;
	off_t offset = 0;
	while (offset < st.st_size) {
		ssize_t sent = sendfile(memory.Get(), fd, &offset, st.st_size - offset);
		if (sent <= 0)
			return B_IO_ERROR;
	}
	ElfW(Dyn) entry;
	entry.d_tag = DT_FLAGS_1;
	entry.d_un.d_val = flags & ~(ElfW(Xword))DF_1_PIE;
	if (pwrite(memory.Get(), &entry, sizeof(entry), flagOffset) != (ssize_t)sizeof(entry))
		return B_IO_ERROR;
	*copy = std::move(memory);
	return B_OK;
}

status_t status_for_dlerror(const char* message)
{
	if (message == NULL)
		return B_ERROR;
	if (strstr(message, "cannot open shared object") != NULL)
		return B_MISSING_LIBRARY;
	if (strstr(message, "undefined symbol") != NULL)
		return B_MISSING_SYMBOL;
	return B_ERROR;
}

} // namespace

namespace BPrivate {

status_t find_pie_flag(int fd, off_t* flagOffset, uint64* flags)
{
	*flagOffset = 0;
	ElfW(Ehdr) header;
	if (pread(fd, &header, sizeof(header), 0) != (ssize_t)sizeof(header) ||
	    memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
	    header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
	    header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)) ||
	    header.e_phnum == 0 || header.e_phnum > 256)
		return B_NOT_AN_EXECUTABLE;
	std::vector<ElfW(Phdr)> programHeaders(header.e_phnum);
	size_t size = programHeaders.size() * sizeof(ElfW(Phdr));
	if (pread(fd, programHeaders.data(), size, header.e_phoff) != (ssize_t)size)
		return B_NOT_AN_EXECUTABLE;
	for (const ElfW(Phdr) & program : programHeaders) {
		if (program.p_type != PT_DYNAMIC)
			continue;
		size_t count = program.p_filesz / sizeof(ElfW(Dyn));
		if (count == 0 || count > 4096)
			return B_NOT_AN_EXECUTABLE;
		std::vector<ElfW(Dyn)> entries(count);
		if (pread(fd, entries.data(), count * sizeof(ElfW(Dyn)), program.p_offset) !=
		    (ssize_t)(count * sizeof(ElfW(Dyn))))
			return B_NOT_AN_EXECUTABLE;
		for (size_t i = 0; i < count && entries[i].d_tag != DT_NULL; i++) {
			if (entries[i].d_tag == DT_FLAGS_1 && (entries[i].d_un.d_val & DF_1_PIE) != 0) {
				*flagOffset = program.p_offset + i * sizeof(ElfW(Dyn));
				*flags = entries[i].d_un.d_val;
				return B_OK;
			}
		}
		return B_OK;
	}
	return B_OK;
}

image_id load_add_on_from(int fd, const char* path)
{
	struct stat st;
	if (fd < 0 || path == NULL || fstat(fd, &st) != 0)
		return B_BAD_VALUE;
	if (!S_ISREG(st.st_mode))
		return B_NOT_AN_EXECUTABLE;

	std::lock_guard<std::recursive_mutex> lock(sLock);
	for (Image& image : sImages) {
		if (image.handle != NULL && image.device == st.st_dev && image.node == st.st_ino) {
			image.references++;
			return image.id;
		}
	}

	off_t flagOffset = 0;
	uint64 flags = 0;
	status_t status = find_pie_flag(fd, &flagOffset, &flags);
	if (status != B_OK)
		return status;
	FileDescriptor copy;
	if (flagOffset != 0) {
		status = loadable_copy(fd, flagOffset, flags, &copy);
		if (status != B_OK)
			return status;
	}
	if (!copy.IsValid()) {
		copy.Reset(fcntl(fd, F_DUPFD_CLOEXEC, 0));
		if (!copy.IsValid())
			return B_NO_MORE_FDS;
	}
	char source[64];
	snprintf(source, sizeof(source), "/proc/self/fd/%d", copy.Get());
	// Its symbols stay its own: two add-ons may define the same names.
	void* handle = dlopen(source, RTLD_NOW | RTLD_LOCAL);
	if (handle == NULL) {
		const char* why = dlerror();
		fprintf(stderr, "%s: cannot load the add-on %s: %s\n", program_invocation_short_name, path,
		        why != NULL ? why : "unknown error");
		return status_for_dlerror(why);
	}
	struct link_map* map = NULL;
	dlinfo(handle, RTLD_DI_LINKMAP, &map);

	Image image = {};
	image.id = sNextId++;
	image.type = B_ADD_ON_IMAGE;
	image.name = path;
	image.base = map != NULL ? map->l_addr : 0;
	image.handle = handle;
	image.references = 1;
	image.device = st.st_dev;
	image.node = st.st_ino;
	image.fd = copy.Release();
	sImages.push_back(image);
	return image.id;
}

image_id image_containing(const void* address)
{
	Dl_info info;
	if (address == NULL || dladdr(address, &info) == 0)
		return B_BAD_IMAGE_ID;
	// A shared object's or a position-independent program's load address is
	// where its first page is mapped.
	uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
	std::lock_guard<std::recursive_mutex> lock(sLock);
	survey();
	for (const Image& image : sImages) {
		if (image.base == base)
			return image.id;
	}
	return B_BAD_IMAGE_ID;
}

} // namespace BPrivate

image_id load_add_on(const char* path)
{
	if (path == NULL)
		return B_BAD_VALUE;
	FileDescriptor fd(open(path, O_RDONLY | O_CLOEXEC));
	if (!fd.IsValid())
		return errno == ENOENT ? (status_t)B_ENTRY_NOT_FOUND : (status_t)B_PERMISSION_DENIED;
	return BPrivate::load_add_on_from(fd.Get(), path);
}

status_t unload_add_on(image_id id)
{
	void* handle = NULL;
	int fd = -1;
	{
		std::lock_guard<std::recursive_mutex> lock(sLock);
		for (size_t i = 0; i < sImages.size(); i++) {
			Image& image = sImages[i];
			if (image.id != id)
				continue;
			if (image.type != B_ADD_ON_IMAGE)
				return B_BAD_IMAGE_ID;
			if (--image.references > 0)
				return B_OK;
			handle = image.handle;
			fd = image.fd;
			sImages.erase(sImages.begin() + i);
			break;
		}
	}
	if (handle == NULL)
		return B_BAD_IMAGE_ID;
	status_t status = dlclose(handle) == 0 ? B_OK : B_ERROR;
	close(fd);
	return status;
}

status_t get_image_symbol(image_id id, const char* name, int32 symbolType, void** location)
{
	if (name == NULL || location == NULL)
		return B_BAD_VALUE;
	void* handle = NULL;
	bool ownHandle = false;
	{
		std::lock_guard<std::recursive_mutex> lock(sLock);
		survey();
		Image* image = find_image(id);
		if (image == NULL)
			return B_BAD_IMAGE_ID;
		if (image->handle != NULL)
			handle = image->handle;
		else {
			// Loaded already: this only takes a reference to look in it.
			handle = dlopen(image->type == B_APP_IMAGE ? NULL : image->name.c_str(),
			                RTLD_LAZY | RTLD_NOLOAD);
			ownHandle = true;
		}
	}
	if (handle == NULL)
		return B_BAD_IMAGE_ID;
	void* found = dlsym(handle, name);
	status_t status = found != NULL ? (status_t)B_OK : (status_t)B_ENTRY_NOT_FOUND;
	if (found != NULL && symbolType != B_SYMBOL_TYPE_ANY) {
		Dl_info info;
		void* entry = NULL;
		if (dladdr1(found, &info, &entry, RTLD_DL_SYMENT) != 0 && entry != NULL) {
			const ElfW(Sym)* symbol = static_cast<const ElfW(Sym)*>(entry);
			bool text = ELF64_ST_TYPE(symbol->st_info) == STT_FUNC ||
			            ELF64_ST_TYPE(symbol->st_info) == STT_GNU_IFUNC;
			if (text != (symbolType == B_SYMBOL_TYPE_TEXT))
				status = B_ENTRY_NOT_FOUND;
		}
	}
	if (ownHandle)
		dlclose(handle);
	if (status == B_OK)
		*location = found;
	return status;
}

status_t _get_image_info(image_id id, image_info* info, size_t size)
{
	if (info == NULL || size != sizeof(image_info))
		return B_BAD_VALUE;
	std::lock_guard<std::recursive_mutex> lock(sLock);
	survey();
	Image* image = find_image(id);
	if (image == NULL)
		return B_BAD_IMAGE_ID;
	memset(info, 0, sizeof(*info));
	info->id = image->id;
	info->type = image->type;
	info->sequence = ++sSequence;
	info->init_order = image->id;
	info->device = image->device;
	info->node = image->node;
	strncpy(info->name, image->name.c_str(), sizeof(info->name) - 1);
	for (const ObjectInfo& object : loaded_objects()) {
		if (object.base != image->base)
			continue;
		info->text = object.text;
		info->data = object.data;
		info->text_size = (int32)object.textSize;
		info->data_size = (int32)object.dataSize;
		break;
	}
	return B_OK;
}

status_t _get_next_image_info(team_id team, int32* cookie, image_info* info, size_t size)
{
	if (cookie == NULL || info == NULL || size != sizeof(image_info) || *cookie < 0)
		return B_BAD_VALUE;
	if (team != 0 && team != getpid())
		return B_BAD_TEAM_ID;
	image_id id;
	{
		std::lock_guard<std::recursive_mutex> lock(sLock);
		survey();
		if ((size_t)*cookie >= sImages.size())
			return B_ENTRY_NOT_FOUND;
		id = sImages[*cookie].id;
	}
	(*cookie)++;
	return _get_image_info(id, info, size);
}
