#ifndef _FONT_FILE_CACHE_H
#define _FONT_FILE_CACHE_H

#include <map>
#include <string>

namespace BPrivate {

// The face files that fontconfig matched for (family, style) names, kept in
// the runtime folder between runs, so that a program that draws only the
// standard fonts need not load fontconfig's configuration at every start.
// The cache is keyed on the state of fontconfig's configuration, caches and
// font folders (what it looks at itself); any change there, or a file that
// is gone, and the cache is not used.
class FontFileCache {
public:
	FontFileCache();

	// The file for "family\nstyle", when the cache has one that still exists.
	bool Find(const std::string& key, std::string* file);
	// Adds (or replaces) an entry and writes the cache.
	void Store(const std::string& key, const std::string& file);

private:
	void _Load();

	std::string fPath;
	std::string fState;
	bool fLoaded = false;
	std::map<std::string, std::string> fFiles;
};

} // namespace BPrivate

#endif // _FONT_FILE_CACHE_H
