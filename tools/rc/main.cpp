// rc: the resource compiler. Compiles resource definitions in the platform's
// definition language into a resource file or onto an ELF executable, and
// writes a definition back from resources.
//
// Exit status: 0 done, 1 a definition or a file is at fault, 2 usage.

#include "InputFile.h"
#include "RdefCompiler.h"
#include "RdefDecompiler.h"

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

const char kUsage[] =
    "usage: rc [-o OUTPUT] [-I FOLDER]... [--auto-names] [-m] DEFINITION...\n"
    "       rc --attach EXECUTABLE [-I FOLDER]... [--auto-names] [-m] DEFINITION...\n"
    "       rc -d [-o OUTPUT] FILE\n"
    "Compiles resource definitions (.rdef) into one resource file, or attaches\n"
    "the resources to an ELF executable in a section of their own (.be.rsrc,\n"
    "which strip keeps), replacing any there.\n"
    "  -o OUTPUT          the file to write; by default the first definition's\n"
    "                     name with .rsrc, beside it (with -d: FILE's name with\n"
    "                     .rdef; -o - writes the definition to standard output)\n"
    "  -I FOLDER          look for #include and import files in FOLDER too\n"
    "                     (after the including file's folder and the input's)\n"
    "  --auto-names       a resource whose id is an enum symbol is named after it\n"
    "  -m, --merge        a resource given again replaces the earlier one\n"
    "                     (otherwise it is an error)\n"
    "  --attach EXECUTABLE  attach the resources to EXECUTABLE\n"
    "  -d, --decompile    write FILE's resources (a resource file of either byte\n"
    "                     order, an ELF or PEF file with resources, or a bare\n"
    "                     block) as a definition that\n"
    "                     compiles back to the same resources\n"
    "  -h, --help         print this and exit\n"
    "      --version      print the version and exit\n"
    "A DEFINITION of - is read from standard input (then -o is needed).\n";

std::string status_text(status_t status)
{
	char text[16];
	snprintf(text, sizeof(text), "0x%08x", (unsigned)status);
	return text;
}

// The atomic write makes its temporary file beside the target, so it wants
// the target's folder spelled out.
std::string with_folder(const std::string& path)
{
	return path.find('/') == std::string::npos ? "./" + path : path;
}

int write_output(const std::string& output, const void* bytes, size_t size, mode_t mode)
{
	struct stat st;
	if (stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
		fprintf(stderr, "rc: %s: is a folder\n", rdef::quoted(output).c_str());
		return 1;
	}
	const status_t status = BPrivate::write_file_atomically(with_folder(output), bytes, size, mode);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: cannot write (%s)\n", rdef::quoted(output).c_str(),
		        status_text(status).c_str());
		return 1;
	}
	return 0;
}

int write_resource_file(const std::string& output, const std::vector<RF::ResourceItem>& items)
{
	std::vector<uint8> bytes;
	status_t status = RF::build_resource_file(items, &bytes);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: the resources are too large (%s)\n", rdef::quoted(output).c_str(),
		        status_text(status).c_str());
		return 1;
	}
	return write_output(output, bytes.data(), bytes.size(), 0644);
}

int attach(const std::string& executable, const std::vector<RF::ResourceItem>& items)
{
	const std::string shown = rdef::quoted(executable);
	// Without waiting for a FIFO's writer; anything but a file is refused next.
	const int fd = open(executable.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0) {
		fprintf(stderr, "rc: %s: %s\n", shown.c_str(), strerror(errno));
		return 1;
	}
	RF::FdSource source(fd);
	RF::Location location;
	std::string why;
	status_t status = source.InitCheck();
	if (status != B_OK)
		kesto::check_input_file(fd, SIZE_MAX, &why);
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

	// The new file: the image with the block in its resource section (or,
	// for files that cannot have one, after it). It replaces the old one in
	// one rename, so a running copy of the program and a failed write both
	// leave the old file whole.
	std::vector<uint8> bytes;
	std::vector<uint8> block;
	if (status == B_OK) {
		status = RF::build_block(items, &block);
		if (status != B_OK)
			why = "the resources are too large";
	}
	if (status == B_OK)
		status = RF::build_elf_file(source, block, &bytes, &why);
	close(fd);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: %s\n", shown.c_str(), why.c_str());
		return 1;
	}
	return write_output(executable, bytes.data(), bytes.size(), st.st_mode & 07777);
}

bool read_input(const std::string& path, std::string* contents)
{
	std::string why;
	if (path == "-") {
		contents->clear();
		char buffer[65536];
		size_t got;
		const size_t limit = rdef::Options().maxBytes;
		while ((got = fread(buffer, 1, sizeof(buffer), stdin)) > 0) {
			if (got > limit - contents->size()) {
				fprintf(stderr, "rc: standard input: more than the %zu bytes it may be\n", limit);
				return false;
			}
			contents->append(buffer, got);
		}
		if (ferror(stdin)) {
			fprintf(stderr, "rc: standard input: cannot read\n");
			return false;
		}
		return true;
	}
	if (!rdef::read_regular_file(path, contents, &why)) {
		fprintf(stderr, "rc: %s: %s\n", rdef::quoted(path).c_str(), why.c_str());
		return false;
	}
	return true;
}

// The file beside path with the same name and another extension.
std::string derived_name(const std::string& path, const char* extension)
{
	const size_t slash = path.rfind('/');
	const size_t start = slash == std::string::npos ? 0 : slash + 1;
	std::string name = path;
	const size_t dot = name.rfind('.');
	if (dot != std::string::npos && dot > start)
		name.erase(dot);
	return name + extension;
}

int decompile(const std::string& input, std::string output)
{
	std::string contents;
	if (!read_input(input, &contents))
		return 1;
	RF::MemorySource source(contents.data(), contents.size());
	RF::Location location;
	std::vector<RF::ResourceItem> items;
	std::string why;
	const status_t status = RF::read_resources(source, &location, &items, &why);
	if (status != B_OK) {
		fprintf(stderr, "rc: %s: no resources can be read (%s%s%s)\n", rdef::quoted(input).c_str(),
		        status_text(status).c_str(), why.empty() ? "" : ": ", why.c_str());
		return 1;
	}
	const std::string text = rdef::decompile(items, input == "-" ? "standard input" : input,
	                                         location.hasBlock && location.bigEndian);
	if (output.empty())
		output = input == "-" ? "-" : derived_name(input, ".rdef");
	if (output == "-") {
		if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
			fprintf(stderr, "rc: standard output: cannot write\n");
			return 1;
		}
		return 0;
	}
	return write_output(output, text.data(), text.size(), 0644);
}

int usage_error(const char* message, const std::string& argument = std::string())
{
	if (message != NULL)
		fprintf(stderr, "rc: %s%s\n", message, rdef::quoted(argument).c_str());
	fputs(kUsage, stderr);
	return 2;
}

} // namespace

int main(int argc, char** argv)
{
	std::string output;
	std::string executable;
	bool decompiling = false;
	rdef::Options options;
	std::vector<std::string> inputs;
	bool optionsEnd = false;
	for (int i = 1; i < argc; i++) {
		const std::string arg = argv[i];
		const bool hasValue = i + 1 < argc;
		if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-')
			inputs.push_back(arg);
		else if (arg == "--")
			optionsEnd = true;
		else if (arg == "-h" || arg == "--help") {
			fputs(kUsage, stdout);
			return 0;
		} else if (arg == "--version") {
			printf("rc %s\n", KESTO_VERSION);
			return 0;
		} else if ((arg == "-o" || arg == "--output") && hasValue)
			output = argv[++i];
		else if (arg == "-I" && hasValue)
			options.includeFolders.push_back(argv[++i]);
		else if (arg.compare(0, 2, "-I") == 0 && arg.size() > 2)
			options.includeFolders.push_back(arg.substr(2));
		else if (arg == "--attach" && hasValue)
			executable = argv[++i];
		else if (arg == "-d" || arg == "--decompile")
			decompiling = true;
		else if (arg == "--auto-names")
			options.autoNames = true;
		else if (arg == "-m" || arg == "--merge")
			options.merge = true;
		else if (arg == "-o" || arg == "--output" || arg == "-I" || arg == "--attach")
			return usage_error("a value is missing after ", arg);
		else
			return usage_error("unknown option ", arg);
	}
	if (inputs.empty())
		return usage_error("no input given");
	if (!output.empty() && !executable.empty())
		return usage_error("-o and --attach cannot be used together");
	if (decompiling) {
		if (inputs.size() != 1 || !executable.empty())
			return usage_error("-d takes one file (and no --attach)");
		return decompile(inputs[0], output);
	}
	if (executable.empty() && output.empty()) {
		if (inputs[0] == "-")
			return usage_error("a definition read from standard input needs -o");
		output = derived_name(inputs[0], ".rsrc");
	}

	rdef::RdefCompiler compiler(options);
	for (const std::string& input : inputs) {
		std::string text;
		if (!read_input(input, &text))
			return 1;
		std::string error;
		if (!compiler.Compile(input == "-" ? "<stdin>" : input, text, &error)) {
			fprintf(stderr, "rc: %s\n", error.c_str());
			return 1;
		}
	}
	if (!executable.empty())
		return attach(executable, compiler.Items());
	return write_resource_file(output, compiler.Items());
}
