// The installed project: `cmake --install` into a temporary prefix puts every
// program under its installed name, the launcher and the desktop entry, the
// icons and the manual pages where a desktop looks for them; the installed
// kestovar runs against the installed hosts, and the launcher starts the
// hosts that are down. (The Debian package has tests of its own.)

#include "FindProgram.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <image.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const bigtime_t kDeadline = 120000000;

bool is_executable(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> files_in(const std::string& dir, const std::string& suffix)
{
	std::vector<std::string> names;
	if (DIR* d = opendir(dir.c_str())) {
		while (struct dirent* entry = readdir(d)) {
			std::string name = entry->d_name;
			if (name.size() > suffix.size() &&
			    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
				names.push_back(name);
		}
		closedir(d);
	}
	std::sort(names.begin(), names.end());
	return names;
}

// The width and height a PNG file's header gives; 0, 0 when it is none.
void png_size(const std::string& bytes, uint32_t* width, uint32_t* height)
{
	*width = *height = 0;
	if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
	    bytes.compare(12, 4, "IHDR") != 0)
		return;
	auto be32 = [&](size_t at) {
		return (uint32_t)(uint8_t)bytes[at] << 24 | (uint32_t)(uint8_t)bytes[at + 1] << 16 |
		       (uint32_t)(uint8_t)bytes[at + 2] << 8 | (uint32_t)(uint8_t)bytes[at + 3];
	};
	*width = be32(16);
	*height = be32(20);
}

// "Key=value" of a desktop entry; empty when absent.
std::string entry_value(const std::string& entry, const std::string& key)
{
	size_t at = entry.find("\n" + key + "=");
	if (at == std::string::npos)
		return std::string();
	at += key.size() + 2;
	return entry.substr(at, entry.find('\n', at) - at);
}

const char* const kBinPrograms[] = {"kestovar",       "kesto-tracker",  "kesto-deskbar",
                                    "kesto-bescript", "kesto-rlist",    "kesto-msgdump",
                                    "kesto-rc",       "kesto-shelfedit"};
const char* const kLibPrograms[] = {"sample-clock", "sample-meter", "sample-note",
                                    "start-samples.sh", "kestovar-launch"};

class InstallTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		char prefix[] = "/tmp/kesto-prefix-XXXXXX";
		sPrefix = mkdtemp(prefix) != NULL ? prefix : "";
		sInstall = kesto::run_program(
		    CMAKE_COMMAND_PATH, {"--install", KESTO_BUILD_DIR, "--prefix", sPrefix}, {}, kDeadline);
	}

	static void TearDownTestSuite() { kesto::remove_tree(sPrefix); }

	void SetUp() override
	{
		ASSERT_FALSE(sPrefix.empty());
		ASSERT_EQ(0, sInstall.status) << sInstall.out << sInstall.err;
	}

	static std::string Path(const std::string& relative) { return sPrefix + "/" + relative; }

	static std::string sPrefix;
	static kesto::ProgramRun sInstall;
};

std::string InstallTest::sPrefix;
kesto::ProgramRun InstallTest::sInstall;

TEST_F(InstallTest, ProgramsGoToBinAndTheSamplesBesideTheirScript)
{
	for (const char* program : kBinPrograms)
		EXPECT_TRUE(is_executable(Path("bin/") + program)) << program;
	for (const char* program : kLibPrograms)
		EXPECT_TRUE(is_executable(Path("lib/kestovar/") + program)) << program;
	// The tools' short names are the build tree's only.
	for (const char* tool : {"rc", "rlist", "msgdump", "bescript", "shelfedit"})
		EXPECT_NE(0, access(Path(std::string("bin/") + tool).c_str(), F_OK)) << tool;
	kesto::ProgramRun list = kesto::run_program(Path("bin/kesto-rlist"), {Path("bin/kestovar")});
	EXPECT_EQ(0, list.status) << list.err;
	EXPECT_NE(std::string::npos, list.out.find("\"BEOS:APP_SIG\"")) << list.out;
}

// The layer as a kit: a program written for the platform builds from the
// installed headers, library and be.pc with no flags of its own, runs, and
// another program loads it as an add-on and finds what it exports.
TEST_F(InstallTest, PkgConfigBuildsAProgramThatRunsAndLoadsAsAnAddOn)
{
	const std::string pkgConfig = kesto::find_program("pkg-config");
	const std::string compiler = kesto::find_program("c++");
	if (pkgConfig.empty() || compiler.empty())
		GTEST_SKIP() << "pkg-config or c++ is not installed (Debian packages pkgconf, g++)";
	std::string libDir;
	for (const char* candidate : {"lib", "lib64", "lib/x86_64-linux-gnu"}) {
		if (access(Path(std::string(candidate) + "/pkgconfig/be.pc").c_str(), R_OK) == 0)
			libDir = Path(candidate);
	}
	ASSERT_FALSE(libDir.empty()) << "no be.pc under " << sPrefix;
	const std::string source = Path("app.cpp");
	{
		FILE* file = fopen(source.c_str(), "w");
		ASSERT_NE(nullptr, file);
		fputs("#include <Application.h>\n"
		      "#include <stdio.h>\n"
		      "extern \"C\" _EXPORT int32 kit_probe() { return 'kit!'; }\n"
		      "int main() {\n"
		      "\tBApplication app(\"application/x-vnd.kesto-kit-probe\");\n"
		      "\tprintf(\"%s\\n\", app.InitCheck() == B_OK ? \"ran\" : \"failed\");\n"
		      "\treturn 0;\n"
		      "}\n",
		      file);
		fclose(file);
	}
	const std::string program = Path("kit-probe");
#ifdef KESTO_SANITIZED_LAYER
	const std::string sanitizer = " -fsanitize=address,undefined";
#else
	const std::string sanitizer;
#endif
	kesto::ProgramRun build =
	    kesto::run_program("/bin/sh",
	                       {"-c",
	                        "c++ -Wall -Wextra -Werror" + sanitizer +
	                            " -o \"$0\" \"$1\" $(pkg-config --cflags --libs be)",
	                        program, source},
	                       {"PKG_CONFIG_PATH=" + libDir + "/pkgconfig"}, kDeadline);
	ASSERT_EQ(0, build.status) << build.out << build.err;

	kesto::TestEnv env;
	kesto::ProgramRun run = kesto::run_program(program, {}, {"BEAPI_BACKEND=headless"});
	EXPECT_EQ(0, run.status) << run.err;
	EXPECT_EQ("ran\n", run.out);

	image_id image = load_add_on(program.c_str());
	ASSERT_GE(image, 0);
	void* function = NULL;
	ASSERT_EQ(B_OK, get_image_symbol(image, "kit_probe", B_SYMBOL_TYPE_TEXT, &function));
	EXPECT_EQ((int32)'kit!', reinterpret_cast<int32 (*)()>(function)());
	EXPECT_EQ(B_OK, unload_add_on(image));
}

TEST_F(InstallTest, DesktopEntryValidatesAndNamesTheInstalledProgramAndIcon)
{
	const std::string validator = kesto::find_program("desktop-file-validate");
	if (validator.empty())
		GTEST_SKIP()
		    << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
	const std::string path = Path("share/applications/kestovar.desktop");
	kesto::ProgramRun check = kesto::run_program(validator, {path});
	EXPECT_EQ(0, check.status);
	EXPECT_EQ("", check.out + check.err);

	const std::string entry = "\n" + kesto::read_text_file(path);
	// The launcher, by its installed path.
	EXPECT_EQ(Path("lib/kestovar/kestovar-launch"), entry_value(entry, "Exec"));
	const std::string icon = entry_value(entry, "Icon");
	for (const char* file : {"16x16/apps/", "32x32/apps/", "48x48/apps/"})
		EXPECT_EQ(
		    0,
		    access(Path("share/icons/hicolor/" + std::string(file) + icon + ".png").c_str(), R_OK))
		    << file;
	EXPECT_EQ(0, access(Path("share/icons/hicolor/scalable/apps/" + icon + ".svg").c_str(), R_OK));
	// The autostart entry starts the hosts alone.
	const std::string autostart = Path("share/kestovar/kestovar-hosts.desktop");
	check = kesto::run_program(validator, {autostart});
	EXPECT_EQ(0, check.status);
	EXPECT_EQ("", check.out + check.err);
	EXPECT_EQ(Path("lib/kestovar/kestovar-launch") + " --hosts-only",
	          entry_value("\n" + kesto::read_text_file(autostart), "Exec"));
	// The window's class, which a desktop matches to the entry.
	EXPECT_EQ("Kestovar", entry_value(entry, "StartupWMClass"));
}

TEST_F(InstallTest, IconsAreTheProgramsOwnIconResources)
{
	struct {
		const char* size;
		const char* resource;
		uint32_t pixels;
		const char* scale;
	} icons[] = {{"16x16", "MICN:101", 16, "1"},
	             {"32x32", "ICON:101", 32, "1"},
	             {"48x48", "MICN:101", 48, "3"}};
	for (const auto& icon : icons) {
		const std::string installed =
		    kesto::read_text_file(Path("share/icons/hicolor/") + icon.size + "/apps/kestovar.png");
		uint32_t width, height;
		png_size(installed, &width, &height);
		EXPECT_EQ(icon.pixels, width) << icon.size;
		EXPECT_EQ(icon.pixels, height) << icon.size;
		// The same picture as the installed executable carries.
		const std::string rendered = sPrefix + "/rendered.png";
		kesto::ProgramRun render = kesto::run_program(
		    Path("bin/kesto-rlist"),
		    {"--png", icon.resource, Path("bin/kestovar"), rendered, icon.scale});
		ASSERT_EQ(0, render.status) << render.err;
		EXPECT_TRUE(installed == kesto::read_text_file(rendered)) << icon.size;
		unlink(rendered.c_str());
	}
	// The scalable one: the large icon, a square per pixel.
	const std::string svg =
	    kesto::read_text_file(Path("share/icons/hicolor/scalable/apps/kestovar.svg"));
	EXPECT_NE(std::string::npos, svg.find("viewBox=\"0 0 32 32\"")) << svg.substr(0, 300);
	EXPECT_GT(std::count(svg.begin(), svg.end(), '\n'), 32) << svg.substr(0, 300);
}

TEST_F(InstallTest, EveryManualPageIsInstalledAndRendersWithoutWarnings)
{
	const std::string man = kesto::find_program("man");
	if (man.empty())
		GTEST_SKIP() << "man is not installed (Debian package man-db)";
	const std::vector<std::string> pages =
	    files_in(std::string(KESTO_SOURCE_DIR) + "/docs/man", ".1");
	ASSERT_FALSE(pages.empty());
	// One for every installed program, under its installed name.
	for (const char* program : kBinPrograms)
		EXPECT_NE(pages.end(), std::find(pages.begin(), pages.end(), std::string(program) + ".1"))
		    << program;
	for (const std::string& page : pages) {
		const std::string path = Path("share/man/man1/" + page + ".gz");
		ASSERT_EQ(0, access(path.c_str(), R_OK)) << page;
		kesto::ProgramRun render = kesto::run_program(
		    man, {"--warnings", "-l", path}, {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat"});
		EXPECT_EQ(0, render.status) << page;
		EXPECT_EQ("", render.err) << page;
		EXPECT_NE(std::string::npos, render.out.find("NAME")) << page;
	}
}

TEST_F(InstallTest, InstalledKestovarListsTheShelvesOfTheInstalledHosts)
{
	kesto::TestEnv env;
	const std::vector<std::string> headless = {"BEAPI_BACKEND=headless",
	                                           "TMPDIR=" + env.SettingsDir(),
	                                           "KESTO_LOG_DIR=" + env.SettingsDir() + "/logs"};
	// With no build folder given, the installed script takes the installed
	// hosts and samples.
	kesto::ProgramRun samples =
	    kesto::run_program("/bin/sh", {Path("lib/kestovar/start-samples.sh")}, headless, kDeadline);
	ASSERT_EQ(0, samples.status) << samples.out << samples.err;
	EXPECT_NE(std::string::npos, samples.out.find("started kesto-tracker")) << samples.out;
	EXPECT_NE(std::string::npos, samples.out.find("started kesto-deskbar")) << samples.out;

	kesto::ChildProcess kestovar;
	ASSERT_TRUE(kestovar.Start(Path("bin/kestovar"), {}, headless));
	// Both sections: a header and five rows for the Desktop, a header and
	// four rows for the Deskbar.
	const std::string bescript = Path("bin/kesto-bescript");
	std::string rows;
	for (bigtime_t deadline = system_time() + kDeadline / 4; system_time() < deadline;
	     snooze(100000)) {
		rows =
		    kesto::run_program(bescript, {"-o", "application/x-vnd.vwk-kestovar", "count", "Item",
		                                  "of", "View", "rep_list", "of", "Window", "kestovar"})
		        .out;
		if (rows.rfind("11", 0) == 0)
			break;
	}
	EXPECT_EQ(0u, rows.rfind("11", 0)) << rows << kestovar.Output();

	EXPECT_EQ(0, kesto::run_program(bescript, {"application/x-vnd.vwk-kestovar", "quit"}).status);
	int status = -1;
	EXPECT_TRUE(kestovar.Wait(kDeadline / 4, &status));
	EXPECT_EQ(0, status) << kestovar.Output();
	for (const char* host : {"kesto-tracker", "kesto-deskbar"})
		kesto::run_program(bescript, {host, "quit"});
}

// From the desktop menu, with no host running: the launcher starts both
// (no sample replicants, the shelves they had) and then kestovar, and the
// hosts go on after it.
TEST_F(InstallTest, InstalledLauncherStartsTheHostsThatAreDownThenKestovar)
{
	kesto::TestEnv env;
	const std::vector<std::string> headless = {"BEAPI_BACKEND=headless",
	                                           "KESTO_LOG_DIR=" + env.SettingsDir() + "/logs"};
	const std::string bescript = Path("bin/kesto-bescript");
	for (const char* host : {"kesto-tracker", "kesto-deskbar"})
		ASSERT_NE(0, kesto::run_program(bescript, {"-s", host, "get", "Name"}).status) << host;

	kesto::ChildProcess launcher;
	ASSERT_TRUE(launcher.Start(Path("lib/kestovar/kestovar-launch"), {}, headless));
	const std::vector<std::string> countRows = {"-o",       "application/x-vnd.vwk-kestovar",
	                                            "count",    "Item",
	                                            "of",       "View",
	                                            "rep_list", "of",
	                                            "Window",   "kestovar"};
	std::string rows;
	for (bigtime_t deadline = system_time() + kDeadline / 4;
	     rows.empty() && system_time() < deadline; snooze(100000))
		rows = kesto::run_program(bescript, countRows).out;
	EXPECT_EQ(0u, rows.rfind("0 ", 0)) << rows << launcher.Output();
	// Both hosts answer, with empty shelves.
	EXPECT_EQ(0u, kesto::run_program(bescript, {"-o", "kesto-tracker", "count", "Replicant", "of",
	                                            "Shelf", "of", "View", "PoseView", "of", "Window",
	                                            "/boot/home/Desktop"})
	                  .out.rfind("0 ", 0));
	EXPECT_EQ(0u, kesto::run_program(bescript,
	                                 {"-o", "kesto-deskbar", "count", "Replicant", "of", "Shelf",
	                                  "of", "View", "Status", "of", "Window", "Deskbar"})
	                  .out.rfind("0 ", 0));

	EXPECT_EQ(0, kesto::run_program(bescript, {"application/x-vnd.vwk-kestovar", "quit"}).status);
	int status = -1;
	EXPECT_TRUE(launcher.Wait(kDeadline / 4, &status));
	EXPECT_EQ(0, status) << launcher.Output();
	for (const char* host : {"kesto-tracker", "kesto-deskbar"}) {
		EXPECT_EQ(0, kesto::run_program(bescript, {"-s", host, "get", "Name"}).status)
		    << host << " ended with kestovar";
		kesto::run_program(bescript, {host, "quit"});
	}
}

} // namespace
