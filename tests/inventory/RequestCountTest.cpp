// What a refresh and a removal cost, counted where the requests arrive: in
// the shelf hosts' own processes, through the layer's request log.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "InventoryTestSupport.h"
#include "ShelfLookup.h"
#include "TestEnv.h"

namespace {

// Counts the requests that reach the shelf hosts while the window refreshes or removes a
// replicant, and compares them with exact figures. The fixture names a log in the environment
// before the hosts start; a test fills the shelves, empties the log, takes the step it measures,
// then sorts the log's lines by host pid and request text. These strings are the keys of that
// comparison, so they must match the logged text to the letter.
const char* const kMessengerRequest = "PGET Messenger,Shelf,View,Window";
const char* const kNameRequest = "PGET Name,Replicant";
const char* const kIdRequest = "PGET ID,Replicant";
const char* const kIconRequest = "PGET Replicant";
const char* const kDeleteRequest = "PDEL Replicant";
const char* const kDeskbarRemoval = "remv ";

using Counts = std::map<std::string, int>;

std::string log_path()
{
	return InventoryEnvironment::RuntimeDir() + "/requests.log";
}

class RequestCountTest : public ShelfHostsTest {
protected:
	static void SetUpTestSuite()
	{
		// The hosts inherit it and note every request they are sent.
		setenv("BEAPI_REQUEST_LOG", log_path().c_str(), 1);
		// Must come after setenv: a process gets its environment when it starts, so hosts already
		// running would not log.
		ShelfHostsTest::SetUpTestSuite();
	}

	static void TearDownTestSuite()
	{
		ShelfHostsTest::TearDownTestSuite();
		unsetenv("BEAPI_REQUEST_LOG");
	}

	void ClearLog() { truncate(log_path().c_str(), 0); }

	// The requests that reached host, by kind.
	Counts Received(HostProcess* host)
	{
		Counts counts;
		std::ifstream log(log_path());
		std::string line;
		// Both hosts share one log. The trailing space keeps pid 12 from matching the lines of pid
		// 123.
		std::string prefix = std::to_string(host->Pid()) + " ";
		while (std::getline(log, line)) {
			if (line.compare(0, prefix.size(), prefix) == 0)
				counts[line.substr(prefix.size())]++;
		}
		// A kind that never arrived has no entry, so comparing whole maps also fails on a request
		// the test did not expect.
		return counts;
	}
};

TEST_F(RequestCountTest, SteadyRefreshCostsOneLookupNNamesAndNPlusOneIdsPerShelf)
{
	for (const char* name : {"A", "B", "C"})
		ASSERT_GT(fDesktop.Add(name), 0);
	for (const char* name : {"X", "Y"})
		ASSERT_GT(fDeskbar.Add(name), 0);
	Open();

	ClearLog();
	fWindow->Refresh();

	// Ids are asked for by index until one fails: three replicants take indexes 0 to 2 plus the
	// failing 3, hence 4.
	EXPECT_EQ(Received(sTracker),
	          (Counts{{kMessengerRequest, 1}, {kNameRequest, 3}, {kIdRequest, 4}}));
	EXPECT_EQ(Received(sDeskbar),
	          (Counts{{kMessengerRequest, 1}, {kNameRequest, 2}, {kIdRequest, 3}}));
}

// Retitles the running Tracker's Desktop window, as a second start with
// --short-title does, for as long as it lives.
class ShortDesktopTitle {
public:
	::testing::AssertionResult Set() { return Retitle("--short-title", "Desktop"); }
	// The Tracker is shared by the whole suite, so the title goes back even when an ASSERT leaves
	// the test early.
	~ShortDesktopTitle() { Retitle("--full-title", "/boot/home/Desktop"); }

private:
	static ::testing::AssertionResult Retitle(const char* option, const char* title)
	{
		kesto::ChildProcess second;
		int status = -1;
		if (!second.Start(built_program("kesto-tracker"), {option}) ||
		    !second.Wait(20000000, &status) || status != 0)
			return ::testing::AssertionFailure() << "kesto-tracker " << option << ": " << status;
		if (!wait_until([&] { return kesto::find_shelf(true, title).IsValid(); }))
			return ::testing::AssertionFailure() << "the Desktop is not titled " << title;
		return ::testing::AssertionSuccess();
	}
};

TEST_F(RequestCountTest, TrackerTitledDesktopCostsOneLookupMorePerRefresh)
{
	for (const char* name : {"A", "B"})
		ASSERT_GT(fDesktop.Add(name), 0);
	// Comes after the additions, because fDesktop looks for the shelf under the full title.
	ShortDesktopTitle title;
	ASSERT_TRUE(title.Set());
	Open();
	ASSERT_EQ(fWindow->Texts(), (std::vector<std::string>{"Desktop", "B", "A"}));

	ClearLog();
	fWindow->Refresh();

	// The lookup under the full title is refused and the one under "Desktop" answers, hence 2.
	EXPECT_EQ(Received(sTracker),
	          (Counts{{kMessengerRequest, 2}, {kNameRequest, 2}, {kIdRequest, 3}}));
	// An empty shelf still costs the lookup and one failing id request.
	EXPECT_EQ(Received(sDeskbar), (Counts{{kMessengerRequest, 1}, {kIdRequest, 1}}));
}

TEST_F(RequestCountTest, NewReplicantsAddOneNameAndOneIconRequestEach)
{
	ASSERT_GT(fDesktop.Add("A"), 0);
	Open();
	ASSERT_GT(fDesktop.Add("B"), 0);
	ASSERT_GT(fDesktop.Add("C"), 0);

	ClearLog();
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (std::vector<std::string>{"Desktop", "A", "B", "C"}));
	// A, already listed, is checked by name once; B and C add one name and one icon request each.
	EXPECT_EQ(
	    Received(sTracker),
	    (Counts{
	        {kMessengerRequest, 1}, {kNameRequest, 1 + 2}, {kIdRequest, 4}, {kIconRequest, 2}}));
	EXPECT_EQ(Received(sDeskbar), (Counts{{kMessengerRequest, 1}, {kIdRequest, 1}}));
}

TEST_F(RequestCountTest, FullRefreshAsksForNamesAndIconsOnlyOfNewRows)
{
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDesktop.Add("B"), 0);

	ClearLog();
	// The window opens with no rows, so both replicants are new; their names are asked for once,
	// not again as a check.
	Open();

	EXPECT_EQ(
	    Received(sTracker),
	    (Counts{{kMessengerRequest, 1}, {kNameRequest, 2}, {kIdRequest, 3}, {kIconRequest, 2}}));
}

TEST_F(RequestCountTest, DeskbarRemovalGoesThroughDeskbarWithoutScriptingRequest)
{
	int32 x = fDeskbar.Add("X");
	ASSERT_GT(fDesktop.Add("A"), 0);
	Open();

	ClearLog();
	EXPECT_EQ(fWindow->Delete(x, kDeskbarTarget), B_OK);
	// The Deskbar sends no answer to wait for, so the log is polled.
	EXPECT_TRUE(wait_until([&] { return Received(sDeskbar)[kDeskbarRemoval] == 1; }));

	EXPECT_EQ(Received(sDeskbar), (Counts{{kDeskbarRemoval, 1}}));
	EXPECT_TRUE(Received(sTracker).empty());
}

TEST_F(RequestCountTest, DesktopRemovalResolvesShelfAndSendsOneDeleteRequest)
{
	int32 a = fDesktop.Add("A");
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();

	ClearLog();
	EXPECT_EQ(fWindow->Delete(a, kDesktopTarget), B_OK);

	// Delete() returns the status from the Tracker's reply, so the log can be read without
	// polling.
	EXPECT_EQ(Received(sTracker), (Counts{{kMessengerRequest, 1}, {kDeleteRequest, 1}}));
	EXPECT_TRUE(Received(sDeskbar).empty());
}

} // namespace
