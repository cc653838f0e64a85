// The time of one incremental refresh, UpdateList(false), against the real
// shelf hosts with 10, 100 and 1000 replicants on each shelf, beside the raw
// round trip of one request to a shelf measured in the same run.
//
// The refresh runs on the window's own thread, as the window's tick does: the
// window is shown, each iteration asks it for one refresh and the window
// times it itself. The requests a refresh really makes are counted as they
// leave, through the delivery layer (every send that waits for a reply), not
// assumed. The counter "requests" is that count per refresh,
// "per_request_us" the refresh divided by it; compare it with the round trip
// of one such request from the window's thread to a shelf of the same size
// ("WindowRoundTrip"). "first_request_us" is the time of the first request
// to each host in a refresh (up to the next request; "first_requests" of them
// per refresh): the one that finds the host's loopers asleep and waits for
// them to be woken, where the round trip and the other requests find them
// awake. "RawRoundTrip" is the same request from the main
// thread, whose application does not run, as at the program's first refresh.
//
// Run from the build directory: bin/bench_refresh [--one-cpu] (the hosts are
// found in bin/; --one-cpu as bench/common/OneCpu.h says, the hosts included).

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include "ChildProcess.h"
#include "OneCpu.h"
#include "ShelfLookup.h"
#include "app/private/Delivery.h"
#include "app/private/TestHooks.h"
#include "kestovarWindow.h"

namespace {

const char* const kTrackerSignature = "application/x-vnd.Be-TRAK";
const char* const kDeskbarSignature = "application/x-vnd.Be-TSKB";

std::string sRuntimeDir;
std::string sSettingsDir;
kesto::ChildProcess sTracker;
kesto::ChildProcess sDeskbar;
BApplication* sApplication = nullptr;

std::string make_temp_dir(const char* what)
{
	std::string pattern =
	    std::filesystem::temp_directory_path().string() + "/kesto-bench-" + what + "-XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

// Starts a shelf host and waits until it answers under its signature.
bool start_host(kesto::ChildProcess* host, const char* name, const char* signature)
{
	host->SetLogPath("/dev/stderr");
	if (!host->Start(kesto::binary_path(name)))
		return false;
	for (int i = 0; i < 3000; i++) {
		if (BMessenger(signature, host->Pid()).IsValid())
			return true;
		if (!host->IsRunning())
			return false;
		usleep(10000);
	}
	return false;
}

BMessenger shelf_of(int32 target)
{
	return kesto::find_shelf(target == kDesktopTarget);
}

int32 count_replicants(const BMessenger& shelf)
{
	BMessage request(B_COUNT_PROPERTIES);
	request.AddSpecifier("Replicant");
	BMessage reply;
	int32 count = 0;
	if (shelf.SendMessage(&request, &reply) == B_OK)
		reply.FindInt32("result", &count);
	return count;
}

// Brings the shelf to exactly count replicants: the benchmarks run at
// several sizes, in any order.
bool fill_shelf(int32 target, int32 count)
{
	BMessenger shelf = shelf_of(target);
	for (int32 have = count_replicants(shelf); have > count; have--) {
		BMessage request(B_DELETE_PROPERTY);
		request.AddSpecifier("Replicant", have - 1);
		BMessage reply;
		if (shelf.SendMessage(&request, &reply) != B_OK)
			return false;
	}
	for (int32 have = count_replicants(shelf); have < count; have++) {
		BMessage archive(B_ARCHIVED_OBJECT);
		archive.AddString("class", "BView");
		archive.AddString("add_on", "application/x-vnd.kesto-bench-provider");
		std::string name = "replicant " + std::to_string(have);
		archive.AddString("_name", name.c_str());
		archive.AddRect("_frame", BRect(0, 0, 15, 15));
		BMessage request(B_CREATE_PROPERTY);
		request.AddSpecifier("Replicant");
		request.AddMessage("data", &archive);
		BMessage reply;
		if (shelf.SendMessage(&request, &reply) != B_OK)
			return false;
		int32 error = B_ERROR;
		if (reply.FindInt32("error", &error) != B_OK || error != B_OK)
			return false;
	}
	return count_replicants(shelf) == count;
}

std::atomic<int64> sRequests(0);

// When each request of a refresh left and for which team, kept by the
// window's thread while it refreshes.
struct SentRequest {
	bigtime_t when;
	team_id team;
};
thread_local std::vector<SentRequest>* tSent = nullptr;

status_t count_request(const BPrivate::MessageAddress& target, const BMessage&)
{
	sRequests++;
	if (tSent != nullptr)
		tSent->push_back({system_time(), target.team});
	return B_OK;
}

// The time a refresh spent on the first request to each host in a row (up to
// the next request), and how many there were: the requests that find the
// host's loopers asleep, where the others find them awake.
void first_requests(const std::vector<SentRequest>& sent, bigtime_t end, int64* spent, int32* count)
{
	*spent = 0;
	*count = 0;
	for (size_t i = 0; i < sent.size(); i++) {
		if (i > 0 && sent[i].team == sent[i - 1].team)
			continue;
		bigtime_t next = i + 1 < sent.size() ? sent[i + 1].when : end;
		*spent += next - sent[i].when;
		(*count)++;
	}
}

const uint32 kTimedRefresh = 'bref';
const uint32 kTimedRoundTrips = 'brtt';

class BenchWindow : public kestovarWindow {
public:
	int32 Rows() const { return fDesktopCount + fDeskbarCount; }

	// One "Name" request by id to shelf, built and sent by the window's own
	// code, as the refresh sends it.
	status_t AskName(const BMessenger& shelf, int32 id)
	{
		fShelfMessenger = shelf;
		BMessage reply;
		return GetReplicantName(id, &reply);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kTimedRoundTrips) {
			TimeRoundTrips(message);
			return;
		}
		if (message->what != kTimedRefresh) {
			kestovarWindow::MessageReceived(message);
			return;
		}
		int64 before = sRequests.load();
		std::vector<SentRequest> sent;
		sent.reserve(4096);
		tSent = &sent;
		bigtime_t start = system_time();
		UpdateList(false);
		bigtime_t end = system_time();
		tSent = nullptr;
		int64 requests = sRequests.load() - before;
		int64 firstSpent = 0;
		int32 firsts = 0;
		first_requests(sent, end, &firstSpent, &firsts);
		// The round trip the tick is divided by, measured right after it
		// from this thread while the hosts are still awake: a warm one.
		int32 warmId = -1;
		message->FindInt32("warm_id", &warmId);
		bigtime_t warm = warmId >= 0 ? WarmRoundTrips(warmId, kWarmRoundTrips) : 0;
		BMessage reply(B_REPLY);
		reply.AddInt64("elapsed", end - start);
		reply.AddInt64("requests", requests);
		reply.AddInt32("rows", Rows());
		reply.AddInt64("first_spent", firstSpent);
		reply.AddInt32("firsts", firsts);
		reply.AddInt64("warm", warm);
		message->SendReply(&reply);
	}

	static const int32 kWarmRoundTrips = 20;

private:
	// The time of count "Name" round trips to the Desktop shelf, one after
	// the other; 0 when one failed.
	bigtime_t WarmRoundTrips(int32 id, int32 count)
	{
		BMessenger shelf = shelf_of(kDesktopTarget);
		bigtime_t start = system_time();
		for (int32 i = 0; i < count; i++) {
			if (AskName(shelf, id) != B_OK)
				return 0;
		}
		return system_time() - start;
	}

	// "count" round trips of one "Name" request to the Desktop shelf from
	// this thread, as a refresh makes them; the shelf's messenger is looked
	// up before the clock starts.
	void TimeRoundTrips(BMessage* message)
	{
		int32 id = message->FindInt32("id");
		int32 count = message->FindInt32("count");
		BMessenger shelf = shelf_of(kDesktopTarget);
		bigtime_t start = system_time();
		int32 done = 0;
		for (; done < count; done++) {
			if (AskName(shelf, id) != B_OK)
				break;
		}
		BMessage reply(B_REPLY);
		reply.AddInt64("elapsed", system_time() - start);
		reply.AddInt32("done", done);
		message->SendReply(&reply);
	}
};

struct RefreshTimes {
	bigtime_t elapsed = 0;
	bigtime_t warm = 0; // kWarmRoundTrips round trips right after the refresh
	int64 requests = 0;
	int32 rows = 0;
	int64 firstSpent = 0;
	int32 firsts = 0;
};

// Asks the window for one refresh on its thread; false when it did not answer.
bool timed_refresh(const BMessenger& window, RefreshTimes* times, int32 warmId = -1)
{
	BMessage request(kTimedRefresh);
	request.AddInt32("warm_id", warmId);
	BMessage reply;
	if (window.SendMessage(&request, &reply) != B_OK)
		return false;
	return reply.FindInt64("elapsed", &times->elapsed) == B_OK &&
	       reply.FindInt64("requests", &times->requests) == B_OK &&
	       reply.FindInt32("rows", &times->rows) == B_OK &&
	       reply.FindInt64("first_spent", &times->firstSpent) == B_OK &&
	       reply.FindInt32("firsts", &times->firsts) == B_OK &&
	       reply.FindInt64("warm", &times->warm) == B_OK;
}

// The id of the replicant in the middle of the Desktop shelf, as the
// refresh's average one; -1 when it cannot be had.
int32 middle_replicant_id(int32 count)
{
	BMessenger shelf = shelf_of(kDesktopTarget);
	BMessage idRequest(B_GET_PROPERTY);
	idRequest.AddSpecifier("ID");
	idRequest.AddSpecifier("Replicant", count / 2);
	BMessage idReply;
	int32 id = -1;
	if (shelf.SendMessage(&idRequest, &idReply) != B_OK || idReply.FindInt32("result", &id) != B_OK)
		return -1;
	return id;
}

// One "Name" request by id to the Desktop shelf, as the refresh sends it.
void RawRoundTrip(benchmark::State& state)
{
	if (!fill_shelf(kDesktopTarget, 1)) {
		state.SkipWithError("could not fill the Desktop shelf");
		return;
	}
	BMessenger shelf = shelf_of(kDesktopTarget);
	BMessage idRequest(B_GET_PROPERTY);
	idRequest.AddSpecifier("ID");
	idRequest.AddSpecifier("Replicant", 0);
	BMessage idReply;
	int32 id = -1;
	shelf.SendMessage(&idRequest, &idReply);
	idReply.FindInt32("result", &id);

	// A window that is never shown: its code builds and sends the request
	// from this thread.
	BenchWindow* window = new BenchWindow();
	for (auto _ : state) {
		if (window->AskName(shelf, id) != B_OK) {
			state.SkipWithError("round trip failed");
			break;
		}
	}
	if (window->Lock())
		window->Quit();
}

// The same request from the window's own thread, where the refresh sends
// it, to a shelf holding as many replicants as the refresh's: the round trip
// a tick's requests are measured against. One iteration is one round trip.
void WindowRoundTrip(benchmark::State& state)
{
	const int32 count = (int32)state.range(0);
	const int32 kBatch = 50;
	if (!fill_shelf(kDesktopTarget, count) || !fill_shelf(kDeskbarTarget, count)) {
		state.SkipWithError("could not fill the shelves");
		return;
	}
	int32 id = middle_replicant_id(count);
	if (id < 0) {
		state.SkipWithError("no replicant id");
		return;
	}
	BenchWindow* window = new BenchWindow();
	window->Show();
	BMessenger messenger(window);
	for (auto _ : state) {
		BMessage request(kTimedRoundTrips);
		request.AddInt32("id", id);
		request.AddInt32("count", kBatch);
		BMessage reply;
		if (messenger.SendMessage(&request, &reply) != B_OK || reply.FindInt32("done") != kBatch) {
			state.SkipWithError("the window's round trips failed");
			break;
		}
		state.SetIterationTime(reply.FindInt64("elapsed") / 1e6 / kBatch);
	}
	if (window->Lock())
		window->Quit();
}

double median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Refreshes of shelves of state.range(0) replicants each, one every
// period microseconds (0: one after the other).
void refresh_ticks(benchmark::State& state, bigtime_t period)
{
	int32 count = (int32)state.range(0);
	if (!fill_shelf(kDesktopTarget, count) || !fill_shelf(kDeskbarTarget, count)) {
		state.SkipWithError("could not fill the shelves");
		return;
	}
	int32 warmId = middle_replicant_id(count);
	BenchWindow* window = new BenchWindow();
	window->Show();
	BMessenger messenger(window);
	RefreshTimes times;
	if (warmId < 0 || !timed_refresh(messenger, &times) || times.rows != 2 * count) {
		state.SkipWithError("the window did not list every replicant");
		if (window->Lock())
			window->Quit();
		return;
	}

	int64 total = 0;
	int64 firstSpent = 0;
	int64 firsts = 0;
	std::vector<double> warmRoundTrips; // per tick, in microseconds
	std::vector<double> ratios;         // per tick: tick / (requests x warm round trip)
	for (auto _ : state) {
		if (period > 0)
			snooze(period);
		if (!timed_refresh(messenger, &times, warmId)) {
			state.SkipWithError("the window stopped answering");
			break;
		}
		state.SetIterationTime(times.elapsed / 1e6);
		total += times.requests;
		firstSpent += times.firstSpent;
		firsts += times.firsts;
		if (times.warm > 0 && times.requests > 0) {
			double warm = (double)times.warm / BenchWindow::kWarmRoundTrips;
			warmRoundTrips.push_back(warm);
			ratios.push_back((double)times.elapsed / (times.requests * warm));
		}
	}

	double perTick = state.iterations() > 0 ? (double)total / state.iterations() : 0;
	state.counters["requests"] = perTick;
	state.counters["per_request_us"] = benchmark::Counter(
	    (double)total / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	// The first request to each host, up to the next request: it finds the
	// host's loopers asleep. Counted in the tick as well.
	state.counters["first_request_us"] = firsts > 0 ? (double)firstSpent / firsts : 0;
	state.counters["first_requests"] =
	    state.iterations() > 0 ? (double)firsts / state.iterations() : 0;
	// The warm round trip measured right after each tick, and each tick
	// against the one measured right after it: medians over the ticks.
	state.counters["warm_round_trip_us"] = median(warmRoundTrips);
	state.counters["ratio_to_warm"] = median(ratios);
	if (window->Lock())
		window->Quit();
}

// One refresh after the other.
void UpdateListSteady(benchmark::State& state)
{
	refresh_ticks(state, 0);
}

// One refresh a second, as the program's tick makes them: the hosts sleep
// in between.
void UpdateListTicked(benchmark::State& state)
{
	refresh_ticks(state, 1000000);
}

} // namespace

BENCHMARK(RawRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Each iteration is a batch of round trips but reports one of them, so the
// number of iterations is fixed rather than grown to fill the minimum time.
BENCHMARK(WindowRoundTrip)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(UpdateListSteady)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// A second between ticks: few of them, in one run whatever repetitions the
// command line asks for.
BENCHMARK(UpdateListTicked)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(15)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
	if (!bind_to_one_cpu_if_asked("bench_refresh", &argc, argv))
		return 1;
	sRuntimeDir = make_temp_dir("run");
	sSettingsDir = make_temp_dir("settings");
	setenv("BEAPI_RUNTIME_DIR", sRuntimeDir.c_str(), 1);
	setenv("BEAPI_SETTINGS_DIR", sSettingsDir.c_str(), 1);
	setenv("BEAPI_BACKEND", "headless", 1);
	unsetenv("DISPLAY");

	sApplication = new BApplication("application/x-vnd.kesto-bench-refresh");
	int status = 0;
	if (!start_host(&sTracker, "kesto-tracker", kTrackerSignature) ||
	    !start_host(&sDeskbar, "kesto-deskbar", kDeskbarSignature)) {
		fprintf(stderr, "bench_refresh: the shelf hosts did not start (built in %s/bin?)\n",
		        KESTO_BUILD_DIR);
		status = 1;
	} else {
		BPrivate::set_send_fault_hook(count_request);
		benchmark::Initialize(&argc, argv);
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
	}

	sTracker.Stop();
	sDeskbar.Stop();
	delete sApplication;
	std::error_code ignored;
	std::filesystem::remove_all(sRuntimeDir, ignored);
	std::filesystem::remove_all(sSettingsDir, ignored);
	return status;
}
