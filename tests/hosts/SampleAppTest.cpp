// The sample providers run as applications: a window with the replicant's
// view and its dragger, redrawn as the view wants, and an About box asked
// for from the application and from the view (as its dragger's "About" item
// asks).

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"
#include "RgbImage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <string>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

struct Sample {
	const char* program;
	const char* signature;
	const char* name;
};

const Sample kSamples[] = {
    {"sample-clock", "application/x-vnd.kesto-clock", "Clock"},
    {"sample-meter", "application/x-vnd.kesto-meter", "Meter"},
    {"sample-note", "application/x-vnd.kesto-note", "Note"},
};

class SampleRun {
public:
	explicit SampleRun(const Sample& sample) : fSample(sample)
	{
		static int sCount = 0;
		fDir = HostsEnvironment::Env().SettingsDir() + "/sample-" + std::to_string(++sCount);
		mkdir(fDir.c_str(), 0700);
		mkdir(Pictures().c_str(), 0700);
	}

	std::string Pictures() const { return fDir + "/pictures"; }

	::testing::AssertionResult Start()
	{
		std::string error;
		if (!fProcess.Start(kesto::binary_path(fSample.program), {},
		                    {"BEAPI_SETTINGS_DIR=" + fDir, "BEAPI_HEADLESS_PNG_DIR=" + Pictures()},
		                    &error))
			return ::testing::AssertionFailure() << error;
		if (!kesto::WaitFor([&] { return HasWindow(fSample.name); }, kStartDeadline))
			return ::testing::AssertionFailure()
			       << "no window " << fSample.name << ": " << fProcess.Output();
		return ::testing::AssertionSuccess();
	}

	// Whether the application has a window of that title.
	bool HasWindow(const char* title)
	{
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Title");
		request.AddSpecifier("Window", title);
		BMessage reply;
		const char* found = NULL;
		return send(BMessenger(fSample.signature, fProcess.Team()), &request, &reply) == B_OK &&
		       reply.FindString("result", &found) == B_OK && strcmp(found, title) == 0;
	}

	// The messenger of the view of that name in the window.
	BMessenger View(const char* name)
	{
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Messenger");
		request.AddSpecifier("View", name);
		request.AddSpecifier("Window", fSample.name);
		BMessage reply;
		BMessenger view;
		if (send(BMessenger(fSample.signature, fProcess.Team()), &request, &reply) == B_OK)
			reply.FindMessenger("result", &view);
		return view;
	}

	status_t Post(const BMessenger& target, uint32 what)
	{
		BMessage message(what);
		return target.SendMessage(&message);
	}

	BMessenger App() { return BMessenger(fSample.signature, fProcess.Team()); }

	::testing::AssertionResult Quit()
	{
		Post(App(), B_QUIT_REQUESTED);
		int status = -1;
		if (!fProcess.Wait(kStartDeadline, &status) || status != 0)
			return ::testing::AssertionFailure() << "it did not end well: " << fProcess.Output();
		return ::testing::AssertionSuccess();
	}

	kesto::ChildProcess& Process() { return fProcess; }

private:
	const Sample& fSample;
	std::string fDir;
	kesto::ChildProcess fProcess;
};

TEST(SampleApp, EachShowsItsViewInAWindowWithAnAboutBoxFromTheAppAndFromTheView)
{
	for (const Sample& sample : kSamples) {
		SCOPED_TRACE(sample.program);
		SampleRun run(sample);
		ASSERT_TRUE(run.Start());
		const std::string about = std::string("About ") + sample.name;

		ASSERT_EQ(B_OK, run.Post(run.App(), B_ABOUT_REQUESTED));
		EXPECT_TRUE(kesto::WaitFor([&] { return run.HasWindow(about.c_str()); }, kStartDeadline))
		    << run.Process().Output();
		BMessenger view = run.View(sample.name);
		ASSERT_TRUE(view.IsValid());
		// Its handle sits in the view, ready to drag it away.
		EXPECT_TRUE(run.View("_dragger_").IsValid());
		// Closed as its window's close box would.
		BMessage closeAlert(B_QUIT_REQUESTED);
		closeAlert.AddSpecifier("Window", about.c_str());
		BMessage reply;
		ASSERT_EQ(B_OK, send(run.App(), &closeAlert, &reply));
		EXPECT_TRUE(kesto::WaitFor([&] { return !run.HasWindow(about.c_str()); }, kStartDeadline));

		ASSERT_EQ(B_OK, run.Post(view, B_ABOUT_REQUESTED));
		EXPECT_TRUE(kesto::WaitFor([&] { return run.HasWindow(about.c_str()); }, kStartDeadline))
		    << run.Process().Output();
		EXPECT_TRUE(run.Quit());
	}
}

TEST(SampleApp, TheClockInItsWindowIsRedrawnFromOneSecondToTheNext)
{
	SampleRun run(kSamples[0]);
	ASSERT_TRUE(run.Start());
	const std::string path = run.Pictures() + "/Clock.png";
	kesto::RgbImage first;
	ASSERT_TRUE(kesto::WaitFor([&] { return kesto::read_png(path, &first); }, kStartDeadline));
	kesto::RgbImage now;
	EXPECT_TRUE(kesto::WaitFor([&] { return kesto::read_png(path, &now) && !(now == first); },
	                           kStartDeadline));
	EXPECT_TRUE(run.Quit());
}

} // namespace
