#ifndef KESTO_XVFB_SUITE_H
#define KESTO_XVFB_SUITE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "XvfbSession.h"

namespace kesto {

// A test suite that shares one X server of its own (and a runtime folder of
// its own) among its tests: started once for the suite, and each test is
// skipped, saying why, where no server runs.
class XvfbSuite : public testing::Test {
protected:
	static void StartServer(const XvfbSession::Options& options)
	{
		sSkip = XvfbSession::Unavailable();
		if (!sSkip.empty())
			return;
		sEnv = new TestEnv;
		sServer = new XvfbSession;
		std::string error;
		if (!sServer->Start(options, &error))
			sSkip = "no X server: " + error;
	}

	static void SetUpTestSuite() { StartServer(XvfbSession::Options()); }

	static void TearDownTestSuite()
	{
		if (sServer != nullptr)
			sServer->Stop();
		delete sServer;
		sServer = nullptr;
		delete sEnv;
		sEnv = nullptr;
	}

	void SetUp() override
	{
		if (!sSkip.empty())
			GTEST_SKIP() << sSkip;
	}

	// The environment of an application that shows its windows on the server.
	static std::vector<std::string> X11Environment()
	{
		return {"DISPLAY=" + sServer->Display(), "BEAPI_BACKEND=x11"};
	}

	inline static std::string sSkip;
	inline static TestEnv* sEnv = nullptr;
	inline static XvfbSession* sServer = nullptr;
};

} // namespace kesto

#endif // KESTO_XVFB_SUITE_H
