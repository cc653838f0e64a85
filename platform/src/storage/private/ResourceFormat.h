#ifndef _RESOURCE_FORMAT_H
#define _RESOURCE_FORMAT_H

#include <SupportDefs.h>

#include <string>
#include <vector>

// The platform's resource format, little-endian as on Intel and read (and
// rewritten) big-endian as the PowerPC release wrote it: where a file keeps its
// resource block and the block's layout, read and written. This is the one
// place that knows the bytes; BResources and the resource tools use it.
//
// Every function that can fail on a file's contents returns a status and,
// when why is not NULL, one line saying what is wrong, for people.
namespace BPrivate {
namespace ResourceFormat {

enum : uint32 {
	kBlockMagic = 0x444F1000,
	kSwappedBlockMagic = 0x00104F44,
	kHeaderSize = 68,
	kIndexSectionOffset = 0x44,
	kIndexHeaderSize = 132,
	kIndexEntrySize = 12,
	kIndexSectionAlignment = 0x600,
	kUnknownSectionSize = 0x168,
	// Data starts here in a block written with up to 117 resources.
	kFirstDataOffset = kIndexSectionOffset + kIndexSectionAlignment + kUnknownSectionSize,
	kResourceFileMagicSize = 4,
	// A PowerPC resource file: "Joy!resf" and 32 more bytes, then the block.
	kPowerPCHeaderSize = 40,
	// A block after a PEF image starts at the image's end rounded up to this.
	kPefBlockAlignment = 32,
};

// Blocks larger than this are refused rather than read.
const uint64 kMaxBlockSize = 256ULL * 1024 * 1024;

struct ResourceItem {
	type_code type = 0;
	int32 id = 0;
	std::string name; // empty: unnamed
	std::vector<uint8> data;
};

enum Container {
	kEmptyFile,           // no bytes at all: a valid file without resources
	kResourceFile,        // "RS" and two more bytes, then the block
	kElfFile,             // an ELF image, then (maybe) the block
	kBareBlock,           // the block itself, starting at offset 0
	kPowerPCResourceFile, // "Joy!resf", a 40-byte header, then the block
	kPefFile,             // a PEF container ("Joy!peff"), then (maybe) the block
};

const char* container_name(Container container);

// Random access to a file's bytes.
class Source {
public:
	virtual ~Source() {}
	virtual uint64 Size() const = 0;
	// Reads exactly length bytes at offset; false when it cannot.
	virtual bool ReadAt(uint64 offset, void* buffer, size_t length) const = 0;
};

// A Source over a file descriptor (pread).
class FdSource : public Source {
public:
	explicit FdSource(int fd);
	status_t InitCheck() const { return fStatus; }
	uint64 Size() const override { return fSize; }
	bool ReadAt(uint64 offset, void* buffer, size_t length) const override;

private:
	int fFd;
	uint64 fSize;
	status_t fStatus;
};

// A Source over bytes in memory (the caller keeps them alive).
class MemorySource : public Source {
public:
	MemorySource(const void* bytes, size_t size) : fBytes((const uint8*)bytes), fSize(size) {}
	uint64 Size() const override { return fSize; }
	bool ReadAt(uint64 offset, void* buffer, size_t length) const override;

private:
	const uint8* fBytes;
	size_t fSize;
};

struct Location {
	Container container = kEmptyFile;
	// Where the block starts, or would start when the file gets one: for an
	// ELF file the end of its image rounded up.
	uint64 blockOffset = 0;
	// For ELF and PEF files: the end of the image before rounding.
	uint64 imageEnd = 0;
	bool hasBlock = false;
	// The block's words are big-endian (a PowerPC file).
	bool bigEndian = false;
	// For ELF files: the block is the resource section (kSectionName), of
	// sectionSize bytes, rather than bytes after the image.
	bool inSection = false;
	uint64 sectionSize = 0;
};

// The ELF section our executables keep their block in, so that strip, which
// drops what follows an image, keeps it.
extern const char kSectionName[];

// End of an ELF image (see the layout notes in the .cpp) and the alignment a
// block after it takes. B_BAD_TYPE when not ELF, B_UNSUPPORTED for a
// big-endian ELF, B_BAD_DATA when the headers are inconsistent.
status_t elf_image_end(const Source& source, uint64* end, uint64* alignment,
                       std::string* why = NULL);

// Where the section named kSectionName is, in an ELF file with section
// headers. B_OK and its place when there is one, B_ENTRY_NOT_FOUND when
// there is none, B_BAD_DATA when the headers are inconsistent.
status_t find_resource_section(const Source& source, uint64* offset, uint64* size,
                               std::string* why = NULL);

// End of a PEF container: its header, section headers and their names, and
// every section's bytes in the file. B_BAD_TYPE when not PEF, B_BAD_DATA when
// the headers are inconsistent.
status_t pef_image_end(const Source& source, uint64* end, std::string* why = NULL);

// Finds the container and where its block is: in an ELF file, the resource
// section when there is one, else the bytes after the image. B_BAD_TYPE for a file that is
// none of the containers.
status_t locate_block(const Source& source, Location* location, std::string* why = NULL);

// Reads a whole block, length bytes at block. On success items holds the
// resources in index order.
// Either byte order is read.
//   B_BAD_TYPE     the block magic is wrong
//   B_BAD_DATA     any inconsistency (sizes, offsets, names, checksum)
//   B_NO_MEMORY    allocation failed
status_t parse_block(const uint8* block, size_t length, std::vector<ResourceItem>* items,
                     std::string* why = NULL);

// Reads the block of a file: locate_block, then the block's extent from its
// own headers, then parse_block. A file without a block gives B_OK and no
// items.
status_t read_resources(const Source& source, Location* location, std::vector<ResourceItem>* items,
                        std::string* why = NULL);

// Lays out a block for items in the order given, the way the platform's own
// writers do. B_BAD_VALUE when a name or the whole block is too large.
status_t build_block(const std::vector<ResourceItem>& items, std::vector<uint8>* block,
                     bool bigEndian = false);

// The bytes of a plain resource file holding items ("RS\0\0" then the block).
status_t build_resource_file(const std::vector<ResourceItem>& items, std::vector<uint8>* file,
                             bool bigEndian = false);

// Checksum of an info table's bytes before its end marker.
uint32 info_table_checksum(const uint8* bytes, size_t length);

// The bytes of the ELF file at source with block as its resources. A
// little-endian ELF64 file with section headers gets them in the resource
// section, which replaces one there, and loses any block after its image:
// the image, the block, the section names and the section headers follow
// one another. Any other ELF file keeps its image and gets the block after
// it, as the platform's tools place it.
status_t build_elf_file(const Source& source, const std::vector<uint8>& block,
                        std::vector<uint8>* file, std::string* why = NULL);

// Writes items into the file open for reading and writing at fd, in place:
// a resource file or an empty file becomes a resource file, an ELF file
// is rewritten as build_elf_file lays it out, a bare block stays one. The file is cut after the new
// block. A block that was big-endian is written big-endian again.
status_t write_resources(int fd, const std::vector<ResourceItem>& items, std::string* why = NULL);

} // namespace ResourceFormat
} // namespace BPrivate

#endif // _RESOURCE_FORMAT_H
