// The resource definition language: small definitions and the exact bytes
// each gives, the errors with their positions, the real definition files of
// the platform's ecosystem, and the way back (decompiling) over real
// resource files.

#include <gtest/gtest.h>

#include "RdefCompiler.h"
#include "RdefDecompiler.h"
#include "ToolsTestSupport.h"

#include <dirent.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <set>

namespace RF = BPrivate::ResourceFormat;
using namespace tools_test;

namespace {

typedef std::vector<uint8> Bytes;

Bytes hex(const char* text)
{
	Bytes bytes;
	for (const char* c = text; c[0] != '\0';) {
		if (*c == ' ') {
			c++;
			continue;
		}
		bytes.push_back((uint8)strtoul(std::string(c, 2).c_str(), NULL, 16));
		c += 2;
	}
	return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

Bytes zeros(size_t count)
{
	return Bytes(count, 0);
}

Bytes text(const char* string)
{
	return Bytes(string, string + strlen(string) + 1);
}

struct Compiled {
	bool ok = false;
	std::string error;
	std::vector<RF::ResourceItem> items;
};

Compiled compile(const std::string& source, const rdef::Options& options = rdef::Options(),
                 const std::string& path = "test.rdef")
{
	rdef::RdefCompiler compiler(options);
	Compiled result;
	result.ok = compiler.Compile(path, source, &result.error);
	result.items = compiler.Items();
	return result;
}

struct Resource {
	type_code type;
	int32 id;
	std::string name;
	Bytes data;
};

std::string describe(const RF::ResourceItem& item)
{
	char code[5] = {(char)(item.type >> 24), (char)(item.type >> 16), (char)(item.type >> 8),
	                (char)item.type, 0};
	std::string out = std::string(code) + " " + std::to_string(item.id) + " \"" + item.name + "\"";
	char byte[4];
	for (uint8 b : item.data) {
		snprintf(byte, sizeof(byte), " %02X", b);
		out += byte;
	}
	return out;
}

void expect_resources(const Compiled& compiled, const std::vector<Resource>& expected,
                      const std::string& source)
{
	ASSERT_TRUE(compiled.ok) << source << "\n" << compiled.error;
	ASSERT_EQ(compiled.items.size(), expected.size()) << source;
	for (size_t i = 0; i < expected.size(); i++) {
		RF::ResourceItem want;
		want.type = expected[i].type;
		want.id = expected[i].id;
		want.name = expected[i].name;
		want.data = expected[i].data;
		EXPECT_EQ(describe(compiled.items[i]), describe(want)) << source;
	}
}

// Decompiles the items and compiles the text again: the same items.
void expect_round_trip(const std::vector<RF::ResourceItem>& items, const std::string& what)
{
	const std::string text = rdef::decompile(items, what);
	const Compiled again = compile(text);
	ASSERT_TRUE(again.ok) << what << ": " << again.error << "\n" << text;
	ASSERT_EQ(again.items.size(), items.size()) << what << "\n" << text;
	for (size_t i = 0; i < items.size(); i++)
		EXPECT_EQ(describe(again.items[i]), describe(items[i])) << what << "\n" << text;
}

struct Case {
	const char* source;
	std::vector<Resource> resources;
};

} // namespace

// #pragma mark - Bytes

TEST(RdefBytes, EachDefinitionGivesItsExactResources)
{
	const Bytes appVersion =
	    hex("01000000 02000000 03000000 02000000 04000000") + text("Kv") + zeros(61) + zeros(256);
	const Case kCases[] = {
	    // The worked examples.
	    {"resource app_signature \"application/x-vnd.me-demo\";\n"
	     "resource app_flags B_SINGLE_LAUNCH | B_BACKGROUND_APP;",
	     {{'MIMS', 1, "BEOS:APP_SIG", text("application/x-vnd.me-demo")},
	      {'APPF', 1, "BEOS:APP_FLAGS", hex("04000000")}}},
	    {"enum { R_Hello = 10, R_World };\n"
	     "resource(R_World, \"greeting\") \"hi\\n\";\n"
	     "resource() (int16) -2;\n"
	     "resource #'dude' array { (uint8) 1, \"ab\", $\"FF\" };\n"
	     "resource(3) rgb_color { 255, 128, 0 };",
	     {{'CSTR', 11, "greeting", hex("68690A00")},
	      {'SHRT', 1, "", hex("FEFF")},
	      {'dude', 1, "", hex("01616200FF")},
	      {'RGBC', 3, "", hex("FF8000FF")}}},
	    {"resource app_version {\n"
	     "\tmajor = 1, middle = 2, minor = 3, variety = B_APPV_BETA, internal = 4,\n"
	     "\tshort_info = \"Kv\"\n"
	     "};\n"
	     "resource(5) message('abcd') { \"n\" = 1 };",
	     {{'APPV', 1, "BEOS:APP_VERSION", appVersion},
	      {'MSGG', 5, "",
	       hex("31424F46 62626386 22000000 64636261 01"
	           "0B 474E4F4C 08 01 6E 04000000 01000000 00")}}},
	    // Integer literals: the longest form wins, ties to the earlier.
	    {"resource(1) 010; resource(2) 08; resource(3) 0x1F; resource(4) 0b101;"
	     "resource(5) 'ABCD'; resource(6) (int64) 18446744073709551615; resource(7) 0;",
	     {{'LONG', 1, "", hex("08000000")},
	      {'LONG', 2, "", hex("08000000")},
	      {'LONG', 3, "", hex("1F000000")},
	      {'LONG', 4, "", hex("05000000")},
	      {'LONG', 5, "", hex("44434241")},
	      {'LLNG', 6, "", hex("FFFFFFFFFFFFFFFF")},
	      {'LONG', 7, "", hex("00000000")}}},
	    // Strings: escapes, the added NUL, joining across blanks.
	    {"resource(1) \"abc\"; resource(2) \"\"; resource(3) \"a\\0b\";"
	     "resource(4) \"\\012\\01\"; resource(5) \"\\x41\\0x42\\P\\\"\";"
	     "resource(6) \"AA\"\n   \"BB\"; resource(7) \"\\101\\t\";",
	     {{'CSTR', 1, "", text("abc")},
	      {'CSTR', 2, "", hex("00")},
	      {'CSTR', 3, "", hex("61006200")},
	      {'CSTR', 4, "", hex("0A003100")},
	      {'CSTR', 5, "", hex("41425022 00")},
	      {'CSTR', 6, "", text("AABB")},
	      {'CSTR', 7, "", hex("410900")}}},
	    // Raw data and arrays.
	    {"resource(1) $\"\"; resource(2) $\"AA\" $\"bb\"; resource(3) array { \"AA\", \"BB\" };"
	     "resource(4) array { \"AA\" \"BB\" }; resource(5) array { 1234, (int16) 1 };"
	     "resource(6) array; resource(7) array { array { $\"01\" }, message };",
	     {{'RAWT', 1, "", {}},
	      {'RAWT', 2, "", hex("AABB")},
	      {'RAWT', 3, "", hex("414100 424200")},
	      {'RAWT', 4, "", hex("41414242 00")},
	      {'RAWT', 5, "", hex("D2040000 0100")},
	      {'RAWT', 6, "", {}},
	      {'RAWT', 7, "", hex("01 31424F46 01000012 12000000 00000000 01 00")}}},
	    // Casts: literals keep their full value up to the cast.
	    {"resource(1) (uint8) 257; resource(2) (int8) -1; resource(3) (int64) 0x123456789;"
	     "resource(4) (int64)(0x123456789); resource(5) (raw) 123; resource(6) (raw)(1+2);"
	     "resource(7) (int32)((int8) -1); resource(8) (double) 3; resource(9) (float) ((int8) -2);"
	     "resource(10) (raw) 1.5; resource(11) 1.5; resource(12) (uint64) ((uint8) 255);",
	     {{'UBYT', 1, "", hex("01")},
	      {'BYTE', 2, "", hex("FF")},
	      {'LLNG', 3, "", hex("8967452301000000")},
	      {'LLNG', 4, "", hex("8967452300000000")},
	      {'RAWT', 5, "", hex("7B00000000000000")},
	      {'RAWT', 6, "", hex("03000000")},
	      {'LONG', 7, "", hex("FFFFFFFF")},
	      {'DBLE', 8, "", hex("0000000000000840")},
	      {'FLOT', 9, "", hex("000000C0")},
	      {'RAWT', 10, "", hex("000000000000F83F")},
	      {'FLOT', 11, "", hex("0000C03F")},
	      {'ULLG', 12, "", hex("FF00000000000000")}}},
	    // Expressions: 32-bit, the usual precedence, division toward zero.
	    {"resource(1) 10 + 5 * 3; resource(2) (10 + 5) * 3; resource(3) -7 / 2;"
	     "resource(4) -7 % 2; resource(5) ~0x01; resource(6) 0x3F1 & ~1 | 0x10000 ^ 1;"
	     "resource(7) 0x7FFFFFFF + 1; resource(8) (int8) 100 + (int8) 257;",
	     {{'LONG', 1, "", hex("19000000")},
	      {'LONG', 2, "", hex("2D000000")},
	      {'LONG', 3, "", hex("FDFFFFFF")},
	      {'LONG', 4, "", hex("FFFFFFFF")},
	      {'LONG', 5, "", hex("FEFFFFFF")},
	      {'LONG', 6, "", hex("F1030100")},
	      {'LONG', 7, "", hex("00000080")},
	      {'LONG', 8, "", hex("65000000")}}},
	    // User types: filling by name and in order, defaults, sizes.
	    {"type v { int32 x, int32 y, int32 z, int32 w = 4 };\n"
	     "resource v { 1, 3, x = 2 };\n"
	     "type #'CSTR' s2 { string s[2] = \"hello\" };\n"
	     "resource s2;\n"
	     "type(7, \"seven\") #'sevn' t { int32 i[1] = 1026, int16 j };\n"
	     "resource t;\n"
	     "resource(8) t { j = 5 };\n"
	     "type #'pair' pair { t a, rect r };\n"
	     "resource(9) pair { r = rect { 1, 2, 3, 4 } };\n"
	     "type #'LONG' my_int { int32 x = 10 };\n"
	     "resource(10) my_int + 10;",
	     {{'RAWT', 1, "", hex("02000000 03000000 00000000 04000000")},
	      {'CSTR', 1, "", hex("6800")},
	      {'sevn', 7, "seven", hex("02 0000")},
	      {'sevn', 8, "seven", hex("02 0500")},
	      {'pair', 9, "", hex("020000 0000803F 00000040 00004040 00008040")},
	      {'LONG', 10, "", hex("14000000")}}},
	    // Built-in structured types: their codes, ids, names and sizes.
	    {"resource large_icon array { $\"01\" };\n"
	     "resource mini_icon $\"0203\";\n"
	     "resource vector_icon $\"6E636966\";\n"
	     "resource file_types message { \"types\" = \"text/plain\" };\n"
	     "resource app_name_catalog_entry \"x\";\n"
	     "resource(2) point { 1, -1 };\n"
	     "resource(3) rect { right = 15, bottom = 15 };",
	     {{'ICON', 101, "BEOS:L:STD_ICON", hex("01") + zeros(1023)},
	      {'MICN', 101, "BEOS:M:STD_ICON", hex("0203") + zeros(254)},
	      {'VICN', 101, "BEOS:ICON", hex("6E636966")},
	      {'MSGG', 1, "BEOS:FILE_TYPES",
	       hex("31424F46 0100002E 2E000000 00000000 01"
	           "0B 52545343 10 05 7479706573 0B000000 746578742F706C61696E00 00 00")},
	      {'CSTR', 1, "SYS:NAME", text("x")},
	      {'BPNT', 2, "", hex("0000803F 000080BF")},
	      {'RECT', 3, "", hex("00000000 00000000 00007041 00007041")}}},
	    // A type code changes the label only; ids and names follow the data.
	    {"resource #'ICON' array { $\"01\" };\n"
	     "resource(\"named\") 1;\n"
	     "resource(0x100000002) 2;\n"
	     "resource(-3, \"a\\0b\") #200 3;\n"
	     "resource(4) (#'CODE') 4;\n"
	     "resource(5) #0xC8 5;",
	     {{'ICON', 1, "", hex("01")},
	      {'LONG', 1, "named", hex("01000000")},
	      {'LONG', 2, "", hex("02000000")},
	      {200, -3, "a", hex("03000000")},
	      {'CODE', 4, "", hex("04000000")},
	      {200, 5, "", hex("05000000")}}},
	    // Messages: every item variable-size; archives end with "class".
	    {"resource(1) message { \"a\" = (int8) 1, \"a\" = (int8) 2 };\n"
	     "resource(2) message(-1);\n"
	     "resource(3) #'BBMP' archive(\"app/x\", 'what') C { #'code' int16 \"\" = 7 };",
	     {{'MSGG', 1, "",
	       hex("31424F46 0100002B 2B000000 00000000 01"
	           "03 45545942 02 10 01 61 01000000 01000000 01000000 02000000 00")},
	      {'MSGG', 2, "", hex("31424F46 00000012 12000000 FFFFFFFF 01 00")},
	      {'BBMP', 3, "",
	       hex("31424F46 786861C6 52000000 74616877 01"
	           "0B 65646F63 08 00 02000000 07000000"
	           "0B 52545343 08 05 636C617373 02000000 43000000"
	           "0B 52545343 10 06 6164645F6F6E 06000000 6170702F7800 000000000000 00")}}},
	    // Comments, blanks and an empty script.
	    {"// nothing\n/* a /* b */ resource(1) /**/ 1; \f\r\t", {{'LONG', 1, "", hex("01000000")}}},
	    {"", {}},
	    {"enum { };", {}},
	};
	for (const Case& c : kCases) {
		const Compiled compiled = compile(c.source);
		expect_resources(compiled, c.resources, c.source);
		if (compiled.ok)
			expect_round_trip(compiled.items, c.source);
	}
}

TEST(RdefBytes, EnumSymbolsNameTheirResourcesWhenAutoNamesAreOn)
{
	const char* source = "enum { A, B = 5, C, D = 'abcd' };\n"
	                     "resource(A) 1; resource(C) 2; resource(C, \"given\") (int8) 3;"
	                     "resource(D) 4;";
	expect_resources(compile(source),
	                 {{'LONG', 0, "", hex("01000000")},
	                  {'LONG', 6, "", hex("02000000")},
	                  {'BYTE', 6, "given", hex("03")},
	                  {'LONG', 'abcd', "", hex("04000000")}},
	                 source);
	rdef::Options options;
	options.autoNames = true;
	expect_resources(compile(source, options),
	                 {{'LONG', 0, "A", hex("01000000")},
	                  {'LONG', 6, "C", hex("02000000")},
	                  {'BYTE', 6, "given", hex("03")},
	                  {'LONG', 'abcd', "D", hex("04000000")}},
	                 source);
}

// #pragma mark - Errors

TEST(RdefErrors, EachFaultStopsWithItsPlaceAndReason)
{
	struct Fault {
		const char* source;
		const char* where; // line:column
		const char* reason;
	};
	const Fault kFaults[] = {
	    {"resource (int8) 5;", "1:11", "unknown symbol 'int8'"},
	    {"resource (#'CSTR') \"x\";", "1:11", "syntax error"},
	    {"resource() (B_BACKGROUND_APP) 1;", "1:13", "unknown type 'B_BACKGROUND_APP'"},
	    {"resource B_LAUNCH_MASK;", "1:10", "unknown define 'B_LAUNCH_MASK'"},
	    {"resource 1", "1:11", "expected ';' after the resource, found the end of the file"},
	    {"\n  /* open", "2:3", "comment not terminated"},
	    {"resource \"abc\n\";", "1:10", "string not terminated"},
	    {"resource $\"0\";", "1:10", "even number of hex digits"},
	    {"resource $\"0G\";", "1:13", "not a hex digit"},
	    {"resource 'ABC';", "1:10", "exactly four characters"},
	    {"resource 1;\nresource 2;", "2:1", "duplicate resource 'LONG' 1"},
	    {"resource array { 1, };", "1:21", "syntax error"},
	    {"resource 10 / (1 - 1);", "1:13", "division by zero"},
	    {"resource 1 % 0;", "1:12", "division by zero"},
	    {"type t { int8 a[0] };", "1:17", "[0]"},
	    {"type t { int8 a };\ntype t { int8 b };", "2:6", "duplicate type 't'"},
	    {"type int8 { int8 x };", "1:6", "duplicate type 'int8'"},
	    {"type t { };", "1:10", "syntax error"},
	    {"enum { A, A };", "1:11", "duplicate symbol 'A'"},
	    {"resource import \"not-there\";", "1:17", "not found"},
	    {"resource message { \"a\" = 1, \"a\" = \"x\" };", "1:29", "type conflict in field \"a\""},
	    {"resource message { a = 1 };", "1:20", "unknown type 'a'"},
	    {"resource() (int8) \"x\";", "1:12", "cannot cast string to int8"},
	    {"resource() (int8) 1.5;", "1:12", "cannot cast"},
	    {"resource() (string) 1;", "1:12", "cannot cast"},
	    {"resource 1.5 + 1;", "1:14", "cannot cast"},
	    {"resource rect { 1, 2, 3, 4, 5 };", "1:29", "too many fields"},
	    {"resource rect { middle = 1 };", "1:17", "unknown field 'middle'"},
	    {"resource - -1;", "1:12", "syntax error"},
	    {"resource + 1;", "1:10", "syntax error"},
	    {"resource() (int8) (int16) 1;", "1:19", "cast"},
	    {"resource archive() X { \"\" = $\"\" };", "1:18", "syntax error"},
	    {"resource archive X { };", "1:22", "syntax error"},
	    {"#define X 1", "1:1", "unknown directive"},
	    {"#include \"missing.rdef\"", "1:1", "not found"},
	    {"resource #-5 1;", "1:10", "type code"},
	    {"resource \"a\"\"b\";", "1:13", "syntax error"},
	    {"resource 1;\x01\x02\xff", "1:12", "unexpected character '\\x01'"},
	    {"resource app_flags (B_SINGLE_LAUNCH);", "1:21", "unknown type 'B_SINGLE_LAUNCH'"},
	    // Constants that do not fit are refused, never wrapped or saturated.
	    {"resource(1) (int64) 99999999999999999999999999;", "1:21", "too large"},
	    {"resource -18446744073709551616;", "1:11", "too large"},
	    {"resource(1)\n  (double) 1e999;", "2:12", "floating constant 1e999 is out of range"},
	    {"resource 9223372036854775807 * 9223372036854775807;", "1:10", "does not fit"},
	    {"resource 65536 * 65536;", "1:16", "result does not fit in 32 bits"},
	    {"resource 0 - 2147483647 - 2;", "1:25", "result does not fit"},
	    {"resource -2147483649 + 0;", "1:11", "does not fit"},
	};
	for (const Fault& fault : kFaults) {
		const Compiled compiled = compile(fault.source, rdef::Options(), "in.rdef");
		ASSERT_FALSE(compiled.ok) << fault.source;
		EXPECT_EQ(compiled.error.rfind(std::string("in.rdef:") + fault.where + ": ", 0), 0u)
		    << fault.source << "\n"
		    << compiled.error;
		EXPECT_NE(compiled.error.find(fault.reason), std::string::npos) << fault.source << "\n"
		                                                                << compiled.error;
		// Whatever the input held, the message holds printable text only.
		for (unsigned char c : compiled.error)
			EXPECT_TRUE(c >= 0x20 && c < 0x7F) << fault.source << "\n" << compiled.error;
	}
}

TEST(RdefErrors, NestingTooDeepAndDataTooLargeAreErrorsNotCrashes)
{
	const std::string deep =
	    "resource() " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
	const Compiled nested = compile(deep);
	EXPECT_FALSE(nested.ok);
	EXPECT_NE(nested.error.find("nested too deeply"), std::string::npos) << nested.error;

	rdef::Options small;
	small.maxBytes = 1000;
	const Compiled large = compile("type big { raw r[2000] };\nresource big;", small);
	EXPECT_FALSE(large.ok);
	EXPECT_NE(large.error.find("too large"), std::string::npos) << large.error;
}

// #pragma mark - Files

TEST(RdefFiles, IncludesAndImportsAreFoundBesideTheFileThenInTheFolders)
{
	TempDir dir;
	mkdir(dir.File("headers").c_str(), 0755);
	mkdir(dir.File("sub").c_str(), 0755);
	write_file(dir.File("sub/local.h"), "enum { LOCAL = 7 };\n");
	write_file(dir.File("headers/far.h"), "enum { FAR = 9 };\n#include \"deeper.h\"\n");
	write_file(dir.File("headers/deeper.h"), "enum { DEEPER = 11 };\n");
	write_file(dir.File("sub/data.bin"), std::string("\x01\x02\x00\x03", 4));
	write_file(dir.File("abs.bin"), "ab");

	rdef::Options options;
	options.includeFolders.push_back(dir.File("headers"));
	const std::string source = "#include \"local.h\"\n#include \"far.h\"\n"
	                           "resource(LOCAL) import \"data.bin\";\n"
	                           "resource(FAR) array import \"data.bin\";\n"
	                           "resource(DEEPER) #'abs ' import \"" +
	                           dir.File("abs.bin") + "\";\n";
	const std::string path = dir.File("sub/main.rdef");
	write_file(path, source);
	expect_resources(compile(source, options, path),
	                 {{'RAWT', 7, "", hex("01020003")},
	                  {'RAWT', 9, "", hex("01020003")},
	                  {'abs ', 11, "", hex("6162")}},
	                 source);

	// Without the folder the header is not found; the current folder is not
	// searched either.
	const Compiled missing = compile(source, rdef::Options(), path);
	EXPECT_FALSE(missing.ok);
	EXPECT_NE(missing.error.find("far.h"), std::string::npos) << missing.error;

	// A file including itself stops.
	write_file(dir.File("self.rdef"), "#include \"self.rdef\"\n");
	const Compiled self = compile("#include \"self.rdef\"\n", rdef::Options(), dir.File("x.rdef"));
	EXPECT_FALSE(self.ok);
	EXPECT_NE(self.error.find("nested too deeply"), std::string::npos) << self.error;

	// A folder is not a file to import.
	const Compiled folder =
	    compile("resource import \"headers\";", rdef::Options(), dir.File("y.rdef"));
	EXPECT_FALSE(folder.ok);
	EXPECT_NE(folder.error.find("folder"), std::string::npos) << folder.error;
}

TEST(RdefFiles, EnumsAndTypesAreForgottenBetweenFilesAndResourcesAccumulate)
{
	rdef::RdefCompiler compiler{rdef::Options()};
	std::string error;
	ASSERT_TRUE(
	    compiler.Compile("a.rdef", "enum { A = 3 }; type t { int8 x }; resource(A) t;", &error))
	    << error;
	EXPECT_FALSE(compiler.Compile("b.rdef", "resource(A) 1;", &error));
	EXPECT_NE(error.find("b.rdef:1:10: unknown symbol 'A'"), std::string::npos) << error;
	EXPECT_FALSE(compiler.Compile("c.rdef", "resource t;", &error));
	ASSERT_TRUE(compiler.Compile("d.rdef", "enum { A = 4 }; resource(A) #'RAWT' $\"05\";", &error))
	    << error;
	EXPECT_FALSE(compiler.Compile("e.rdef", "resource(3) $\"06\";", &error));
	EXPECT_NE(error.find("duplicate resource"), std::string::npos) << error;
	ASSERT_EQ(compiler.Items().size(), 2u);

	rdef::Options merge;
	merge.merge = true;
	rdef::RdefCompiler merging(merge);
	ASSERT_TRUE(merging.Compile("a.rdef", "resource(1) 1; resource(2) 2; resource(1) 3;", &error));
	ASSERT_TRUE(merging.Compile("b.rdef", "resource(2) 4;", &error));
	ASSERT_EQ(merging.Items().size(), 2u);
	EXPECT_EQ(merging.Items()[0].data, hex("03000000"));
	EXPECT_EQ(merging.Items()[1].data, hex("04000000"));
}

// #pragma mark - kestovar's resources

TEST(RdefKestovar, TheDefinitionGivesTheBlockTheProgramHasAlwaysCarried)
{
	const std::string path = std::string(KESTO_SOURCE_DIR) + "/resources/kestovar.rdef";
	const std::string saved =
	    read_file(std::string(KESTO_SOURCE_DIR) + "/tests/tools/data/kestovar-resources.block");
	ASSERT_EQ(saved.size(), 5117u);
	const Compiled compiled = compile(read_file(path), rdef::Options(), path);
	ASSERT_TRUE(compiled.ok) << compiled.error;
	Bytes block;
	ASSERT_EQ(RF::build_block(compiled.items, &block), B_OK);
	EXPECT_TRUE(std::string(block.begin(), block.end()) == saved);
	ASSERT_EQ(compiled.items.size(), 9u);
	EXPECT_EQ(compiled.items[1].type, (type_code)'APPV');
	EXPECT_EQ(compiled.items[1].data.size(), 680u);

	// The program's executable carries that very block in its resource
	// section.
	const std::string program = read_file(tool("kestovar"));
	if (program.empty())
		GTEST_SKIP() << "kestovar is not built";
	RF::MemorySource source(program.data(), program.size());
	uint64 offset = 0, size = 0;
	ASSERT_EQ(RF::find_resource_section(source, &offset, &size), B_OK);
	ASSERT_EQ(size, saved.size());
	EXPECT_TRUE(program.compare(offset, size, saved) == 0);
}

// #pragma mark - Real files

namespace {

void list_files(const std::string& folder, const std::string& suffix,
                std::vector<std::string>* files)
{
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		const std::string name = entry->d_name;
		if (name == "." || name == "..")
			continue;
		const std::string path = folder + "/" + name;
		struct stat st;
		if (stat(path.c_str(), &st) != 0)
			continue;
		if (S_ISDIR(st.st_mode))
			list_files(path, suffix, files);
		else if (name.size() > suffix.size() &&
		         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
			files->push_back(path);
	}
	closedir(dir);
	std::sort(files->begin(), files->end());
}

} // namespace

TEST(RdefSamples, EveryRealDefinitionCompilesAndTheBrokenOneIsRefused)
{
	const std::string folder = samples("rdef");
	std::vector<std::string> files;
	list_files(folder, ".rdef", &files);
	if (files.empty())
		GTEST_SKIP() << "no sample definitions in " << folder;

	// Files that others include or import are not compiled on their own.
	std::set<std::string> needed;
	const std::string sources = read_file(folder + "/SOURCES.md");
	for (size_t at = 0; (at = sources.find("\n| ", at)) != std::string::npos;) {
		const size_t end = sources.find('\n', at + 1);
		const std::string row = sources.substr(at + 3, end - at - 3);
		if (row.find("needed by") != std::string::npos)
			needed.insert(folder + "/" + row.substr(0, row.find(' ')));
		at = end;
	}

	size_t compiled = 0;
	for (const std::string& file : files) {
		if (needed.count(file) != 0)
			continue;
		const Compiled result = compile(read_file(file), rdef::Options(), file);
		if (file.find("bitsinfo/bitsinfo.rdef") != std::string::npos) {
			EXPECT_FALSE(result.ok) << file;
			EXPECT_NE(result.error.find("bitsinfo.rdef:13:"), std::string::npos) << result.error;
			continue;
		}
		EXPECT_TRUE(result.ok) << result.error;
		if (!result.ok)
			continue;
		compiled++;
		expect_round_trip(result.items, file);
	}
	EXPECT_GE(compiled, 100u);
}

TEST(RdefSamples, ResourceFilesComeBackThroughTheDecompilerAndTheCompiler)
{
	std::vector<std::string> files;
	list_files(samples("rsrc"), ".rsrc", &files);
	list_files(samples("rsrc"), ".bin", &files);
	if (files.empty())
		GTEST_SKIP() << "no sample resource files in " << samples("rsrc");

	size_t identical = 0;
	size_t readableVersions = 0;
	for (const std::string& file : files) {
		const std::string bytes = read_file(file);
		RF::MemorySource source(bytes.data(), bytes.size());
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		ASSERT_EQ(RF::read_resources(source, &location, &items), B_OK) << file;
		ASSERT_FALSE(items.empty()) << file;
		const std::string text = rdef::decompile(items, file);
		const Compiled again = compile(text);
		ASSERT_TRUE(again.ok) << file << ": " << again.error;
		expect_round_trip(items, file);

		// The readable forms are used where the resources have them (some
		// version records hold leftovers after their texts: those stay hex).
		EXPECT_NE(text.find("resource app_signature \""), std::string::npos) << file;
		if (text.find("resource app_version_records {\n\tapp = version_info {") !=
		    std::string::npos)
			readableVersions++;

		// Files written the way current writers write them come back byte
		// for byte; the others lose their leftovers.
		Bytes written;
		if (location.container == RF::kResourceFile)
			ASSERT_EQ(RF::build_resource_file(again.items, &written), B_OK);
		else
			ASSERT_EQ(RF::build_block(again.items, &written), B_OK);
		if (std::string(written.begin(), written.end()) == bytes)
			identical++;
		else
			printf("%s: the same resources, not the same bytes\n", file.c_str());
	}
	printf("%zu of %zu sample resource files round-trip byte for byte\n", identical, files.size());
	EXPECT_EQ(identical, 5u);
	EXPECT_EQ(readableVersions, 5u);
}
