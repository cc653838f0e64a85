// The Debian package scripts/package.sh makes: lintian finds no error and
// no warning in it; its executables are stripped, hardened with Debian's
// default flags, link the system's C++ runtime and keep their resources;
// every command has a compressed manual page; the desktop entries and the
// AppStream metadata validate; no installed command takes another Debian
// package's name; and installed and purged in an empty root it leaves
// nothing behind.

#include "FindProgram.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

const bigtime_t kDeadline = 300000000;

std::vector<std::string> names_in(const std::string& dir)
{
	std::vector<std::string> names;
	if (DIR* d = opendir(dir.c_str())) {
		while (struct dirent* entry = readdir(d))
			if (entry->d_name[0] != '.')
				names.push_back(entry->d_name);
		closedir(d);
	}
	std::sort(names.begin(), names.end());
	return names;
}

bool is_elf(const std::string& path)
{
	return kesto::read_text_file(path).compare(0, 4, "\177ELF") == 0;
}

bool exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

// Every line of text that starts with prefix.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix)
{
	std::vector<std::string> lines;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		if (text.compare(at, prefix.size(), prefix) == 0)
			lines.push_back(text.substr(at, end - at));
		at = end + 1;
	}
	return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& line : lines)
		text += line + "\n";
	return text;
}

class PackageTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		for (const std::string& name : names_in(KESTO_PACKAGE_TREE))
			if (name.rfind("kestovar_", 0) == 0 && name.size() > 4 &&
			    name.compare(name.size() - 4, 4, ".deb") == 0)
				sDeb = std::string(KESTO_PACKAGE_TREE) + "/" + name;
		char dir[] = "/tmp/kesto-package-XXXXXX";
		if (sDeb.empty() || mkdtemp(dir) == NULL)
			return;
		sWork = dir;
		sFiles = sWork + "/files";
		sUnpacked =
		    kesto::run_program(kesto::find_program("dpkg-deb"), {"-x", sDeb, sFiles}, {}, kDeadline)
		        .status == 0;
	}

	static void TearDownTestSuite()
	{
		if (!sWork.empty())
			kesto::remove_tree(sWork);
	}

	void SetUp() override
	{
		ASSERT_FALSE(sDeb.empty())
		    << "no package in " KESTO_PACKAGE_TREE " (the package_build test makes it)";
		ASSERT_TRUE(sUnpacked) << "dpkg-deb could not unpack " << sDeb;
	}

	// The layer's libraries in the unpacked tree (the core and the Interface
	// Kit): in the package's private folder under the multiarch one.
	static std::vector<std::string> Libraries()
	{
		std::vector<std::string> found;
		for (const std::string& arch : names_in(sFiles + "/usr/lib"))
			for (const char* name : {"libbe_core.so", "libbe.so"})
				if (exists(sFiles + "/usr/lib/" + arch + "/kestovar/" + name))
					found.push_back(sFiles + "/usr/lib/" + arch + "/kestovar/" + name);
		return found;
	}

	// The package's ELF executables and libraries, as paths in the unpacked
	// tree.
	static std::vector<std::string> Executables()
	{
		std::vector<std::string> found = Libraries();
		for (const char* dir : {"/usr/bin/", "/usr/lib/kestovar/"})
			for (const std::string& name : names_in(sFiles + dir))
				if (is_elf(sFiles + dir + name))
					found.push_back(sFiles + dir + name);
		return found;
	}

	static std::string sDeb;
	static std::string sWork;
	static std::string sFiles;
	static bool sUnpacked;
};

std::string PackageTest::sDeb;
std::string PackageTest::sWork;
std::string PackageTest::sFiles;
bool PackageTest::sUnpacked = false;

TEST_F(PackageTest, LintianFindsNoErrorAndNoWarning)
{
	const std::string lintian = kesto::find_program("lintian");
	if (lintian.empty())
		GTEST_SKIP() << "lintian is not installed (scripts/setup.sh installs it)";
	std::vector<std::string> arguments = {"--no-cfg"};
	if (geteuid() == 0)
		arguments.push_back("--allow-root");
	arguments.push_back(sDeb);
	kesto::ProgramRun run = kesto::run_program(lintian, arguments, {}, kDeadline);
	std::vector<std::string> found = lines_starting(run.out, "E: ");
	const std::vector<std::string> warnings = lines_starting(run.out, "W: ");
	found.insert(found.end(), warnings.begin(), warnings.end());
	EXPECT_EQ("", joined(found));
	EXPECT_EQ(0, run.status) << run.out << run.err;
}

TEST_F(PackageTest, ExecutablesAreStrippedHardenedAndKeepTheirResources)
{
	const std::string readelf = kesto::find_program("readelf");
	if (readelf.empty())
		GTEST_SKIP() << "readelf is not installed (Debian package binutils)";
	// Eleven programs and the layer's two libraries.
	ASSERT_EQ(2u, Libraries().size());
	const std::vector<std::string> executables = Executables();
	ASSERT_EQ(13u, executables.size());
	for (const std::string& path : executables) {
		const std::string sections = kesto::run_program(readelf, {"-W", "-S", path}).out;
		EXPECT_EQ(std::string::npos, sections.find(".symtab")) << path << " is not stripped";
		EXPECT_EQ(std::string::npos, sections.find(".debug_")) << path << " is not stripped";
		const std::string dynamic = kesto::run_program(readelf, {"-W", "-d", path}).out;
		EXPECT_NE(std::string::npos, dynamic.find("BIND_NOW")) << path;
		EXPECT_NE(std::string::npos, dynamic.find("[libstdc++.so.6]")) << path;
		EXPECT_NE(std::string::npos,
		          kesto::run_program(readelf, {"-W", "-l", path}).out.find("GNU_RELRO"))
		    << path;
	}
	// Fortified calls and the stack protector, in the layer, where the
	// programs' code mostly is.
	std::string symbols;
	for (const std::string& library : Libraries())
		symbols += kesto::run_program(readelf, {"-W", "--dyn-syms", library}).out;
	EXPECT_NE(std::string::npos, symbols.find("__stack_chk_fail"));
	EXPECT_NE(std::string::npos, symbols.find("_chk@"));

	// The resources survived the strip: the installed lister lists the same
	// as the build tree's program carries.
	const std::string rlist = sFiles + "/usr/bin/kesto-rlist";
	for (const char* program :
	     {"/usr/bin/kestovar", "/usr/bin/kesto-tracker", "/usr/bin/kesto-deskbar",
	      "/usr/lib/kestovar/sample-clock", "/usr/lib/kestovar/sample-meter",
	      "/usr/lib/kestovar/sample-note"}) {
		kesto::ProgramRun list = kesto::run_program(rlist, {sFiles + program});
		EXPECT_EQ(0, list.status) << program << ": " << list.err;
		EXPECT_NE(std::string::npos, list.out.find("\"BEOS:APP_SIG\"")) << program << list.out;
	}
	EXPECT_EQ(kesto::run_program(rlist, {std::string(KESTO_BUILD_DIR) + "/bin/kestovar"}).out,
	          kesto::run_program(rlist, {sFiles + "/usr/bin/kestovar"}).out);
}

TEST_F(PackageTest, EveryCommandHasACompressedManualPageAndTheDocsTheirDebianNames)
{
	const std::vector<std::string> commands = names_in(sFiles + "/usr/bin");
	ASSERT_EQ(8u, commands.size());
	const std::string man = kesto::find_program("man");
	for (const std::string& command : commands) {
		const std::string page = sFiles + "/usr/share/man/man1/" + command + ".1.gz";
		ASSERT_TRUE(exists(page)) << command << " has no manual page";
		EXPECT_EQ(0, kesto::run_program(kesto::find_program("gzip"), {"-t", page}).status) << page;
		if (man.empty())
			continue;
		kesto::ProgramRun render = kesto::run_program(man, {"--warnings", "-l", page},
		                                              {"MANWIDTH=80", "LC_ALL=C", "MANPAGER=cat"});
		EXPECT_EQ(0, render.status) << page;
		EXPECT_EQ("", render.err) << page;
		// Its name line names the command as installed.
		EXPECT_NE(std::string::npos, render.out.find("NAME\n       " + command + " "))
		    << render.out;
	}
	for (const char* doc : {"copyright", "changelog.gz", "README.md"})
		EXPECT_TRUE(exists(sFiles + "/usr/share/doc/kestovar/" + doc)) << doc;
}

TEST_F(PackageTest, DesktopEntriesAndAppStreamMetadataValidate)
{
	const std::string entry = sFiles + "/usr/share/applications/kestovar.desktop";
	const std::string autostart = sFiles + "/usr/share/kestovar/kestovar-hosts.desktop";
	const std::string metainfo = sFiles + "/usr/share/metainfo/org.kestovar.kestovar.metainfo.xml";
	for (const std::string& path : {entry, autostart, metainfo})
		ASSERT_TRUE(exists(path)) << path;
	// Both entries start the installed launcher.
	EXPECT_NE(std::string::npos,
	          kesto::read_text_file(entry).find("\nExec=/usr/lib/kestovar/kestovar-launch\n"));
	EXPECT_NE(std::string::npos, kesto::read_text_file(autostart).find(
	                                 "\nExec=/usr/lib/kestovar/kestovar-launch --hosts-only\n"));
	EXPECT_EQ(0, access((sFiles + "/usr/lib/kestovar/kestovar-launch").c_str(), X_OK));
	for (const char* icon : {"16x16/apps/kestovar.png", "32x32/apps/kestovar.png",
	                         "48x48/apps/kestovar.png", "scalable/apps/kestovar.svg"})
		EXPECT_TRUE(exists(sFiles + "/usr/share/icons/hicolor/" + icon)) << icon;

	const std::string desktopValidator = kesto::find_program("desktop-file-validate");
	const std::string appstream = kesto::find_program("appstreamcli");
	if (desktopValidator.empty() || appstream.empty())
		GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed (Debian packages "
		                "desktop-file-utils and appstream)";
	for (const std::string& path : {entry, autostart}) {
		kesto::ProgramRun check = kesto::run_program(desktopValidator, {path});
		EXPECT_EQ(0, check.status) << path;
		EXPECT_EQ("", check.out + check.err) << path;
	}
	kesto::ProgramRun check =
	    kesto::run_program(appstream, {"validate", "--no-net", "--pedantic", metainfo});
	EXPECT_EQ(0, check.status) << check.out << check.err;
	EXPECT_NE(std::string::npos, check.out.find("Validation was successful.")) << check.out;
}

TEST_F(PackageTest, NoInstalledCommandTakesAnotherDebianPackagesName)
{
	const std::string aptCache = kesto::find_program("apt-cache");
	const std::string dpkgQuery = kesto::find_program("dpkg-query");
	for (const std::string& command : names_in(sFiles + "/usr/bin")) {
		if (!aptCache.empty() && command != "kestovar") {
			// No package of that name in the archive this system knows
			// (but this one's own).
			kesto::ProgramRun show = kesto::run_program(aptCache, {"show", command});
			EXPECT_NE(0, show.status) << command << " is a Debian package's name";
		}
		if (!dpkgQuery.empty()) {
			// No package installed here owns a file of that name.
			kesto::ProgramRun owner =
			    kesto::run_program(dpkgQuery, {"-S", "/usr/bin/" + command, "/bin/" + command});
			EXPECT_TRUE(owner.status != 0 || owner.out.rfind("kestovar:", 0) == 0)
			    << command << ": " << owner.out;
		}
	}
}

TEST_F(PackageTest, InstallsAndPurgesInAnEmptyRootLeavingNothing)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "dpkg installs into another root only as root; run the tests as root";
	const std::string dpkg = kesto::find_program("dpkg");
	ASSERT_FALSE(dpkg.empty());
	// An empty system: dpkg's own database and nothing else.
	const std::string root = sWork + "/root";
	for (const char* dir :
	     {"", "/var", "/var/lib", "/var/lib/dpkg", "/var/lib/dpkg/info", "/var/lib/dpkg/updates",
	      "/var/lib/dpkg/triggers", "/var/lib/dpkg/alternatives"})
		ASSERT_EQ(0, mkdir((root + dir).c_str(), 0755)) << dir;
	for (const char* file : {"/var/lib/dpkg/status", "/var/lib/dpkg/available"})
		std::ofstream(root + file).close();

	// The libraries it depends on are not there: what is checked is what
	// the package itself puts down and takes away.
	kesto::ProgramRun install =
	    kesto::run_program(dpkg, {"--root=" + root, "--force-depends", "-i", sDeb}, {}, kDeadline);
	ASSERT_EQ(0, install.status) << install.out << install.err;
	for (const char* path :
	     {"/usr/bin/kestovar", "/usr/bin/kesto-rc", "/usr/lib/kestovar/kestovar-launch",
	      "/usr/share/applications/kestovar.desktop"})
		EXPECT_TRUE(exists(root + path)) << path;

	kesto::ProgramRun purge =
	    kesto::run_program(dpkg, {"--root=" + root, "--purge", "kestovar"}, {}, kDeadline);
	ASSERT_EQ(0, purge.status) << purge.out << purge.err;
	std::vector<std::string> left;
	for (const std::string& top : names_in(root))
		if (top != "var")
			left.push_back(top);
	for (const std::string& name : names_in(root + "/var"))
		if (name != "lib")
			left.push_back("var/" + name);
	for (const std::string& name : names_in(root + "/var/lib"))
		if (name != "dpkg")
			left.push_back("var/lib/" + name);
	// dpkg's own record of its database's format stays.
	for (const std::string& name : names_in(root + "/var/lib/dpkg/info"))
		if (name != "format")
			left.push_back("var/lib/dpkg/info/" + name);
	EXPECT_EQ("", joined(left));
	EXPECT_EQ(std::string::npos,
	          kesto::read_text_file(root + "/var/lib/dpkg/status").find("Package: kestovar"));
}

} // namespace
