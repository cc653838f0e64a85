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
#include "XvfbSuite.h"

namespace {

class ActiveApp : public kesto::XvfbSuite {
protected:
	std::string Query(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> argv = {kesto::binary_path("window_peer")};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		std::string output;
		kesto::run_command(argv, &output, std::chrono::milliseconds(60000), X11Environment());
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
};

TEST_F(ActiveApp, ActivateAppMakesItsWindowTheActiveOne)
{
	kesto::ChildProcess first, second;
	ASSERT_TRUE(first.Start("window_peer", {"show", "application/x-vnd.kesto-window-one", "One"},
	                        X11Environment()));
	ASSERT_TRUE(second.Start("window_peer", {"show", "application/x-vnd.kesto-window-two", "Two"},
	                         X11Environment()));
	kesto::ChildProcess watcher;
	ASSERT_TRUE(watcher.Start("window_peer", {"watch"}, X11Environment()));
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
