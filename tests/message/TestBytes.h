/*
 * Turns messages, hex text, plain text and files into one byte vector type, so tests can compare
 * expected and actual content with a plain equality check. Expected bytes are written as spaced
 * hex, actual ones come from flattening, and the dump makes a mismatch readable. Failures while
 * flattening give an empty vector, which no real message produces.
 */
#ifndef KESTO_TEST_BYTES_H
#define KESTO_TEST_BYTES_H

#include <Message.h>

#include <stdio.h>
#include <string.h>

#include <cctype>
#include <string>
#include <vector>

typedef std::vector<uint8> Bytes;

// "31 42 4f 46 ..." as bytes; anything that is not a hex digit separates.
inline Bytes hex_bytes(const char* text)
{
	Bytes out;
	int nibbles = 0;
	unsigned value = 0;
	for (const char* p = text; *p != '\0'; p++) {
		if (!isxdigit((unsigned char)*p)) {
			if (nibbles != 0) {
				out.push_back((uint8)value);
				nibbles = 0;
				value = 0;
			}
			continue;
		}
		value = value * 16 + (isdigit((unsigned char)*p) ? *p - '0' : (tolower(*p) - 'a' + 10));
		if (++nibbles == 2) {
			out.push_back((uint8)value);
			nibbles = 0;
			value = 0;
		}
	}
	// A lone digit at the end still counts as a byte, as it does before a separator: "7" gives 07.
	if (nibbles != 0)
		out.push_back((uint8)value);
	return out;
}

inline Bytes append(Bytes a, const Bytes& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

inline Bytes text_bytes(const char* text)
{
	// The terminating zero is left out.
	return Bytes(text, text + strlen(text));
}

inline Bytes flatten(const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return Bytes();
	Bytes out((size_t)size);
	if (message.Flatten((char*)out.data(), size) != B_OK)
		return Bytes();
	return out;
}

inline std::string hex_dump(const Bytes& bytes)
{
	std::string out;
	// Room for two hex digits, the separator and the terminating zero.
	char buffer[4];
	for (size_t i = 0; i < bytes.size(); i++) {
		snprintf(buffer, sizeof(buffer), "%02x%s", bytes[i], (i % 16 == 15) ? "\n" : " ");
		out += buffer;
	}
	return out;
}

inline bool read_file(const std::string& path, Bytes* out)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == NULL)
		return false;
	out->clear();
	uint8 buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
		out->insert(out->end(), buffer, buffer + n);
	fclose(file);
	return true;
}

inline std::string sample_path(const char* name)
{
	return std::string(KESTO_SAMPLES_DIR) + "/messages/" + name;
}

// A macro because GTEST_SKIP() returns from the function it stands in, which has to be the test
// itself.
#define LOAD_SAMPLE_OR_SKIP(name, bytes)                                                           \
	do {                                                                                           \
		if (!read_file(sample_path(name), &(bytes)))                                               \
			GTEST_SKIP() << "sample " << sample_path(name) << " not found";                        \
	} while (0)

#endif // KESTO_TEST_BYTES_H
