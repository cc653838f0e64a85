#include "storage/private/ResourceFormat.h"

#include "support/private/ByteReader.h"
#include "support/private/TypeCodeText.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <new>

namespace BPrivate {
namespace ResourceFormat {

namespace {

// The words every unused slot of a block is written with, as if the block
// had first been filled with them from offset 0.
const uint32 kPattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
// Two of these in a row, 8 bytes, end a type block in the info table; a single one does not.
const uint32 kSeparator = 0xFFFFFFFF;

// Index header words
enum {
	// Positions are in 32-bit words from the start of the index section: word 30, the info table's
	// offset, lies 120 bytes in.
	kIndexOffsetWord = 0,
	kIndexSizeWord = 1,
	kUnknownOffsetWord = 3,
	kUnknownSizeWord = 4,
	kInfoOffsetWord = 30,
	kInfoSizeWord = 31,
	kIndexHeaderWords = 33,
};

void set_why(std::string* why, const std::string& text)
{
	if (why != NULL)
		*why = text;
}

// Lets a check store its explanation and return its status in one statement; why may be NULL.
status_t fail(std::string* why, status_t status, const std::string& text)
{
	set_why(why, text);
	return status;
}

std::string number(uint64 value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%llu", (unsigned long long)value);
	return buffer;
}

// Built byte by byte, so neither the alignment of p nor the host's byte order matters.
uint16 read16(const uint8* p)
{
	return (uint16)(p[0] | (p[1] << 8));
}

uint32 read32(const uint8* p)
{
	// Each byte is widened first: shifting a promoted int left by 24 could reach its sign bit.
	return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24);
}

uint64 read64(const uint8* p)
{
	return (uint64)read32(p) | ((uint64)read32(p + 4) << 32);
}

void write16(uint8* p, uint16 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
}

void write32(uint8* p, uint32 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
	p[2] = (uint8)(value >> 16);
	p[3] = (uint8)(value >> 24);
}

// Words in the block's own byte order: big-endian for the PowerPC
// platform's files.
void put32(uint8* p, uint32 value, bool bigEndian)
{
	// write32 is always little-endian, so swapping first yields big-endian bytes: 0x44 becomes 00
	// 00 00 44 instead of 44 00 00 00.
	write32(p, bigEndian ? __builtin_bswap32(value) : value);
}

void put16(uint8* p, uint16 value, bool bigEndian)
{
	write16(p, bigEndian ? __builtin_bswap16(value) : value);
}

uint64 round_up(uint64 value, uint64 alignment)
{
	// Also keeps an alignment of 0 from reaching the division. Otherwise 100 rounded to 32 is 131
	// / 32 * 32 = 128.
	if (alignment <= 1)
		return value;
	return (value + alignment - 1) / alignment * alignment;
}

// A bounds-checked view of the block being read.
// The block's words in its own byte order: big-endian in PowerPC files.
class Bytes : public BPrivate::ByteReader {
public:
	Bytes(const uint8* bytes, size_t length, bool bigEndian)
	    : ByteReader(bytes, length), fBigEndian(bigEndian)
	{
	}
	// Has(offset, 4) first.
	uint32 Word(uint64 offset) const
	{
		const uint32 value = Little32(offset);
		return fBigEndian ? __builtin_bswap32(value) : value;
	}
	// Has(offset, 2) first.
	uint16 Half(uint64 offset) const
	{
		const uint16 value = read16(At(offset));
		return fBigEndian ? __builtin_bswap16(value) : value;
	}

private:
	bool fBigEndian;
};

} // namespace

const char* container_name(Container container)
{
	switch (container) {
	case kEmptyFile:
		return "empty file";
	case kResourceFile:
		return "resource file";
	case kElfFile:
		return "ELF file";
	case kPowerPCResourceFile:
		return "PowerPC resource file";
	case kPefFile:
		return "PEF file";
	case kBareBlock:
		return "resource block";
	}
	return "file";
}

// #pragma mark - Sources

FdSource::FdSource(int fd) : fFd(fd), fSize(0), fStatus(B_OK)
{
	// The size is taken once, here. Bytes appended to the file later are out of reach for ReadAt.
	struct stat st;
	if (fd < 0 || fstat(fd, &st) != 0)
		fStatus = B_FILE_ERROR;
	else if (!S_ISREG(st.st_mode))
		fStatus = S_ISDIR(st.st_mode) ? (status_t)B_IS_A_DIRECTORY : (status_t)B_BAD_TYPE;
	else
		fSize = (uint64)st.st_size;
}

bool FdSource::ReadAt(uint64 offset, void* buffer, size_t length) const
{
	// Written as a subtraction because offset + length could wrap around; offset is tested first
	// so that the subtraction cannot.
	if (fStatus != B_OK || offset > fSize || length > fSize - offset)
		return false;
	uint8* out = (uint8*)buffer;
	while (length > 0) {
		// pread leaves the descriptor's file position alone. A short read continues where it
		// stopped, and an early end of file makes the whole call fail, possibly with part of the
		// buffer filled.
		const ssize_t done = pread(fFd, out, length, (off_t)offset);
		if (done < 0 && errno == EINTR)
			continue;
		if (done <= 0)
			return false;
		out += done;
		offset += (uint64)done;
		length -= (size_t)done;
	}
	return true;
}

bool MemorySource::ReadAt(uint64 offset, void* buffer, size_t length) const
{
	if (offset > fSize || length > fSize - offset)
		return false;
	// With length 0 the pointers may be NULL, which memcpy does not permit.
	if (length > 0)
		memcpy(buffer, fBytes + offset, length);
	return true;
}

// #pragma mark - ELF

// The end of an ELF image is the largest of: the end of the ELF header, of
// the program header table, of every non-NULL segment's file bytes, of the
// section header table, and of every section that has file bytes (neither
// NULL nor NOBITS). A block after an ELF32 image starts at that end rounded
// up to the largest segment alignment, at least 32; after an ELF64 image
// (ours), rounded up to 8.
namespace {

const uint32 kNoSection = 0xFFFFFFFF;

// elf_image_end, leaving out the sections skipA and skipB and, unless
// withSectionTable, the section header table: what is left of an image
// whose resource section, section names and section headers are written
// anew after it.
status_t image_end(const Source& source, uint32 skipA, uint32 skipB, bool withSectionTable,
                   uint64* end, uint64* alignment, std::string* why)
{
	uint8 ident[64];
	const uint64 fileSize = source.Size();
	if (fileSize < 16 || !source.ReadAt(0, ident, 16) || memcmp(ident, "\177ELF", 4) != 0)
		return fail(why, B_BAD_TYPE, "not an ELF file");
	const bool is64 = ident[4] == 2;
	if (ident[4] != 1 && ident[4] != 2)
		return fail(why, B_BAD_DATA, "unknown ELF class " + number(ident[4]));
	if (ident[5] == 2)
		return fail(why, B_UNSUPPORTED, "big-endian ELF files are not supported");
	if (ident[5] != 1)
		return fail(why, B_BAD_DATA, "unknown ELF data encoding " + number(ident[5]));

	const size_t headerSize = is64 ? 64 : 52;
	if (!source.ReadAt(0, ident, headerSize))
		return fail(why, B_BAD_DATA, "truncated ELF header");

	uint64 phoff, shoff;
	uint32 phentsize, phnum, shentsize, shnum;
	if (is64) {
		phoff = read64(ident + 32);
		shoff = read64(ident + 40);
		phentsize = read16(ident + 54);
		phnum = read16(ident + 56);
		shentsize = read16(ident + 58);
		shnum = read16(ident + 60);
	} else {
		phoff = read32(ident + 28);
		shoff = read32(ident + 32);
		phentsize = read16(ident + 42);
		phnum = read16(ident + 44);
		shentsize = read16(ident + 46);
		shnum = read16(ident + 48);
	}
	const uint32 phMin = is64 ? 56 : 32;
	const uint32 shMin = is64 ? 64 : 40;

	// Section 0 carries the real counts when they do not fit the header.
	if (shoff != 0 && (shnum == 0 || phnum == 0xFFFF)) {
		uint8 section0[64];
		if (shentsize < shMin || !source.ReadAt(shoff, section0, shMin))
			return fail(why, B_BAD_DATA, "ELF section header table out of the file");
		if (shnum == 0)
			shnum = is64 ? (uint32)std::min<uint64>(read64(section0 + 32), 0xFFFFFFFF)
			             : read32(section0 + 20);
		if (phnum == 0xFFFF)
			phnum = read32(section0 + (is64 ? 44 : 28));
	}

	uint64 imageEnd = headerSize;
	uint64 largestAlignment = 0;

	if (phnum > 0) {
		if (phentsize < phMin)
			return fail(why, B_BAD_DATA, "ELF program header entries too small");
		const uint64 tableSize = (uint64)phnum * phentsize;
		if (phoff > fileSize || tableSize > fileSize - phoff)
			return fail(why, B_BAD_DATA, "ELF program header table runs past the file");
		imageEnd = std::max(imageEnd, phoff + tableSize);
		std::vector<uint8> table;
		try {
			table.resize(tableSize);
		} catch (const std::bad_alloc&) {
			return fail(why, B_NO_MEMORY, "out of memory");
		}
		if (!source.ReadAt(phoff, table.data(), table.size()))
			return fail(why, B_IO_ERROR, "cannot read the ELF program headers");
		for (uint32 i = 0; i < phnum; i++) {
			const uint8* p = table.data() + (uint64)i * phentsize;
			const uint32 type = read32(p);
			if (type == 0)
				continue;
			const uint64 offset = is64 ? read64(p + 8) : read32(p + 4);
			const uint64 size = is64 ? read64(p + 32) : read32(p + 16);
			const uint64 align = is64 ? read64(p + 48) : read32(p + 28);
			if (offset > fileSize || size > fileSize - offset)
				return fail(why, B_BAD_DATA, "ELF segment " + number(i) + " runs past the file");
			imageEnd = std::max(imageEnd, offset + size);
			largestAlignment = std::max(largestAlignment, align);
		}
	}

	if (shoff != 0 && shnum > 0) {
		if (shentsize < shMin)
			return fail(why, B_BAD_DATA, "ELF section header entries too small");
		const uint64 tableSize = (uint64)shnum * shentsize;
		if (shoff > fileSize || tableSize > fileSize - shoff)
			return fail(why, B_BAD_DATA, "ELF section header table runs past the file");
		if (withSectionTable)
			imageEnd = std::max(imageEnd, shoff + tableSize);
		std::vector<uint8> table;
		try {
			table.resize(tableSize);
		} catch (const std::bad_alloc&) {
			return fail(why, B_NO_MEMORY, "out of memory");
		}
		if (!source.ReadAt(shoff, table.data(), table.size()))
			return fail(why, B_IO_ERROR, "cannot read the ELF section headers");
		for (uint32 i = 0; i < shnum; i++) {
			const uint8* p = table.data() + (uint64)i * shentsize;
			const uint32 type = read32(p + 4);
			if (type == 0 || type == 8) // SHT_NULL, SHT_NOBITS
				continue;
			const uint64 offset = is64 ? read64(p + 24) : read32(p + 16);
			const uint64 size = is64 ? read64(p + 32) : read32(p + 20);
			if (offset > fileSize || size > fileSize - offset)
				return fail(why, B_BAD_DATA, "ELF section " + number(i) + " runs past the file");
			if (i != skipA && i != skipB)
				imageEnd = std::max(imageEnd, offset + size);
		}
	}

	if (imageEnd > fileSize)
		return fail(why, B_BAD_DATA, "ELF header runs past the file");

	uint64 align = is64 ? 8 : std::max<uint64>(32, largestAlignment);
	// An alignment that is no power of two, or absurd, is a damaged header.
	if ((align & (align - 1)) != 0 || align > (1ULL << 30))
		return fail(why, B_BAD_DATA, "ELF segment alignment " + number(align) + " is not usable");
	*end = imageEnd;
	*alignment = align;
	return B_OK;
}

// The section header table of a little-endian ELF file, read whole.
struct SectionTable {
	bool is64 = false;
	// As the ELF header gives them: extended numbering (0, SHN_XINDEX) is
	// resolved in count and names, not here.
	uint32 headerCount = 0;
	uint32 headerNames = 0;
	uint32 entrySize = 0;
	uint32 count = 0;
	uint32 names = 0; // index of the section names' section
	std::vector<uint8> table;

	const uint8* Entry(uint32 i) const { return table.data() + (uint64)i * entrySize; }
	uint32 Name(uint32 i) const { return read32(Entry(i)); }
	uint32 Type(uint32 i) const { return read32(Entry(i) + 4); }
	uint64 Offset(uint32 i) const { return is64 ? read64(Entry(i) + 24) : read32(Entry(i) + 16); }
	uint64 Size(uint32 i) const { return is64 ? read64(Entry(i) + 32) : read32(Entry(i) + 20); }
};

// Reads the section headers (none: count 0) of an ELF file that
// elf_image_end accepted, which checked the table's bounds.
status_t read_section_table(const Source& source, SectionTable* sections, std::string* why)
{
	uint8 header[64];
	if (!source.ReadAt(0, header, 16))
		return fail(why, B_BAD_DATA, "truncated ELF header");
	const bool is64 = header[4] == 2;
	if (!source.ReadAt(0, header, is64 ? 64 : 52))
		return fail(why, B_BAD_DATA, "truncated ELF header");
	SectionTable result;
	result.is64 = is64;
	const uint64 shoff = is64 ? read64(header + 40) : read32(header + 32);
	result.entrySize = read16(header + (is64 ? 58 : 46));
	result.headerCount = read16(header + (is64 ? 60 : 48));
	result.headerNames = read16(header + (is64 ? 62 : 50));
	if (shoff == 0) {
		*sections = std::move(result);
		return B_OK;
	}
	const uint32 minimum = is64 ? 64 : 40;
	if (result.entrySize < minimum)
		return fail(why, B_BAD_DATA, "ELF section header entries too small");
	uint8 first[64];
	if (!source.ReadAt(shoff, first, minimum))
		return fail(why, B_BAD_DATA, "ELF section header table out of the file");
	result.count = result.headerCount;
	if (result.count == 0)
		result.count =
		    is64 ? (uint32)std::min<uint64>(read64(first + 32), 0xFFFFFFFF) : read32(first + 20);
	result.names =
	    result.headerNames == 0xFFFF ? read32(first + (is64 ? 40 : 24)) : result.headerNames;
	const uint64 tableSize = (uint64)result.count * result.entrySize;
	if (shoff > source.Size() || tableSize > source.Size() - shoff)
		return fail(why, B_BAD_DATA, "ELF section header table runs past the file");
	try {
		result.table.resize(tableSize);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	if (!source.ReadAt(shoff, result.table.data(), result.table.size()))
		return fail(why, B_IO_ERROR, "cannot read the ELF section headers");
	*sections = std::move(result);
	return B_OK;
}

// The section names' bytes, and which section is the resource section
// (kNoSection: none).
status_t find_named_section(const Source& source, const SectionTable& sections,
                            std::vector<uint8>* names, uint32* found, std::string* why)
{
	*found = kNoSection;
	names->clear();
	if (sections.count == 0)
		return B_OK;
	if (sections.names >= sections.count)
		return fail(why, B_BAD_DATA, "ELF section names index out of range");
	const uint64 offset = sections.Offset(sections.names);
	const uint64 size = sections.Size(sections.names);
	if (offset > source.Size() || size > source.Size() - offset)
		return fail(why, B_BAD_DATA, "ELF section names run past the file");
	try {
		names->resize(size);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	if (!source.ReadAt(offset, names->data(), names->size()))
		return fail(why, B_IO_ERROR, "cannot read the ELF section names");
	const size_t length = strlen(kSectionName) + 1;
	for (uint32 i = 1; i < sections.count; i++) {
		const uint32 name = sections.Name(i);
		if (name >= size || length > size - name ||
		    memcmp(names->data() + name, kSectionName, length) != 0)
			continue;
		if (sections.Type(i) == 8) // SHT_NOBITS: no bytes in the file
			return fail(why, B_BAD_DATA,
			            std::string("the ") + kSectionName + " section has no bytes in the file");
		const uint64 at = sections.Offset(i);
		const uint64 bytes = sections.Size(i);
		if (at > source.Size() || bytes > source.Size() - at)
			return fail(why, B_BAD_DATA,
			            std::string("the ") + kSectionName + " section runs past the file");
		*found = i;
		return B_OK;
	}
	return B_OK;
}

void put64(uint8* p, uint64 value)
{
	write32(p, (uint32)value);
	write32(p + 4, (uint32)(value >> 32));
}

} // namespace

const char kSectionName[] = ".be.rsrc";

status_t elf_image_end(const Source& source, uint64* end, uint64* alignment, std::string* why)
{
	return image_end(source, kNoSection, kNoSection, true, end, alignment, why);
}

status_t find_resource_section(const Source& source, uint64* offset, uint64* size, std::string* why)
{
	uint64 end, alignment;
	status_t status = elf_image_end(source, &end, &alignment, why);
	if (status != B_OK)
		return status;
	SectionTable sections;
	status = read_section_table(source, &sections, why);
	if (status != B_OK)
		return status;
	std::vector<uint8> names;
	uint32 found;
	status = find_named_section(source, sections, &names, &found, why);
	if (status != B_OK)
		return status;
	if (found == kNoSection)
		return B_ENTRY_NOT_FOUND;
	*offset = sections.Offset(found);
	*size = sections.Size(found);
	return B_OK;
}

status_t build_elf_file(const Source& source, const std::vector<uint8>& block,
                        std::vector<uint8>* file, std::string* why)
{
	uint64 end, alignment;
	status_t status = elf_image_end(source, &end, &alignment, why);
	if (status != B_OK)
		return status;
	SectionTable sections;
	status = read_section_table(source, &sections, why);
	if (status != B_OK)
		return status;
	std::vector<uint8> names;
	uint32 ours = kNoSection;
	if (sections.count > 0) {
		status = find_named_section(source, sections, &names, &ours, why);
		if (status != B_OK)
			return status;
	}
	// Extended section numbering is left as the platform's tools leave it.
	const bool inSection = sections.is64 && sections.count > 0 && sections.headerCount != 0 &&
	                       sections.headerNames != 0xFFFF &&
	                       (ours != kNoSection || sections.count + 1 < 0xFF00);
	try {
		std::vector<uint8> result;
		if (!inSection) {
			result.assign(round_up(end, alignment), 0);
			if (!source.ReadAt(0, result.data(), end))
				return fail(why, B_IO_ERROR, "cannot read the ELF image");
			result.insert(result.end(), block.begin(), block.end());
			file->swap(result);
			return B_OK;
		}
		uint64 cut, unused;
		status = image_end(source, ours, sections.names, false, &cut, &unused, why);
		if (status != B_OK)
			return status;
		result.assign(round_up(cut, 8), 0);
		if (!source.ReadAt(0, result.data(), cut))
			return fail(why, B_IO_ERROR, "cannot read the ELF image");
		const uint64 blockAt = result.size();
		result.insert(result.end(), block.begin(), block.end());

		uint32 nameAt;
		if (ours == kNoSection) {
			nameAt = (uint32)names.size();
			names.insert(names.end(), kSectionName, kSectionName + strlen(kSectionName) + 1);
		} else
			nameAt = sections.Name(ours);
		const uint64 namesAt = result.size();
		result.insert(result.end(), names.begin(), names.end());
		result.resize(round_up(result.size(), 8), 0);

		std::vector<uint8> table = sections.table;
		uint32 count = sections.count;
		if (ours == kNoSection) {
			ours = count++;
			table.resize((uint64)count * sections.entrySize, 0);
		}
		uint8* names_entry = table.data() + (uint64)sections.names * sections.entrySize;
		put64(names_entry + 24, namesAt);
		put64(names_entry + 32, names.size());
		uint8* entry = table.data() + (uint64)ours * sections.entrySize;
		memset(entry, 0, sections.entrySize);
		write32(entry, nameAt);
		write32(entry + 4, 1); // SHT_PROGBITS, not loaded
		put64(entry + 24, blockAt);
		put64(entry + 32, block.size());
		put64(entry + 48, 1);
		const uint64 tableAt = result.size();
		result.insert(result.end(), table.begin(), table.end());
		put64(result.data() + 40, tableAt);
		write16(result.data() + 60, (uint16)count);
		file->swap(result);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	return B_OK;
}

// #pragma mark - PEF

// A PEF container, every word big-endian: a 40-byte header ("Joy!",
// "peff", the architecture, the format version, a time stamp, three version
// words, uint16 section count, uint16 instantiated section count, a reserved
// word), then one 28-byte header per section (int32 name offset, default
// address, total size, unpacked size, packed size, container offset, then
// four bytes: kind, sharing, alignment, reserved), then the section names
// (NUL-terminated, each section's at its name offset; -1 for none), then the
// sections' bytes where their headers say.
status_t pef_image_end(const Source& source, uint64* end, std::string* why)
{
	const uint64 fileSize = source.Size();
	uint8 header[40];
	if (fileSize < sizeof(header) || !source.ReadAt(0, header, sizeof(header)) ||
	    memcmp(header, "Joy!peff", 8) != 0)
		return fail(why, B_BAD_TYPE, "not a PEF file");
	const uint32 sections = ((uint32)header[32] << 8) | header[33];
	const uint64 namesStart = sizeof(header) + 28ULL * sections;
	if (namesStart > fileSize)
		return fail(why, B_BAD_DATA, "PEF section headers run past the file");
	std::vector<uint8> table;
	try {
		table.resize(28ULL * sections);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	if (!table.empty() && !source.ReadAt(sizeof(header), table.data(), table.size()))
		return fail(why, B_IO_ERROR, "cannot read the PEF section headers");
	uint64 imageEnd = namesStart;
	for (uint32 i = 0; i < sections; i++) {
		const uint8* p = table.data() + 28ULL * i;
		const int32 nameOffset = (int32)__builtin_bswap32(read32(p));
		const uint64 packedSize = __builtin_bswap32(read32(p + 16));
		const uint64 offset = __builtin_bswap32(read32(p + 20));
		if (offset > fileSize || packedSize > fileSize - offset)
			return fail(why, B_BAD_DATA, "PEF section " + number(i) + " runs past the file");
		imageEnd = std::max(imageEnd, offset + packedSize);
		if (nameOffset >= 0) {
			// The name ends at its NUL, which must be in the file.
			uint64 at = namesStart + (uint64)nameOffset;
			char c = 1;
			while (at < fileSize && source.ReadAt(at, &c, 1) && c != '\0')
				at++;
			if (c != '\0')
				return fail(why, B_BAD_DATA,
				            "name of PEF section " + number(i) + " runs past the file");
			imageEnd = std::max(imageEnd, at + 1);
		}
	}
	*end = imageEnd;
	return B_OK;
}

// #pragma mark - Locating

status_t locate_block(const Source& source, Location* location, std::string* why)
{
	Location result;
	const uint64 size = source.Size();
	if (size == 0) {
		*location = result;
		return B_OK;
	}
	uint8 magic[4];
	if (size < 4 || !source.ReadAt(0, magic, 4))
		return fail(why, B_BAD_TYPE, "too short to be a resource file");

	if (memcmp(magic, "\177ELF", 4) == 0) {
		uint64 end = 0, alignment = 0;
		status_t status = elf_image_end(source, &end, &alignment, why);
		if (status != B_OK)
			return status;
		result.container = kElfFile;
		result.imageEnd = end;
		uint64 sectionAt = 0, sectionSize = 0;
		status = find_resource_section(source, &sectionAt, &sectionSize, why);
		if (status == B_OK) {
			result.inSection = true;
			result.sectionSize = sectionSize;
			result.blockOffset = sectionAt;
			result.hasBlock = sectionSize > 0;
		} else if (status == B_ENTRY_NOT_FOUND) {
			// Older files, and the platform's: the block after the image.
			result.blockOffset = round_up(end, alignment);
			result.hasBlock = result.blockOffset < size;
		} else
			return status;
	} else if (memcmp(magic, "Joy!", 4) == 0) {
		uint8 kind[4];
		if (size < 8 || !source.ReadAt(4, kind, 4))
			return fail(why, B_BAD_TYPE, "too short to be a PowerPC file");
		if (memcmp(kind, "resf", 4) == 0) {
			// The rest of the header is not checked: the platform's own
			// files hold leftovers there.
			result.container = kPowerPCResourceFile;
			result.blockOffset = kPowerPCHeaderSize;
			result.hasBlock = true;
		} else if (memcmp(kind, "peff", 4) == 0) {
			uint64 end = 0;
			status_t status = pef_image_end(source, &end, why);
			if (status != B_OK)
				return status;
			result.container = kPefFile;
			result.imageEnd = end;
			result.blockOffset = round_up(end, kPefBlockAlignment);
			result.hasBlock = result.blockOffset < size;
			// Where the block is not at the rounded end, one may start at
			// the end itself, or after a resource file header there.
			const uint64 candidates[] = {result.blockOffset, end, round_up(end, 8),
			                             round_up(end, 16)};
			for (uint64 candidate : candidates) {
				uint8 head[8];
				if (candidate + 8 > size || !source.ReadAt(candidate, head, 8))
					continue;
				if (read32(head) == kBlockMagic || read32(head) == kSwappedBlockMagic) {
					result.blockOffset = candidate;
					break;
				}
				if (memcmp(head, "Joy!resf", 8) == 0 && candidate + kPowerPCHeaderSize < size) {
					result.blockOffset = candidate + kPowerPCHeaderSize;
					break;
				}
			}
		} else
			return fail(why, B_BAD_TYPE, "a PowerPC file that holds no resources");
	} else if (magic[0] == 'R' && magic[1] == 'S') {
		// The platform's files start "RS\0\0", but files from older tools
		// have other bytes after "RS" (one sample has "RSy!"): the two
		// letters decide, the block's own magic confirms.
		result.container = kResourceFile;
		result.blockOffset = kResourceFileMagicSize;
		result.hasBlock = true;
	} else if (read32(magic) == kBlockMagic || read32(magic) == kSwappedBlockMagic) {
		result.container = kBareBlock;
		result.blockOffset = 0;
		result.hasBlock = true;
	} else
		return fail(why, B_BAD_TYPE, "neither a resource file nor an ELF file");

	// The block's magic says its byte order.
	uint8 blockMagic[4];
	if (result.hasBlock && result.blockOffset + 4 <= size &&
	    source.ReadAt(result.blockOffset, blockMagic, 4))
		result.bigEndian = read32(blockMagic) == kSwappedBlockMagic;

	*location = result;
	return B_OK;
}

// #pragma mark - Reading

uint32 info_table_checksum(const uint8* bytes, size_t length)
{
	// Sums big-endian words whatever the block's own byte order, wrapping at 32 bits. The bytes 00
	// 00 00 01 02 03 give 1 + 0x0203 = 0x0204, the last one to three bytes forming a shorter
	// number.
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4) {
		sum += ((uint32)bytes[i] << 24) | ((uint32)bytes[i + 1] << 16) |
		       ((uint32)bytes[i + 2] << 8) | (uint32)bytes[i + 3];
	}
	uint32 rest = 0;
	for (; i < length; i++)
		rest = (rest << 8) | bytes[i];
	return sum + rest;
}

status_t parse_block(const uint8* block, size_t length, std::vector<ResourceItem>* items,
                     std::string* why)
{
	if (block == NULL || items == NULL)
		return fail(why, B_BAD_VALUE, "no block");
	if (length < kHeaderSize)
		return fail(why, B_BAD_DATA, "block shorter than its header");
	// A PowerPC file has every word of its block big-endian; the data are
	// the resources' own bytes and stay as they are.
	const bool bigEndian = read32(block) == kSwappedBlockMagic;
	const Bytes bytes(block, length, bigEndian);

	const uint32 magic = bytes.Word(0);
	if (magic != kBlockMagic)
		return fail(why, B_BAD_TYPE, "wrong resource block magic");
	if (bytes.Word(8) != kIndexSectionOffset)
		return fail(why, B_BAD_DATA, "index section not at 0x44");
	const uint32 adminSize = bytes.Word(12);
	// The lower bound comes first, as the subtraction is unsigned and would wrap for a smaller
	// size.
	if (adminSize < kIndexSectionOffset + kIndexSectionAlignment ||
	    (adminSize - kIndexSectionOffset) % kIndexSectionAlignment != 0)
		return fail(why, B_BAD_DATA, "admin section size " + number(adminSize) + " is not valid");
	const uint32 indexSize = adminSize - kIndexSectionOffset;
	if (!bytes.Has(kIndexSectionOffset, indexSize))
		return fail(why, B_BAD_DATA, "index section runs past the block");

	// The index header names itself and the unknown section after it.
	uint32 indexHeader[kIndexHeaderWords];
	for (int i = 0; i < kIndexHeaderWords; i++)
		indexHeader[i] = bytes.Word(kIndexSectionOffset + 4 * i);
	if (indexHeader[kIndexOffsetWord] != kIndexSectionOffset ||
	    indexHeader[kIndexSizeWord] != indexSize)
		return fail(why, B_BAD_DATA, "index header does not match the block header");
	if (indexHeader[kUnknownOffsetWord] != adminSize ||
	    indexHeader[kUnknownSizeWord] != kUnknownSectionSize)
		return fail(why, B_BAD_DATA, "unknown section not where the index header says");
	if (!bytes.Has(adminSize, kUnknownSectionSize))
		return fail(why, B_BAD_DATA, "unknown section runs past the block");

	const uint32 infoOffset = indexHeader[kInfoOffsetWord];
	const uint32 infoSize = indexHeader[kInfoSizeWord];
	// The table has to lie behind the fixed sections, so header or index bytes can never be parsed
	// as infos.
	if (!bytes.Has(infoOffset, infoSize) || infoOffset < adminSize + kUnknownSectionSize)
		return fail(why, B_BAD_DATA,
		            "info table (offset " + number(infoOffset) + ", size " + number(infoSize) +
		                ") is not inside the block");

	// Index entries: the header's count is only a hint, some files
	// under-count; read until the first empty slot or the section's end.
	struct Slot {
		uint32 offset;
		uint32 size;
	};
	std::vector<Slot> slots;
	const uint32 firstSlot = kIndexSectionOffset + kIndexHeaderSize;
	// Caps the loop at the index section, which was found to fit the block, so the words can be
	// read without further checks.
	const uint32 slotCapacity = (indexSize - kIndexHeaderSize) / kIndexEntrySize;
	try {
		for (uint32 i = 0; i < slotCapacity; i++) {
			const uint32 at = firstSlot + i * kIndexEntrySize;
			const Slot slot = {bytes.Word(at), bytes.Word(at + 4)};
			// Data never starts at offset 0: such a slot (the filler pattern
			// reads 0, 0xFFFFFFFF, 0x3E9 here) is empty.
			if (slot.offset == 0 || slot.size == 0xFFFFFFFF)
				break;
			slots.push_back(slot);
		}
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}

	// The info table: type blocks, each a type code and infos up to a
	// separator, then an end marker (checksum, 0) that old files lack.
	struct Info {
		type_code type;
		int32 id;
		std::string name;
		bool used = false;
	};
	std::map<uint32, Info> infos; // by 1-based index
	// Added in 64 bits, since two 32-bit values could wrap.
	const uint64 tableEnd = (uint64)infoOffset + infoSize;
	uint64 at = infoOffset;
	// Tests the table's end as well as the block's, so bytes behind the table cannot pass for a
	// separator. Has comes first because Word does not check.
	auto isSeparator = [&](uint64 offset) {
		return bytes.Has(offset, 8) && offset + 8 <= tableEnd && bytes.Word(offset) == kSeparator &&
		       bytes.Word(offset + 4) == kSeparator;
	};
	// The empty table is a lone separator.
	if (isSeparator(at))
		at += 8;
	try {
		while (true) {
			// This test and the end marker's come before the type code is read, as both can only
			// stand where a new type block could begin.
			if (at == tableEnd)
				break; // no end marker
			// The marker must fill exactly the last 8 bytes. Its checksum covers everything from
			// the table's start up to the marker, the final separator included.
			if (at + 8 == tableEnd && bytes.Word(at + 4) == 0) {
				const uint32 stored = bytes.Word(at);
				const uint32 computed =
				    info_table_checksum(bytes.At(infoOffset), (size_t)(at - infoOffset));
				if (stored != computed) {
					char text[96];
					snprintf(text, sizeof(text),
					         "info table checksum 0x%08x does not match its bytes (0x%08x)", stored,
					         computed);
					return fail(why, B_BAD_DATA, text);
				}
				break;
			}
			if (at + 4 > tableEnd)
				return fail(why, B_BAD_DATA, "info table ends inside a type block");
			const type_code type = bytes.Word(at);
			at += 4;
			while (true) {
				// An info's fixed part is 10 bytes: id 4, index 4, name length 2. A type code is
				// therefore always followed by at least one info.
				if (at + 10 > tableEnd)
					return fail(why, B_BAD_DATA, "info entry runs past the info table");
				const int32 id = (int32)bytes.Word(at);
				const uint32 index = bytes.Word(at + 4);
				const uint16 nameLength = bytes.Half(at + 8);
				at += 10;
				if (at + nameLength > tableEnd)
					return fail(why, B_BAD_DATA,
					            "name of resource " + BPrivate::type_code_text(type) + " " +
					                number((uint32)id) + " runs past the info table");
				std::string name;
				if (nameLength > 0) {
					const char* text = (const char*)bytes.At(at);
					// The stored length counts the NUL, so "icon" has 5 and yields 4 characters.
					// strnlen also copes with a name that has no NUL.
					name.assign(text, strnlen(text, nameLength));
				}
				at += nameLength;
				// Infos naming no index entry are ignored; of two naming
				// the same one, the first counts.
				if (index >= 1 && index <= slots.size() && infos.find(index) == infos.end())
					infos[index] = Info{type, id, name};
				// Without a separator the next bytes are another info of the same type; with one,
				// the outer loop expects a new type code or the table's end.
				if (isSeparator(at)) {
					at += 8;
					break;
				}
			}
		}

		std::vector<ResourceItem> result;
		// Results follow the order of the index, not of the info table. Slot 0 is what an info
		// calls index 1.
		for (uint32 i = 0; i < slots.size(); i++) {
			auto found = infos.find(i + 1);
			if (found == infos.end())
				continue; // left behind by an edit
			const Slot& slot = slots[i];
			// Only slots that an info names are checked, so a stale slot with wild values does not
			// spoil the file.
			if (!bytes.Has(slot.offset, slot.size))
				return fail(why, B_BAD_DATA,
				            "data of resource " + BPrivate::type_code_text(found->second.type) +
				                " " + number((uint32)found->second.id) + " lies outside the block");
			ResourceItem item;
			item.type = found->second.type;
			item.id = found->second.id;
			item.name = found->second.name;
			item.data.assign(bytes.At(slot.offset), bytes.At(slot.offset) + slot.size);
			result.push_back(std::move(item));
		}
		// Swapped in last: after any failure the caller's items are unchanged.
		items->swap(result);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	return B_OK;
}

status_t read_resources(const Source& source, Location* location, std::vector<ResourceItem>* items,
                        std::string* why)
{
	Location found;
	status_t status = locate_block(source, &found, why);
	if (status != B_OK)
		return status;
	if (location != NULL)
		*location = found;
	if (!found.hasBlock) {
		items->clear();
		return B_OK;
	}

	// The block ends with its info table; its headers say where that is.
	const uint64 available =
	    found.inSection ? found.sectionSize : source.Size() - found.blockOffset;
	const std::string notABlock =
	    found.inSection ? std::string("the ") + kSectionName + " section is not a resource block"
	                    : std::string("bytes after the ELF image are not a resource block");
	uint8 head[kIndexSectionOffset + kIndexHeaderSize];
	if (available < sizeof(head) || !source.ReadAt(found.blockOffset, head, sizeof(head))) {
		if (found.container == kElfFile)
			return fail(why, B_BAD_DATA, notABlock);
		if (found.container == kPefFile)
			return fail(why, B_BAD_DATA, "bytes after the PEF image are not a resource block");
		return fail(why, B_BAD_DATA, "resource block shorter than its headers");
	}
	const uint32 magic = read32(head);
	if (magic != kBlockMagic && magic != kSwappedBlockMagic) {
		if (found.container == kElfFile)
			return fail(why, B_BAD_DATA, notABlock);
		if (found.container == kPefFile)
			return fail(why, B_BAD_DATA, "bytes after the PEF image are not a resource block");
		return fail(why, B_BAD_TYPE, "wrong resource block magic");
	}
	const Bytes header(head, sizeof(head), magic == kSwappedBlockMagic);
	const uint64 tableEnd = (uint64)header.Word(kIndexSectionOffset + 4 * kInfoOffsetWord) +
	                        header.Word(kIndexSectionOffset + 4 * kInfoSizeWord);
	if (tableEnd > available)
		return fail(why, B_BAD_DATA,
		            "resource block runs past the end of the file (" + number(tableEnd) +
		                " bytes, " + number(available) + " there)");
	if (tableEnd > kMaxBlockSize)
		return fail(why, B_NO_MEMORY, "resource block too large");
	// A table that ends inside the headers is caught by parse_block. Old
	// files keep data after the table: the block is what the file holds.
	const uint64 blockLength = std::max<uint64>(std::min<uint64>(available, kMaxBlockSize),
	                                            std::max<uint64>(tableEnd, sizeof(head)));

	std::vector<uint8> block;
	try {
		block.resize(blockLength);
	} catch (const std::bad_alloc&) {
		return fail(why, B_NO_MEMORY, "out of memory");
	}
	if (!source.ReadAt(found.blockOffset, block.data(), block.size()))
		return fail(why, B_IO_ERROR, "cannot read the resource block");
	return parse_block(block.data(), block.size(), items, why);
}

// #pragma mark - Writing

status_t build_block(const std::vector<ResourceItem>& items, std::vector<uint8>* out,
                     bool bigEndian)
{
	// The layout is header, index section, unknown section, data, info table. The sizes are worked
	// out first, in 64 bits, so the block can be allocated once and filled by offset.
	const uint64 count = items.size();
	const uint64 indexSize =
	    round_up(kIndexHeaderSize + kIndexEntrySize * count, kIndexSectionAlignment);
	const uint64 adminSize = kIndexSectionOffset + indexSize;
	const uint64 dataStart = adminSize + kUnknownSectionSize;

	uint64 dataSize = 0;
	// One resource named "a" needs 16 + 4 for its type + 10 for its info + 2 for the name and NUL
	// = 32 bytes. An empty list needs just the 16.
	uint64 infoSize = 8 + 8; // the last separator, the end marker
	type_code previousType = 0;
	for (size_t i = 0; i < items.size(); i++) {
		const ResourceItem& item = items[i];
		// The name's length is stored in 16 bits with its NUL, which allows 65534 characters. A
		// NUL inside would make parse_block cut the name short.
		if (item.name.size() + 1 > 0xFFFF || item.name.find('\0') != std::string::npos)
			return B_BAD_VALUE;
		dataSize += item.data.size();
		// Only neighbours share a type block. Items of one type that are not adjacent open it
		// again, which parse_block reads just as well.
		if (i == 0 || item.type != previousType) {
			if (i != 0)
				infoSize += 8; // separator ending the previous type block
			infoSize += 4;
		}
		previousType = item.type;
		infoSize += 10 + (item.name.empty() ? 0 : item.name.size() + 1);
	}
	const uint64 infoOffset = dataStart + dataSize;
	const uint64 total = infoOffset + infoSize;
	if (total > kMaxBlockSize)
		return B_BAD_VALUE;

	std::vector<uint8> block;
	try {
		block.resize(total);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	uint8* p = block.data();
	// Everything unused reads as the pattern, counted from the block's start.
	for (uint64 o = 0; o + 4 <= dataStart; o += 4)
		put32(p + o, kPattern[(o / 4) % 3], bigEndian);

	// Header; its 13 unused words are written as 0.
	memset(p, 0, kHeaderSize);
	put32(p + 0, kBlockMagic, bigEndian);
	put32(p + 4, (uint32)count, bigEndian);
	put32(p + 8, kIndexSectionOffset, bigEndian);
	put32(p + 12, (uint32)adminSize, bigEndian);

	uint8* index = p + kIndexSectionOffset;
	// Header words not set here keep the filler pattern.
	put32(index + 4 * kIndexOffsetWord, kIndexSectionOffset, bigEndian);
	put32(index + 4 * kIndexSizeWord, (uint32)indexSize, bigEndian);
	put32(index + 4 * kUnknownOffsetWord, (uint32)adminSize, bigEndian);
	put32(index + 4 * kUnknownSizeWord, kUnknownSectionSize, bigEndian);
	put32(index + 4 * kInfoOffsetWord, (uint32)infoOffset, bigEndian);
	put32(index + 4 * kInfoSizeWord, (uint32)infoSize, bigEndian);

	uint64 dataAt = dataStart;
	for (size_t i = 0; i < items.size(); i++) {
		uint8* entry = index + kIndexHeaderSize + kIndexEntrySize * i;
		// Data are packed without padding. An item with no data still gets a nonzero offset, so
		// parse_block does not take its slot for the end of the index.
		put32(entry, (uint32)dataAt, bigEndian);
		put32(entry + 4, (uint32)items[i].data.size(), bigEndian);
		put32(entry + 8, 0, bigEndian);
		if (!items[i].data.empty())
			memcpy(p + dataAt, items[i].data.data(), items[i].data.size());
		dataAt += items[i].data.size();
	}

	uint8* info = p + infoOffset;
	// Has to branch exactly as the sizing loop did, because info is advanced without any check
	// against the end of the block.
	for (size_t i = 0; i < items.size(); i++) {
		const ResourceItem& item = items[i];
		if (i == 0 || item.type != items[i - 1].type) {
			if (i != 0) {
				put32(info, kSeparator, bigEndian);
				put32(info + 4, kSeparator, bigEndian);
				info += 8;
			}
			put32(info, item.type, bigEndian);
			info += 4;
		}
		put32(info, (uint32)item.id, bigEndian);
		// Infos count index entries from 1, so item 0 is written as 1.
		put32(info + 4, (uint32)(i + 1), bigEndian);
		const uint16 nameLength = item.name.empty() ? 0 : (uint16)(item.name.size() + 1);
		put16(info + 8, nameLength, bigEndian);
		info += 10;
		if (nameLength > 0) {
			// nameLength includes the NUL that c_str supplies.
			memcpy(info, item.name.c_str(), nameLength);
			info += nameLength;
		}
	}
	put32(info, kSeparator, bigEndian);
	put32(info + 4, kSeparator, bigEndian);
	info += 8;
	// Must come after the last separator is written, since that is part of the sum. It is taken
	// over the stored bytes, just as parse_block takes it.
	put32(info, info_table_checksum(p + infoOffset, (size_t)(info - (p + infoOffset))), bigEndian);
	put32(info + 4, 0, bigEndian);

	out->swap(block);
	return B_OK;
}

status_t build_resource_file(const std::vector<ResourceItem>& items, std::vector<uint8>* file,
                             bool bigEndian)
{
	std::vector<uint8> block;
	status_t status = build_block(items, &block, bigEndian);
	if (status != B_OK)
		return status;
	try {
		// Assembled aside and swapped in, so file is untouched when memory runs out.
		std::vector<uint8> result(kResourceFileMagicSize + block.size());
		memcpy(result.data(), "RS\0\0", kResourceFileMagicSize);
		memcpy(result.data() + kResourceFileMagicSize, block.data(), block.size());
		file->swap(result);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

namespace {

status_t write_all(int fd, uint64 offset, const uint8* bytes, size_t length)
{
	while (length > 0) {
		// A partial write goes on from where it stopped, and a length of 0 succeeds without
		// touching the file.
		const ssize_t done = pwrite(fd, bytes, length, (off_t)offset);
		if (done < 0 && errno == EINTR)
			continue;
		if (done <= 0)
			return errno == ENOSPC ? (status_t)B_DEVICE_FULL : (status_t)B_IO_ERROR;
		bytes += done;
		offset += (uint64)done;
		length -= (size_t)done;
	}
	return B_OK;
}

} // namespace

status_t write_resources(int fd, const std::vector<ResourceItem>& items, std::string* why)
{
	FdSource source(fd);
	if (source.InitCheck() != B_OK)
		return fail(why, source.InitCheck(), "cannot look at the file");
	Location location;
	status_t status = locate_block(source, &location, why);
	if (status != B_OK)
		return status;

	// A block keeps the byte order it was found in; a new one is ours.
	std::vector<uint8> block;
	status = build_block(items, &block, location.hasBlock && location.bigEndian);
	if (status != B_OK)
		return fail(why, status, "resources too large to write");

	uint64 at = 0;
	switch (location.container) {
	case kEmptyFile:
	case kResourceFile:
		status = write_all(fd, 0, (const uint8*)"RS\0\0", kResourceFileMagicSize);
		at = kResourceFileMagicSize;
		break;
	case kElfFile: {
		std::vector<uint8> file;
		status = build_elf_file(source, block, &file, why);
		if (status != B_OK)
			return status;
		block.swap(file);
		at = 0;
		break;
	}
	case kPefFile:
		// What lies between the image and a block found there (a resource
		// file header, say) stays; a new block follows the rounded end.
		if (!location.hasBlock) {
			std::vector<uint8> gap(location.blockOffset - location.imageEnd, 0);
			status = write_all(fd, location.imageEnd, gap.data(), gap.size());
		}
		at = location.blockOffset;
		break;
	case kPowerPCResourceFile:
		// The header stays as it is.
		at = kPowerPCHeaderSize;
		break;
	case kBareBlock:
		at = 0;
		break;
	}
	if (status == B_OK)
		status = write_all(fd, at, block.data(), block.size());
	if (status == B_OK && ftruncate(fd, (off_t)(at + block.size())) != 0)
		status = B_IO_ERROR;
	if (status != B_OK)
		return fail(why, status, std::string("cannot write the resources: ") + strerror(errno));
	return B_OK;
}

} // namespace ResourceFormat
} // namespace BPrivate
