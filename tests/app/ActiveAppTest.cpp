// BRoster::ActivateApp and GetActiveAppInfo on a virtual display with a
// window manager, between two applications that show a window; and the
// bell of that display.

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "ChildProcess.h"
#include "TestEnv.h"
#include "XvfbSession.h"

namespace {

class ActiveApp : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sSkip = kesto::XvfbSession::Unavailable();
		if (!sSkip.empty())
			return;
		sEnv = new kesto::TestEnv;
		sServer = new kesto::XvfbSession;
		std::string error;
		if (!sServer->Start(&error))
			sSkip = "no X server: " + error;
	}

	static void TearDownTestSuite()
	{
		if (sServer != nullptr)
			sServer->Stop();
		delete sServer;
		delete sEnv;
	}

	void SetUp() override
	{
		if (!sSkip.empty())
			GTEST_SKIP() << sSkip;
	}

	std::vector<std::string> Environment() const
	{
		return {"DISPLAY=" + sServer->Display(), "BEAPI_BACKEND=x11"};
	}

	std::string Query(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> argv = {kesto::binary_path("window_peer")};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		std::string output;
		kesto::run_command(argv, &output, std::chrono::milliseconds(60000), Environment());
		return output;
	}

	// Asks for the team's window to be active until the window manager
	// says it is.
	bool Activate(team_id team)
	{
		std::string expected = std::to_string(team) + " ";
		for (int attempt = 0; attempt < 100; attempt++) {
			EXPECT_EQ("0x00000000\n", Query({"activate", std::to_string(team)}));
			if (Query({"active"}).rfind(expected, 0) == 0)
				return true;
		}
		return false;
	}

	static std::string sSkip;
	static kesto::TestEnv* sEnv;
	static kesto::XvfbSession* sServer;
};

std::string ActiveApp::sSkip;
kesto::TestEnv* ActiveApp::sEnv = nullptr;
kesto::XvfbSession* ActiveApp::sServer = nullptr;

TEST_F(ActiveApp, ActivateAppMakesItsWindowTheActiveOne)
{
	kesto::ChildProcess first, second;
	ASSERT_TRUE(first.Start("window_peer", {"show", "application/x-vnd.kesto-window-one", "One"},
	                        Environment()));
	ASSERT_TRUE(second.Start("window_peer", {"show", "application/x-vnd.kesto-window-two", "Two"},
	                         Environment()));
	kesto::ChildProcess watcher;
	ASSERT_TRUE(watcher.Start("window_peer", {"watch"}, Environment()));
	ASSERT_NE(0u, sServer->FindWindow("One"));
	ASSERT_NE(0u, sServer->FindWindow("Two"));
	while (watcher.Output().find("watching 0x00000000") == std::string::npos) {
		ASSERT_TRUE(watcher.IsRunning()) << watcher.Output();
		usleep(1000);
	}

	EXPECT_TRUE(Activate(first.Team()));
	std::string active = Query({"active"});
	EXPECT_EQ(std::to_string(first.Team()) + " application/x-vnd.kesto-window-one\n", active);
	EXPECT_TRUE(Activate(second.Team()));
	// The watcher heard of it.
	std::string heard = "activated " + std::to_string(second.Team()) + "\n";
	while (watcher.Output().find(heard) == std::string::npos) {
		ASSERT_TRUE(watcher.IsRunning()) << watcher.Output();
		usleep(1000);
	}
	watcher.Stop();

	// Not a running application.
	EXPECT_EQ("0x80001103\n", Query({"activate", "999999"}));
	first.Stop();
	second.Stop();
}

TEST_F(ActiveApp, BeepRingsTheBellOfTheApplicationsXServer)
{
	EXPECT_EQ("0x00000000\n", Query({"beep"}));
}

} // namespace
