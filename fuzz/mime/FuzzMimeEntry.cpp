// Feeds any bytes to the MIME database as the file of one type's entry, and
// reads it back through BMimeType the way programs do: app hint, preferred
// application, descriptions and icons. Nothing may crash; whatever the
// reader accepts as an entry must flatten and read again the same.
//
// --write-seeds DIR writes entries made by the database itself.

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>

#include "storage/private/MimeDatabase.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SeedOption.h"

namespace {

const char kType[] = "application/x-vnd.kesto-fuzzed";
std::string sFolder;
std::string sEntryPath;

void remove_folder()
{
	nftw(
	    sFolder.c_str(),
	    [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
	    FTW_DEPTH | FTW_PHYS);
}

bool set_up()
{
	char folder[] = "/tmp/kesto-fuzz-mime-XXXXXX";
	if (mkdtemp(folder) == NULL)
		return false;
	sFolder = folder;
	atexit(remove_folder);
	setenv("BEAPI_SETTINGS_DIR", folder, 1);
	if (BMimeType(kType).Install() != B_OK)
		return false;
	sEntryPath = std::string(folder) + "/mime/application/x-vnd.kesto-fuzzed";
	return true;
}

bool write_entry(const uint8_t* data, size_t size)
{
	const int fd = open(sEntryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		return false;
	const bool written = write(fd, data, size) == (ssize_t)size;
	close(fd);
	return written;
}

void read_back()
{
	BMimeType type(kType);
	entry_ref ref;
	type.GetAppHint(&ref);
	char text[B_MIME_TYPE_LENGTH];
	type.GetPreferredApp(text);
	type.GetShortDescription(text);
	char longText[B_MIME_TYPE_LENGTH];
	type.GetLongDescription(longText);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	type.GetIcon(&mini, B_MINI_ICON);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	type.GetIcon(&large, B_LARGE_ICON);
	type.GetIconForType("text/plain", &mini, B_MINI_ICON);
}

int write_seeds(const char* folder)
{
	if (!set_up())
		return 1;
	BMimeType type(kType);
	type.SetShortDescription("A fuzzed type");
	type.SetLongDescription("A type whose entry the fuzzer writes");
	type.SetPreferredApp("application/x-vnd.kesto-editor");
	entry_ref ref;
	if (get_ref_for_path("/bin/sh", &ref) == B_OK)
		type.SetAppHint(&ref);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	memset(mini.Bits(), 0x3f, mini.BitsLength());
	type.SetIcon(&mini, B_MINI_ICON);
	FILE* in = fopen(sEntryPath.c_str(), "rb");
	if (in == NULL)
		return 1;
	std::vector<char> bytes(1 << 16);
	const size_t size = fread(bytes.data(), 1, bytes.size(), in);
	fclose(in);
	mkdir(folder, 0700);
	return write_seed_file(folder, "entry", bytes.data(), size) ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	if (!set_up()) {
		fprintf(stderr, "fuzz_mime_entry: cannot set up a MIME database\n");
		exit(1);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage entry;
	const bool parsed = BPrivate::MimeDatabase::parse_entry(data, size, &entry) == B_OK;
	if (parsed && size > 0) {
		std::vector<char> again((size_t)entry.FlattenedSize());
		if (entry.Flatten(again.data(), (ssize_t)again.size()) != B_OK)
			__builtin_trap();
		BMessage back;
		if (BPrivate::MimeDatabase::parse_entry(again.data(), again.size(), &back) != B_OK ||
		    back.FlattenedSize() != entry.FlattenedSize())
			__builtin_trap();
	}
	// Through the file as well; a damaged entry is refused by the same parse,
	// so one look-up shows that path.
	if (write_entry(data, size)) {
		if (parsed)
			read_back();
		else {
			entry_ref ref;
			BMimeType(kType).GetAppHint(&ref);
		}
	}
	return 0;
}
