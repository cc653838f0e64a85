// msgdump: prints flattened messages ('FOB1', either byte order) readably.
//
//   msgdump [-o OFFSET] [-s] [-q] FILE...
//
// By default a file holds one or more messages back to back from OFFSET
// (0 unless given) to its end; anything else is an error. With -s the file
// is searched instead, and every message found at any offset is printed (a
// resource file, a capture with its own framing). -q checks without printing.
// Exit status: 0 when every file was read, 1 when one was not, 2 for usage.

#include <Message.h>

#include "CommandLine.h"
#include "InputFile.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/private/MessageFormat.h"
#include "app/private/MessagePrivate.h"

namespace {

namespace Format = BPrivate::MessageFormat;

// No file we read is larger than this.
const size_t kMaxFileSize = 256 * 1024 * 1024;

struct Options {
	size_t offset = 0;
	bool scan = false;
	bool quiet = false;
};

const char* describe(status_t status)
{
	switch (status) {
	case B_NOT_A_MESSAGE:
		return "not a flattened message (no 'FOB1' magic)";
	case B_BAD_DATA:
		return "damaged message (truncated, inconsistent or wrong checksum)";
	case B_NO_MEMORY:
		return "out of memory";
	case B_BAD_VALUE:
		return "bad argument";
	default:
		return "error";
	}
}

bool read_file(const char* path, std::vector<uint8>* out, std::string* error)
{
	return kesto::read_input_file(path, kMaxFileSize, out, error);
}

void print_one(const BMessage& message, size_t offset, size_t size, bool swapped, const Options& o)
{
	if (o.quiet)
		return;
	printf("# message at offset %zu, %zu bytes%s\n", offset, size,
	       swapped ? ", big-endian (shown converted)" : "");
	BPrivate::print_message(message, stdout, 0);
}

// Messages back to back from the offset to the end.
bool dump_sequence(const char* path, const std::vector<uint8>& data, const Options& o)
{
	size_t pos = o.offset;
	int count = 0;
	while (pos < data.size()) {
		BMessage message;
		ssize_t used = 0;
		bool swapped = false;
		size_t claimed = 0;
		if (Format::peek_header(data.data() + pos, data.size() - pos, &claimed, &swapped) == B_OK &&
		    claimed > data.size() - pos) {
			fprintf(
			    stderr,
			    "msgdump: %s: offset %zu: truncated: the header gives %zu bytes, %zu are left\n",
			    path, pos, claimed, data.size() - pos);
			return false;
		}
		status_t status = BMessage::Private(message).Unflatten((const char*)data.data() + pos,
		                                                       (ssize_t)(data.size() - pos), &used);
		if (status != B_OK) {
			fprintf(stderr, "msgdump: %s: offset %zu: %s (0x%08x)\n", path, pos, describe(status),
			        (unsigned)status);
			return false;
		}
		print_one(message, pos, (size_t)used, swapped, o);
		pos += (size_t)used;
		count++;
	}
	if (count == 0) {
		fprintf(stderr, "msgdump: %s: no message at offset %zu (the file has %zu bytes)\n", path,
		        o.offset, data.size());
		return false;
	}
	return true;
}

// Every message found anywhere from the offset on; nested ones are part of
// the message that holds them and are not reported again.
bool dump_scan(const char* path, const std::vector<uint8>& data, const Options& o)
{
	size_t pos = o.offset;
	int count = 0;
	while (pos + Format::kMinFlatSize <= data.size()) {
		uint32 magic;
		memcpy(&magic, data.data() + pos, 4);
		if (magic == Format::kMagic || magic == Format::kSwappedMagic) {
			BMessage message;
			ssize_t used = 0;
			if (BMessage::Private(message).Unflatten((const char*)data.data() + pos,
			                                         (ssize_t)(data.size() - pos), &used) == B_OK) {
				print_one(message, pos, (size_t)used, magic == Format::kSwappedMagic, o);
				pos += (size_t)used;
				count++;
				continue;
			}
		}
		pos++;
	}
	if (count == 0) {
		fprintf(stderr, "msgdump: %s: no readable message found\n", path);
		return false;
	}
	return true;
}

void usage(FILE* out)
{
	fprintf(out, "usage: msgdump [-o OFFSET] [-s] [-q] FILE...\n"
	             "       msgdump --help | --version\n"
	             "msgdump prints the flattened messages a file holds (a shelf file, a\n"
	             "replicant archive, a capture), field by field, in either byte order.\n"
	             "  -o OFFSET  start reading at this byte offset (decimal or 0x hex)\n"
	             "  -s         search the file for messages at any offset\n"
	             "  -q         check only, print nothing but errors\n"
	             "  --help     print this and exit\n"
	             "  --version  print the version and exit\n"
	             "Exit status: 0 every file was read, 1 one was not, 2 usage.\n");
}

} // namespace

int main(int argc, char** argv)
{
	Options options;
	std::vector<const char*> files;
	for (int i = 1; i < argc; i++) {
		const char* arg = argv[i];
		const int status = kesto::standard_option(arg, "msgdump", usage);
		if (status >= 0)
			return status;
		if (strcmp(arg, "-o") == 0) {
			if (i + 1 >= argc) {
				usage(stderr);
				return 2;
			}
			char* end = NULL;
			errno = 0;
			unsigned long long value = strtoull(argv[++i], &end, 0);
			if (errno != 0 || end == argv[i] || *end != '\0' || argv[i][0] == '-') {
				fprintf(stderr, "msgdump: bad offset '%s'\n", argv[i]);
				return 2;
			}
			options.offset = (size_t)value;
		} else if (strcmp(arg, "-s") == 0)
			options.scan = true;
		else if (strcmp(arg, "-q") == 0)
			options.quiet = true;
		else if (arg[0] == '-' && arg[1] != '\0')
			return kesto::unknown_option(arg, "msgdump", usage);
		else
			files.push_back(arg);
	}
	if (files.empty()) {
		usage(stderr);
		return 2;
	}

	bool ok = true;
	for (const char* path : files) {
		std::vector<uint8> data;
		std::string error;
		if (!read_file(path, &data, &error)) {
			fprintf(stderr, "msgdump: %s: %s\n", path, error.c_str());
			ok = false;
			continue;
		}
		if (options.offset > data.size()) {
			fprintf(stderr, "msgdump: %s: offset %zu is past the end (%zu bytes)\n", path,
			        options.offset, data.size());
			ok = false;
			continue;
		}
		if (files.size() > 1 && !options.quiet)
			printf("## %s\n", path);
		if (!(options.scan ? dump_scan(path, data, options) : dump_sequence(path, data, options)))
			ok = false;
	}
	return ok ? 0 : 1;
}
