#ifndef _RC_RDEF_LEXER_H
#define _RC_RDEF_LEXER_H

#include <SupportDefs.h>

#include <functional>
#include <string>
#include <vector>

// The tokens of a resource definition (an .rdef file), with #include
// followed while reading.
namespace rdef {

struct Position {
	std::string file;
	int line = 0;
	int column = 0;
};

// Stops compilation: what is wrong and where.
struct CompileError {
	Position where;
	std::string message;
};

[[noreturn]] void fail(const Position& where, const std::string& message);

// Text from the input, quoted for an error message: bytes that are not
// printable ASCII are written as \xHH, so a binary file cannot reach the
// terminal raw.
std::string quoted(const std::string& text);

enum class TokenKind {
	kEnd,
	kIdentifier, // names and keywords
	kInteger,    // also 'ABCD'
	kFloat,
	kString, // the bytes, with the NUL that ends every string
	kRaw,    // $"..."
	kTypeCode,
	kPunctuation, // one character
};

struct Token {
	TokenKind kind = TokenKind::kEnd;
	std::string text;   // identifier, string or raw bytes, punctuation
	uint64 integer = 0; // kInteger, kTypeCode
	double real = 0;    // kFloat
	// A literal that no 64-bit integer (kInteger) or double (kFloat) holds.
	bool outOfRange = false;
	Position where;

	bool Is(char punctuation) const
	{
		return kind == TokenKind::kPunctuation && text[0] == punctuation;
	}
	bool IsWord(const char* word) const { return kind == TokenKind::kIdentifier && text == word; }
};

// Finds and reads a file named by #include or import: the path as written
// when absolute, else the first match in the folders given. false (and why)
// when there is none.
using FileReader =
    std::function<bool(const std::string& name, const std::vector<std::string>& folders,
                       std::string* path, std::string* contents, std::string* why)>;

class RdefLexer {
public:
	RdefLexer(const std::vector<std::string>& includeFolders, FileReader reader);

	// The input file, read from its first byte.
	void Open(const std::string& path, const std::string& text);
	Token Next();

	// Where import and #include look for a file named in the file being
	// read now: its folder, the input file's folder, then the -I folders.
	std::vector<std::string> SearchFolders() const;
	const FileReader& Reader() const { return fReader; }

private:
	struct Source {
		std::string path;
		std::string folder;
		std::string text;
		size_t at = 0;
		int line = 1;
		int column = 1;
	};

	Source& Current() { return fSources.back(); }
	int Peek(size_t ahead = 0) const;
	void Advance(size_t count = 1);
	Position Here() const;
	bool SkipBlanksAndComments();
	void Include(const Position& where);
	void Number(Token* token);
	void Quoted(Token* token);
	void RawData(Token* token);
	void TypeCode(Token* token);
	void Escape(std::string* out, const Position& start);
	bool JoinsNext(char opener, size_t openerLength);

	std::vector<std::string> fIncludeFolders;
	FileReader fReader;
	std::vector<Source> fSources;
};

} // namespace rdef

#endif // _RC_RDEF_LEXER_H
