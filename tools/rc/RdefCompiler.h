#ifndef _RC_RDEF_COMPILER_H
#define _RC_RDEF_COMPILER_H

#include "RdefLexer.h"

#include "storage/private/ResourceFormat.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Compiles the platform's resource definition language (.rdef): enums,
// type definitions and resource statements, with messages and archives
// flattened by the layer's BMessage.
namespace rdef {

struct Options {
	// Searched for #include and import after the including file's folder and
	// the input file's.
	std::vector<std::string> includeFolders;
	// A resource whose id is an enum symbol is named after the symbol.
	bool autoNames = false;
	// A second resource of a type and id replaces the first.
	bool merge = false;
	// No value, and no sum of all resources, may be larger.
	size_t maxBytes = 256 * 1024 * 1024;
	// Reads included and imported files; empty: the real file system
	// (regular files only).
	FileReader reader;
};

// Reads a regular file whole, of at most the largest size a value may have:
// false, with why, for anything else.
bool read_regular_file(const std::string& path, std::string* contents, std::string* why);

// The real file system's FileReader.
bool find_and_read(const std::string& name, const std::vector<std::string>& folders,
                   std::string* path, std::string* contents, std::string* why);

class RdefCompiler {
public:
	explicit RdefCompiler(const Options& options);
	~RdefCompiler();

	// Compiles one input file's text, adding its resources to those of the
	// files before it (enums and types are forgotten between files). On
	// failure *error is "file:line:column: what is wrong" and nothing of the
	// file is kept.
	bool Compile(const std::string& path, const std::string& text, std::string* error);

	const std::vector<BPrivate::ResourceFormat::ResourceItem>& Items() const { return fItems; }

private:
	class Parser;

	Options fOptions;
	std::vector<BPrivate::ResourceFormat::ResourceItem> fItems;
};

} // namespace rdef

#endif // _RC_RDEF_COMPILER_H
