#ifndef STORAGE_TEST_PEF_IMAGE_H
#define STORAGE_TEST_PEF_IMAGE_H

// PEF containers, the PowerPC release's executables, written from the
// format's public description for tests and fuzz seeds: a 40-byte header,
// one 28-byte header per section, the section names, then the sections'
// bytes; every word big-endian.

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace pef_image {

struct Section {
	std::string name; // empty: no name (name offset -1)
	uint8_t kind;     // 0 code, 1 unpacked data, 4 loader...
	std::vector<uint8_t> bytes;
};

inline void put_be32(std::vector<uint8_t>* out, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		(*out)[at + i] = (uint8_t)(value >> (24 - 8 * i));
}

// The container's bytes; *imageEnd is where its last byte ends.
inline std::vector<uint8_t> build(const std::vector<Section>& sections, size_t* imageEnd = nullptr)
{
	const size_t headers = 40 + 28 * sections.size();
	std::string names;
	std::vector<int32_t> nameOffsets;
	for (const Section& section : sections) {
		nameOffsets.push_back(section.name.empty() ? -1 : (int32_t)names.size());
		if (!section.name.empty())
			names += section.name + '\0';
	}
	std::vector<uint8_t> out(headers + names.size());
	memcpy(out.data(), "Joy!peffpwpc", 12);
	put_be32(&out, 12, 1); // format version
	out[32] = (uint8_t)(sections.size() >> 8);
	out[33] = (uint8_t)sections.size();
	out[34] = (uint8_t)(sections.size() >> 8);
	out[35] = (uint8_t)sections.size();
	memcpy(out.data() + headers, names.data(), names.size());
	for (size_t i = 0; i < sections.size(); i++) {
		// Sections start on 16-byte boundaries.
		while (out.size() % 16 != 0)
			out.push_back(0);
		const size_t offset = out.size();
		const size_t at = 40 + 28 * i;
		const uint32_t size = (uint32_t)sections[i].bytes.size();
		put_be32(&out, at, (uint32_t)nameOffsets[i]);
		put_be32(&out, at + 4, 0); // default address
		put_be32(&out, at + 8, size);
		put_be32(&out, at + 12, size);
		put_be32(&out, at + 16, size);
		put_be32(&out, at + 20, (uint32_t)offset);
		out[at + 24] = sections[i].kind;
		out[at + 25] = 1; // shared per process
		out[at + 26] = 4; // 16-byte alignment
		out.insert(out.end(), sections[i].bytes.begin(), sections[i].bytes.end());
	}
	if (imageEnd != nullptr)
		*imageEnd = out.size();
	return out;
}

// A small executable-like container: code, data and a loader section.
inline std::vector<uint8_t> sample(size_t* imageEnd = nullptr)
{
	std::vector<Section> sections = {
	    {"code", 0, std::vector<uint8_t>(100, 0x60)},
	    {"", 1, std::vector<uint8_t>(37, 0xAB)},
	    {"loader", 4, std::vector<uint8_t>(53, 0x11)},
	};
	return build(sections, imageEnd);
}

} // namespace pef_image

#endif // STORAGE_TEST_PEF_IMAGE_H
