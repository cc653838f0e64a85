// BStopWatch: time stands still while suspended, laps, reset, and what the
// destructor prints.

#include <StopWatch.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StopWatch, SuspendedWatchStandsStillAndResumesWhereItStopped)
{
	bigtime_t wallStart = system_time();
	BStopWatch watch("still", true);
	EXPECT_STREQ("still", watch.Name());
	snooze(1000);
	watch.Suspend();
	bigtime_t frozen = watch.ElapsedTime();
	EXPECT_GE(frozen, 1000);
	snooze(2000);
	EXPECT_EQ(frozen, watch.ElapsedTime());
	EXPECT_EQ(frozen, watch.Lap());
	// A second Suspend does not move the point it stopped at.
	watch.Suspend();
	watch.Resume();
	bigtime_t resumed = watch.ElapsedTime();
	EXPECT_GE(resumed, frozen);
	// The 2 ms spent suspended do not count.
	EXPECT_LE(resumed, system_time() - wallStart - 2000);
}

TEST(StopWatch, LapsGrowAndResetStartsAgain)
{
	BStopWatch watch("laps", true);
	bigtime_t previous = 0;
	for (int i = 0; i < 12; i++) {
		bigtime_t lap = watch.Lap();
		EXPECT_GE(lap, previous);
		previous = lap;
	}
	snooze(1000);
	bigtime_t before = system_time();
	watch.Reset();
	bigtime_t elapsed = watch.ElapsedTime();
	EXPECT_LE(elapsed, system_time() - before);
	EXPECT_LE(elapsed, watch.Lap());
}

TEST(StopWatch, DestructorPrintsNameTimeAndLapsUnlessSilent)
{
	testing::internal::CaptureStdout();
	{
		BStopWatch watch("printed");
		watch.Lap();
		watch.Lap();
	}
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(0u, out.find("StopWatch \"printed\": ")) << out;
	EXPECT_NE(std::string::npos, out.find(" usecs.")) << out;
	EXPECT_NE(std::string::npos, out.find("[1: ")) << out;
	EXPECT_NE(std::string::npos, out.find("[2: ")) << out;
	EXPECT_EQ(std::string::npos, out.find("[3: ")) << out;

	testing::internal::CaptureStdout();
	{
		BStopWatch silent("quiet", true);
	}
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

} // namespace
