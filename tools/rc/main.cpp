// rc: the resource compiler.
//
//   rc [-o OUTPUT] DEFINITION         writes a resource file (OUTPUT, or the
//                                     definition's name with .rsrc)
//   rc --attach EXECUTABLE DEFINITION attaches the resources to an ELF file,
//                                     after its image, replacing any block
//                                     already there
//
// Exit status: 0 done, 1 the definition or a file is at fault, 2 usage.

#include "Definition.h"

#include "storage/private/ResourceFormat.h"
#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;

namespace {

void usage()
{
	fprintf(stderr, "usage: rc [-o OUTPUT] DEFINITION\n"
	                "       rc --attach EXECUTABLE DEFINITION\n");
}

std::string status_text(status_t status)
{
	char text[16];
	snprintf(text, sizeof(text), "0x%08x", (unsigned)status);
	return text;
}

int write_resource_file(const std::string& output, const std::vector<RF::ResourceItem>& items)
{
	std::vector<uint8> bytes;
	status_t status = RF::build_resource_file(items, &bytes);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: the resources are too large (%s)\n", output.c_str(),
		        status_text(status).c_str());
		return 1;
	}
	status = BPrivate::write_file_atomically(output, bytes.data(), bytes.size(), 0644);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: cannot write (%s)\n", output.c_str(), status_text(status).c_str());
		return 1;
	}
	return 0;
}

int attach(const std::string& executable, const std::vector<RF::ResourceItem>& items)
{
	const int fd = open(executable.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		fprintf(stderr, "rc: %s: %s\n", executable.c_str(), strerror(errno));
		return 1;
	}
	RF::FdSource source(fd);
	RF::Location location;
	std::string why;
	status_t status = source.InitCheck();
	if (status == B_OK)
		status = RF::locate_block(source, &location, &why);
	if (status == B_OK && location.container != RF::kElfFile) {
		why = "not an ELF file";
		status = B_BAD_TYPE;
	}
	struct stat st;
	if (status == B_OK && fstat(fd, &st) != 0) {
		why = strerror(errno);
		status = B_FILE_ERROR;
	}

	// The new file: the image as it is, zeros up to the block's place, the
	// block. It replaces the old one in one rename, so a running copy of the
	// program and a failed write both leave the old file whole.
	std::vector<uint8> bytes;
	std::vector<uint8> block;
	if (status == B_OK) {
		status = RF::build_block(items, &block);
		if (status != B_OK)
			why = "the resources are too large";
	}
	if (status == B_OK) {
		bytes.assign(location.blockOffset, 0);
		if (!source.ReadAt(0, bytes.data(), location.imageEnd)) {
			why = "cannot read the ELF image";
			status = B_IO_ERROR;
		}
	}
	close(fd);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: %s\n", executable.c_str(), why.c_str());
		return 1;
	}
	bytes.insert(bytes.end(), block.begin(), block.end());
	status =
	    BPrivate::write_file_atomically(executable, bytes.data(), bytes.size(), st.st_mode & 07777);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: cannot write (%s)\n", executable.c_str(),
		        status_text(status).c_str());
		return 1;
	}
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	std::string output;
	std::string executable;
	std::string definition;
	for (int i = 1; i < argc; i++) {
		const std::string arg = argv[i];
		if (arg == "-o" && i + 1 < argc)
			output = argv[++i];
		else if (arg == "--attach" && i + 1 < argc)
			executable = argv[++i];
		else if (arg == "-h" || arg == "--help") {
			usage();
			return 0;
		} else if (!arg.empty() && arg[0] == '-') {
			fprintf(stderr, "rc: unknown option %s\n", arg.c_str());
			usage();
			return 2;
		} else if (definition.empty())
			definition = arg;
		else {
			usage();
			return 2;
		}
	}
	if (definition.empty() || (!output.empty() && !executable.empty())) {
		usage();
		return 2;
	}

	std::vector<RF::ResourceItem> items;
	std::string error;
	if (!rc::read_definition(definition, &items, &error)) {
		fprintf(stderr, "rc: %s\n", error.c_str());
		return 1;
	}
	if (!executable.empty())
		return attach(executable, items);
	if (output.empty()) {
		output = definition;
		const size_t dot = output.rfind('.');
		const size_t slash = output.rfind('/');
		if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
			output.erase(dot);
		output += ".rsrc";
	}
	return write_resource_file(output, items);
}
