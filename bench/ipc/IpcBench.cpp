// One scripting-sized round trip between two processes, compared with
// references that do the same work, in one run: a B_GET_PROPERTY "Name" of
// "Replicant" by id through a BMessenger, answered with a 20-character name;
// a raw Unix-socket ping-pong of exactly the bytes that exchange puts on the
// wire between this process and a plain C server (ipc_raw_pong), twice: both
// sides blocking in read() at once, and both sides waiting awake first as the
// layer does (the server up to the layer's burst budget for the next request,
// the client up to its answer budget for the reply, each yielding the CPU at
// every turn, neither on one CPU); and a D-Bus method call with the same
// payload, twice: through a private bus daemon (two hops) and peer to peer
// (dbus_connection_open to the server, one hop). Apart, the first exchange
// after a second in which neither side ran, through a messenger and with the
// blocking raw server: what waking sleeping processes costs on this machine,
// which a refresh tick's first request to each host pays.
//
// Each figure is the median of several repetitions, taken in random order
// across the ways so that a change in the machine's load falls on all of
// them alike, each after a warm-up. Beside the real time of a round trip
// each row reports the CPU time it costs: "client_cpu_us" (this process, all
// threads) and "server_cpu_us" (every thread of the serving processes, the
// bus daemon included), per round trip. The ratios of the medians come last.
// With --benchmark_format=json the benchmark's JSON goes to standard output
// and the ratios to standard error.
//
// With --one-cpu (bench/common/OneCpu.h) every process of the run (this one,
// the servers, the bus daemon) is on one CPU, the same for every way.
//
// Usage: ipc_bench [--one-cpu] [benchmark options]. The servers are this
// program again, started with --serve-be, --serve-dbus or --serve-dbus-peer,
// ipc_raw_pong beside it, and /usr/bin/dbus-daemon.
#include <Application.h>
#include <Handler.h>
#include <Message.h>
#include <Messenger.h>

#include "OneCpu.h"
#include "app/private/MessagePrivate.h"
#include "app/private/TeamLink.h"

#include <benchmark/benchmark.h>
#include <dbus/dbus.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kSignature = "application/x-vnd.kesto-ipc-bench";
// This text is the payload of both the BMessage reply and the D-Bus reply, and wire_sizes()
// measures a reply that holds it, so a change of length moves all three ways together.
const char* kName = "Clock replicant 0001"; // 20 characters
const int32 kReplicantId = 7;
const char* kBusName = "org.kesto.IpcBench";
const char* kObjectPath = "/org/kesto/IpcBench";
const char* kInterface = "org.kesto.IpcBench";

// The scratch directory with the sockets, the bus configuration and the runtime and settings
// directories. start_servers() makes it and stop_children() removes it; while it is empty there is
// nothing to remove.
std::string gWorkDir;
std::string gSelf;
// Processes started by spawn(), kept so that stop_children() can kill and reap them.
std::vector<pid_t> gChildren;

// #pragma mark - servers

class ReplicantHandler : public BHandler {
public:
	ReplicantHandler() : BHandler("replicant") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_GET_PROPERTY) {
			// wire_sizes() builds a reply with these same two fields to work out the size for the
			// raw way; a field added here has to be added there too.
			BMessage reply(B_REPLY);
			reply.AddString("result", kName);
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		BHandler::MessageReceived(message);
	}

	BHandler* ResolveSpecifier(BMessage* message, int32, BMessage*, int32,
	                           const char* property) override
	{
		// By the time this is asked, BenchApp has popped the "Replicant" specifier, so the
		// property is what remains of the request. Returning this handler has the message
		// delivered to MessageReceived() above.
		if (strcmp(property, "Name") == 0)
			return this;
		// For another property the error is sent from here, and NULL then tells the looper that
		// the message needs no further delivery.
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
		message->SendReply(&reply);
		return NULL;
	}
};

class BenchApp : public BApplication {
public:
	BenchApp() : BApplication(kSignature)
	{
		fReplicant = new ReplicantHandler;
		AddHandler(fReplicant);
	}

	BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
	                           const char* property) override
	{
		// Just the id form with id 7 is taken. Popping the specifier makes "Name" the current one,
		// and returning a different handler makes the looper go on resolving there. Without the
		// pop, the replicant handler would be asked for "Replicant" and would answer with an
		// error.
		if (strcmp(property, "Replicant") == 0 && form == B_ID_SPECIFIER &&
		    specifier->FindInt32("id") == kReplicantId) {
			message->PopSpecifier();
			return fReplicant;
		}
		return BApplication::ResolveSpecifier(message, index, specifier, form, property);
	}

private:
	ReplicantHandler* fReplicant;
};

int serve_be()
{
	BenchApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	// Run() blocks here serving requests; the parent ends this process with SIGKILL in
	// stop_children().
	app.Run();
	return 0;
}

// A stream socket may hand over a message in pieces, so this loops until size bytes are in: with
// 200 wanted and 120 read, the next read asks for 80. An interrupted read is tried again; end of
// file or another error gives false.
bool read_all(int fd, char* buffer, size_t size)
{
	while (size > 0) {
		ssize_t got = read(fd, buffer, size);
		if (got <= 0) {
			if (got < 0 && errno == EINTR)
				continue;
			return false;
		}
		buffer += got;
		size -= got;
	}
	return true;
}

// The counterpart of read_all(): write() may take fewer bytes than offered, so the rest is offered
// again until nothing is left.
bool write_all(int fd, const char* buffer, size_t size)
{
	while (size > 0) {
		ssize_t put = write(fd, buffer, size);
		if (put <= 0) {
			if (put < 0 && errno == EINTR)
				continue;
			return false;
		}
		buffer += put;
		size -= put;
	}
	return true;
}

DBusHandlerResult dbus_handle(DBusConnection* connection, DBusMessage* message, void*)
{
	if (!dbus_message_is_method_call(message, kInterface, "GetProperty"))
		return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
	const char* property;
	const char* object;
	dbus_int32_t id;
	DBusError error;
	dbus_error_init(&error);
	// Unpacking the arguments makes their decoding part of the measured call, as a real service
	// would have it; the answer is the same whatever their values. The strings belong to the
	// message and are not freed here.
	if (!dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &property, DBUS_TYPE_STRING,
	                           &object, DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID)) {
		dbus_error_free(&error);
		return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
	}
	DBusMessage* reply = dbus_message_new_method_return(message);
	// dbus_message_append_args() takes the address of each value, for a string the address of a
	// pointer, hence the local copies.
	const char* name = kName;
	dbus_int32_t status = 0;
	dbus_message_append_args(reply, DBUS_TYPE_STRING, &name, DBUS_TYPE_INT32, &status,
	                         DBUS_TYPE_INVALID);
	// The connection keeps its own reference to the queued reply, so ours can be dropped straight
	// away.
	dbus_connection_send(connection, reply, NULL);
	dbus_message_unref(reply);
	return DBUS_HANDLER_RESULT_HANDLED;
}

int serve_dbus(const char* address)
{
	DBusError error;
	dbus_error_init(&error);
	DBusConnection* connection = dbus_connection_open_private(address, &error);
	// A connection opened by address has not yet introduced itself to the bus; it must register
	// before it can ask for a name.
	if (connection == NULL || !dbus_bus_register(connection, &error))
		return 1;
	// Without queueing, a name that is already taken makes the server exit instead of waiting in
	// line for it.
	if (dbus_bus_request_name(connection, kBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
	    DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
		return 1;
	DBusObjectPathVTable table = {};
	table.message_function = dbus_handle;
	dbus_connection_register_object_path(connection, kObjectPath, &table, NULL);
	// A timeout of -1 sleeps until there is traffic; each pass hands messages to dbus_handle(),
	// and the loop ends when the connection is lost.
	while (dbus_connection_read_write_dispatch(connection, -1)) {
	}
	return 0;
}

// Peer to peer: a D-Bus server of its own that the client connects to
// directly, each connection served on a thread of its own.
std::vector<DBusWatch*> gServerWatches;
std::mutex gServerWatchesLock;

dbus_bool_t add_server_watch(DBusWatch* watch, void*)
{
	std::lock_guard<std::mutex> hold(gServerWatchesLock);
	gServerWatches.push_back(watch);
	return TRUE;
}

void remove_server_watch(DBusWatch* watch, void*)
{
	std::lock_guard<std::mutex> hold(gServerWatchesLock);
	for (size_t i = 0; i < gServerWatches.size(); i++) {
		if (gServerWatches[i] == watch) {
			gServerWatches.erase(gServerWatches.begin() + i);
			break;
		}
	}
}

void new_peer_connection(DBusServer*, DBusConnection* connection, void*)
{
	dbus_connection_ref(connection);
	DBusObjectPathVTable table = {};
	table.message_function = dbus_handle;
	dbus_connection_register_object_path(connection, kObjectPath, &table, NULL);
	std::thread([connection] {
		while (dbus_connection_read_write_dispatch(connection, -1)) {
		}
		dbus_connection_unref(connection);
	}).detach();
}

int serve_dbus_peer(const char* address)
{
	DBusError error;
	dbus_error_init(&error);
	DBusServer* server = dbus_server_listen(address, &error);
	if (server == NULL) {
		fprintf(stderr, "ipc_bench: %s\n", error.message);
		return 1;
	}
	const char* mechanisms[] = {"EXTERNAL", NULL};
	dbus_server_set_auth_mechanisms(server, mechanisms);
	dbus_server_set_new_connection_function(server, new_peer_connection, NULL, NULL);
	dbus_server_set_watch_functions(server, add_server_watch, remove_server_watch, NULL, NULL,
	                                NULL);
	// The server's own descriptors only accept connections.
	for (;;) {
		std::vector<DBusWatch*> watches;
		std::vector<struct pollfd> fds;
		{
			std::lock_guard<std::mutex> hold(gServerWatchesLock);
			for (DBusWatch* watch : gServerWatches) {
				if (!dbus_watch_get_enabled(watch))
					continue;
				watches.push_back(watch);
				fds.push_back({dbus_watch_get_unix_fd(watch), POLLIN, 0});
			}
		}
		if (poll(fds.data(), fds.size(), 1000) <= 0)
			continue;
		for (size_t i = 0; i < fds.size(); i++) {
			if (fds[i].revents != 0)
				dbus_watch_handle(watches[i], DBUS_WATCH_READABLE);
		}
	}
}

// CPU time of every thread of a process, in nanoseconds (schedstat counts
// exactly, where clock ticks are far too coarse for one round trip).
int64 process_cpu_ns(pid_t pid)
{
	std::string folder = "/proc/" + std::to_string(pid) + "/task";
	int64 total = 0;
	std::vector<std::string> tasks;
	if (DIR* dir = opendir(folder.c_str())) {
		while (struct dirent* entry = readdir(dir)) {
			if (entry->d_name[0] != '.')
				tasks.push_back(entry->d_name);
		}
		closedir(dir);
	}
	for (const std::string& task : tasks) {
		FILE* file = fopen((folder + "/" + task + "/schedstat").c_str(), "r");
		if (file == NULL)
			continue;
		long long ns = 0;
		if (fscanf(file, "%lld", &ns) == 1)
			total += ns;
		fclose(file);
	}
	return total;
}

// Measures the CPU time this process and the given servers spend during a
// benchmark's loop and reports both per round trip.
class CpuMeter {
public:
	explicit CpuMeter(std::vector<pid_t> servers) : fServers(std::move(servers))
	{
		fClient = process_cpu_ns(getpid());
		fServer = ServerNs();
	}

	void Report(benchmark::State& state) const
	{
		double iterations = std::max<double>(1, (double)state.iterations());
		state.counters["client_cpu_us"] =
		    (double)(process_cpu_ns(getpid()) - fClient) / 1e3 / iterations;
		state.counters["server_cpu_us"] = (double)(ServerNs() - fServer) / 1e3 / iterations;
	}

private:
	int64 ServerNs() const
	{
		int64 total = 0;
		for (pid_t pid : fServers)
			total += process_cpu_ns(pid);
		return total;
	}

	std::vector<pid_t> fServers;
	int64 fClient;
	int64 fServer;
};

pid_t gBeServer = -1;
pid_t gRawServer = -1;
pid_t gRawSpinServer = -1;
pid_t gBusDaemon = -1;
pid_t gDBusServer = -1;
pid_t gDBusPeerServer = -1;

// #pragma mark - the client side

pid_t spawn(const std::vector<std::string>& arguments, int outputFd = -1)
{
	// The pointers borrow the strings in arguments, which stay alive until the call returns. The
	// array is complete before fork(), so the child has little to do but exec.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	pid_t pid = fork();
	if (pid == 0) {
		if (outputFd >= 0)
			dup2(outputFd, STDOUT_FILENO);
		// execv() does not search PATH, so the first argument has to be a path. If it fails,
		// _exit() leaves without running the exit handlers or flushing the stdio buffers copied
		// from the parent.
		execv(argv[0], argv.data());
		_exit(127);
	}
	gChildren.push_back(pid);
	return pid;
}

void stop_children()
{
	// Each child is reaped before the directory is removed, so that none of them is still using
	// files in it.
	for (pid_t pid : gChildren) {
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
	}
	gChildren.clear();
	if (!gWorkDir.empty()) {
		// FTW_DEPTH visits the contents before their directory, since remove() fails on a
		// directory that is not empty; FTW_PHYS keeps the walk from following symbolic links.
		nftw(
		    gWorkDir.c_str(),
		    [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
		    FTW_DEPTH | FTW_PHYS);
	}
}

BMessage make_request()
{
	// Specifiers are resolved last added first: "Name" goes in first and "Replicant" with its id
	// second, so the server finds the replicant and then asks it for its name.
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Name");
	BMessage specifier(B_ID_SPECIFIER);
	specifier.AddInt32("id", kReplicantId);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);
	return request;
}

// The bytes one exchange puts on the wire, frame headers included.
void wire_sizes(size_t* requestSize, size_t* replySize)
{
	// These messages are measured and not sent. Target and reply details are filled in before
	// FlattenedSize(), and 8 bytes are added to each for the frame header. The raw server gets
	// these sizes on its command line and the raw client computes them again; both must agree,
	// because that stream carries no lengths.
	BMessage request = make_request();
	BMessage::Private requestPrivate(request);
	requestPrivate.SetTarget(-2, true);
	requestPrivate.SetReply(1, -1, 1, false);
	requestPrivate.SetReplyRequired(true);
	*requestSize = 8 + requestPrivate.FlattenedSize(true);

	BMessage reply(B_REPLY);
	reply.AddString("result", kName);
	reply.AddInt32("error", B_OK);
	BMessage::Private replyPrivate(reply);
	replyPrivate.SetTarget(-1, false);
	replyPrivate.SetIsReply(true);
	*replySize = 8 + replyPrivate.FlattenedSize(true);
}

void BM_MessengerRoundTrip(benchmark::State& state)
{
	BMessenger messenger(kSignature);
	if (!messenger.IsValid()) {
		state.SkipWithError("the server is not running");
		return;
	}
	BMessage request = make_request();
	BMessage reply;
	CpuMeter cpu({gBeServer});
	for (auto _ : state) {
		if (messenger.SendMessage(&request, &reply) != B_OK) {
			state.SkipWithError("send failed");
			return;
		}
		benchmark::DoNotOptimize(reply.FindString("result"));
	}
	cpu.Report(state);
	size_t requestSize, replySize;
	wire_sizes(&requestSize, &replySize);
	state.counters["request_bytes"] = (double)requestSize;
	state.counters["reply_bytes"] = (double)replySize;
}

// Waits for the reply as the layer's sender does: awake up to its answer
// budget, yielding the CPU at each turn, then asleep in poll() until the
// reply is there, which is then read.
bool read_reply_spinning(int fd, char* buffer, size_t size)
{
	if (BPrivate::may_spin()) {
		bigtime_t until = system_time() + BPrivate::kAnswerSpin;
		do {
			sched_yield();
			ssize_t got = recv(fd, buffer, size, MSG_DONTWAIT);
			if (got > 0)
				return read_all(fd, buffer + got, size - got);
			if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
				return false;
		} while (system_time() < until);
	}
	struct pollfd ready = {fd, POLLIN, 0};
	while (poll(&ready, 1, -1) < 0) {
		if (errno != EINTR)
			return false;
	}
	return read_all(fd, buffer, size);
}

// A raw exchange of the wire's bytes with ipc_raw_pong at path.
void raw_ping_pong(benchmark::State& state, const char* socketName, bool spin, pid_t server)
{
	size_t requestSize, replySize;
	wire_sizes(&requestSize, &replySize);
	std::string path = gWorkDir + "/" + socketName;
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		state.SkipWithError("cannot reach the raw server");
		close(fd);
		return;
	}
	std::vector<char> request(requestSize, 'q'), reply(replySize);
	CpuMeter cpu({server});
	for (auto _ : state) {
		bool ok = write_all(fd, request.data(), requestSize);
		if (ok) {
			ok = spin ? read_reply_spinning(fd, reply.data(), replySize)
			          : read_all(fd, reply.data(), replySize);
		}
		if (!ok) {
			state.SkipWithError("raw exchange failed");
			break;
		}
	}
	cpu.Report(state);
	close(fd);
	state.counters["request_bytes"] = (double)requestSize;
	state.counters["reply_bytes"] = (double)replySize;
}

// Both sides block at once.
void BM_RawSocketPingPong(benchmark::State& state)
{
	raw_ping_pong(state, "raw.sock", false, gRawServer);
}

// Both sides wait awake first, with the layer's budgets and placement rule.
void BM_RawSocketPingPongSpin(benchmark::State& state)
{
	raw_ping_pong(state, "raw-spin.sock", true, gRawSpinServer);
}

// The first exchange after a second in which neither side ran, as a
// refresh tick's first request to each host finds them: each iteration
// sleeps a second, then times one exchange. The raw one, against the
// blocking raw server, is what waking two sleeping processes costs here.
void BM_MessengerAfterSleep(benchmark::State& state)
{
	BMessenger messenger(kSignature);
	if (!messenger.IsValid()) {
		state.SkipWithError("the server is not running");
		return;
	}
	BMessage request = make_request();
	BMessage reply;
	for (auto _ : state) {
		snooze(1000000);
		bigtime_t start = system_time();
		if (messenger.SendMessage(&request, &reply) != B_OK) {
			state.SkipWithError("send failed");
			return;
		}
		state.SetIterationTime((double)(system_time() - start) / 1e6);
	}
}

void BM_RawSocketPingPongAfterSleep(benchmark::State& state)
{
	size_t requestSize, replySize;
	wire_sizes(&requestSize, &replySize);
	std::string path = gWorkDir + "/raw.sock";
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		state.SkipWithError("cannot reach the raw server");
		close(fd);
		return;
	}
	std::vector<char> request(requestSize, 'q'), reply(replySize);
	for (auto _ : state) {
		snooze(1000000);
		bigtime_t start = system_time();
		if (!write_all(fd, request.data(), requestSize) || !read_all(fd, reply.data(), replySize)) {
			state.SkipWithError("raw exchange failed");
			break;
		}
		state.SetIterationTime((double)(system_time() - start) / 1e6);
	}
	close(fd);
}

std::string gBusAddress;
std::string gPeerAddress;

// Method calls on connection until the benchmark ends.
void dbus_calls(benchmark::State& state, DBusConnection* connection, const char* destination,
                const CpuMeter& cpu)
{
	DBusError error;
	dbus_error_init(&error);
	const char* property = "Name";
	const char* object = "Replicant";
	dbus_int32_t id = kReplicantId;
	for (auto _ : state) {
		DBusMessage* call =
		    dbus_message_new_method_call(destination, kObjectPath, kInterface, "GetProperty");
		dbus_message_append_args(call, DBUS_TYPE_STRING, &property, DBUS_TYPE_STRING, &object,
		                         DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID);
		DBusMessage* reply =
		    dbus_connection_send_with_reply_and_block(connection, call, 10000, &error);
		dbus_message_unref(call);
		if (reply == NULL) {
			state.SkipWithError("D-Bus call failed");
			dbus_error_free(&error);
			break;
		}
		const char* name;
		dbus_int32_t status;
		dbus_message_get_args(reply, NULL, DBUS_TYPE_STRING, &name, DBUS_TYPE_INT32, &status,
		                      DBUS_TYPE_INVALID);
		benchmark::DoNotOptimize(name);
		dbus_message_unref(reply);
	}
	cpu.Report(state);
	dbus_connection_close(connection);
	dbus_connection_unref(connection);
}

// Through the bus daemon: two hops each way.
void BM_DBusMethodCall(benchmark::State& state)
{
	DBusError error;
	dbus_error_init(&error);
	DBusConnection* connection = dbus_connection_open_private(gBusAddress.c_str(), &error);
	if (connection == NULL || !dbus_bus_register(connection, &error)) {
		state.SkipWithError("cannot reach the bus");
		dbus_error_free(&error);
		return;
	}
	CpuMeter cpu({gBusDaemon, gDBusServer});
	dbus_calls(state, connection, kBusName, cpu);
}

// Straight to the server: one hop each way.
void BM_DBusPeerToPeer(benchmark::State& state)
{
	DBusError error;
	dbus_error_init(&error);
	DBusConnection* connection = dbus_connection_open_private(gPeerAddress.c_str(), &error);
	if (connection == NULL) {
		state.SkipWithError("cannot reach the peer-to-peer server");
		dbus_error_free(&error);
		return;
	}
	CpuMeter cpu({gDBusPeerServer});
	dbus_calls(state, connection, NULL, cpu);
}

// Medians of repetitions, each after a warm-up; main() interleaves them.
// Many short repetitions: on a shared machine the load changes from one
// second to the next, and short ones spread it over the three alike.
const int kRepetitions = 30;
const double kWarmUp = 0.1;
// Seconds of measuring per repetition: 30 repetitions of 0.1 s come to about 3 s for each way.
const double kMinTime = 0.1;

BENCHMARK(BM_MessengerRoundTrip)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSocketPingPong)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSocketPingPongSpin)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DBusMethodCall)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DBusPeerToPeer)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(kMinTime)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// A second's sleep before each timed exchange: few, and one at a time.
const int kSleepRepetitions = 8;
BENCHMARK(BM_MessengerAfterSleep)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kSleepRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSocketPingPongAfterSleep)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kSleepRepetitions)
    ->ReportAggregatesOnly(true);

// Keeps the median real time of each benchmark as the runs are reported.
std::map<std::string, double> gMedians;

// Wraps either the console or the JSON reporter: it notes the medians in passing and hands the
// runs on unchanged, so the normal output stays as it was.
template <class Base> class RatioReporter : public Base {
public:
	using Base::Base;

	void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
	{
		for (const auto& run : runs) {
			if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate &&
			    run.aggregate_name == "median")
				gMedians[run.run_name.function_name] = run.GetAdjustedRealTime();
		}
		Base::ReportRuns(runs);
	}
};

void print_ratios(FILE* out)
{
	auto ratio = [](const char* a, const char* b) {
		auto x = gMedians.find(a), y = gMedians.find(b);
		if (x == gMedians.end() || y == gMedians.end() || y->second <= 0)
			return -1.0;
		return x->second / y->second;
	};
	struct Row {
		const char* label;
		const char* a;
		const char* b;
		const char* goal;
	};
	const Row rows[] = {
	    {"messenger round trip / raw ping-pong, both waiting awake first", "BM_MessengerRoundTrip",
	     "BM_RawSocketPingPongSpin", "<= 1.20"},
	    {"messenger round trip / raw ping-pong, both blocking", "BM_MessengerRoundTrip",
	     "BM_RawSocketPingPong", "-"},
	    {"D-Bus call through the bus daemon / messenger round trip", "BM_DBusMethodCall",
	     "BM_MessengerRoundTrip", "-"},
	    {"D-Bus call peer to peer / messenger round trip", "BM_DBusPeerToPeer",
	     "BM_MessengerRoundTrip", ">= 3.00"},
	    {"after a second's sleep: messenger round trip / raw ping-pong", "BM_MessengerAfterSleep",
	     "BM_RawSocketPingPongAfterSleep", "-"},
	    {"raw ping-pong after a second's sleep / raw ping-pong, blocking",
	     "BM_RawSocketPingPongAfterSleep", "BM_RawSocketPingPong", "-"},
	};
	fprintf(out, "\nratios of the medians (real time):\n");
	for (const Row& row : rows) {
		double value = ratio(row.a, row.b);
		if (value > 0)
			fprintf(out, "  %-60s %.2f  (goal %s)\n", row.label, value, row.goal);
	}
}

// Polls every 10 ms until ready() holds or the timeout, in microseconds, runs out. It takes a
// plain function pointer, so the lambdas passed to it cannot capture; that is why start_servers()
// keeps the paths they test in static strings.
bool wait_until(bool (*ready)(), bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (system_time() < deadline) {
		if (ready())
			return true;
		snooze(10000);
	}
	return false;
}

bool start_servers()
{
	char pattern[] = "/tmp/kesto-ipc-bench-XXXXXX";
	if (mkdtemp(pattern) == NULL)
		return false;
	gWorkDir = pattern;
	std::string runtime = gWorkDir + "/runtime";
	mkdir(runtime.c_str(), 0700);
	setenv("BEAPI_RUNTIME_DIR", runtime.c_str(), 1);
	std::string settings = gWorkDir + "/settings";
	mkdir(settings.c_str(), 0700);
	setenv("BEAPI_SETTINGS_DIR", settings.c_str(), 1);

	gBeServer = spawn({gSelf, "--serve-be"});
	size_t requestSize, replySize;
	wire_sizes(&requestSize, &replySize);
	std::string rawPath = gWorkDir + "/raw.sock";
	std::string pong = gSelf.substr(0, gSelf.rfind('/') + 1) + "ipc_raw_pong";
	gRawServer = spawn({pong, rawPath, std::to_string(requestSize), std::to_string(replySize)});
	std::string rawSpinPath = gWorkDir + "/raw-spin.sock";
	gRawSpinServer =
	    spawn({pong, rawSpinPath, std::to_string(requestSize), std::to_string(replySize), "spin",
	           std::to_string(BPrivate::kBurstSpin)});

	// A private bus: its own daemon, its own socket, nothing activated.
	std::string config = gWorkDir + "/bus.conf";
	FILE* file = fopen(config.c_str(), "w");
	fprintf(file,
	        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
	        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
	        "<busconfig><type>session</type><listen>unix:path=%s/bus</listen>\n"
	        "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>\n"
	        "<allow receive_sender=\"*\"/><allow own=\"*\"/><allow user=\"*\"/></policy>\n"
	        "</busconfig>\n",
	        gWorkDir.c_str());
	fclose(file);
	gBusAddress = "unix:path=" + gWorkDir + "/bus";
	gBusDaemon =
	    spawn({"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config});
	static std::string busPath = gWorkDir + "/bus";
	if (!wait_until([] { return access(busPath.c_str(), F_OK) == 0; }, 10000000))
		return false;
	gDBusServer = spawn({gSelf, "--serve-dbus", gBusAddress});
	gPeerAddress = "unix:path=" + gWorkDir + "/peer";
	gDBusPeerServer = spawn({gSelf, "--serve-dbus-peer", gPeerAddress});
	static std::string peerPath = gWorkDir + "/peer";
	if (!wait_until([] { return access(peerPath.c_str(), F_OK) == 0; }, 10000000))
		return false;

	if (!wait_until([] { return BMessenger(kSignature).IsValid(); }, 10000000))
		return false;
	static std::string raw = rawPath;
	static std::string rawSpin = rawSpinPath;
	if (!wait_until([] { return access(raw.c_str(), F_OK) == 0; }, 10000000) ||
	    !wait_until([] { return access(rawSpin.c_str(), F_OK) == 0; }, 10000000))
		return false;
	// The D-Bus server owns its name once a call gets through.
	return wait_until(
	    [] {
		    DBusError error;
		    dbus_error_init(&error);
		    DBusConnection* c = dbus_connection_open_private(gBusAddress.c_str(), &error);
		    if (c == NULL)
			    return false;
		    bool owned =
		        dbus_bus_register(c, &error) && dbus_bus_name_has_owner(c, kBusName, &error);
		    dbus_connection_close(c);
		    dbus_connection_unref(c);
		    dbus_error_free(&error);
		    return owned;
	    },
	    10000000);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc >= 2 && strcmp(argv[1], "--serve-be") == 0)
		return serve_be();
	if (argc >= 3 && strcmp(argv[1], "--serve-dbus") == 0)
		return serve_dbus(argv[2]);
	if (argc >= 3 && strcmp(argv[1], "--serve-dbus-peer") == 0)
		return serve_dbus_peer(argv[2]);

	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return 1;
	self[length] = '\0';
	gSelf = self;

	if (!bind_to_one_cpu_if_asked("ipc_bench", &argc, argv))
		return 1;

	// Repetitions in random order across the benchmarks unless told otherwise.
	std::vector<char*> arguments(argv, argv + argc);
	static char interleave[] = "--benchmark_enable_random_interleaving=true";
	bool chosen = false;
	for (char* argument : arguments)
		chosen = chosen || strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
	if (!chosen)
		arguments.insert(arguments.begin() + 1, interleave);
	argc = (int)arguments.size();
	arguments.push_back(NULL);
	argv = arguments.data();
	bool json = false;
	for (int i = 1; i < argc; i++)
		json = json || strcmp(argv[i], "--benchmark_format=json") == 0;
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	if (!start_servers()) {
		fprintf(stderr, "ipc_bench: the servers did not start\n");
		stop_children();
		return 1;
	}
	if (json) {
		RatioReporter<benchmark::JSONReporter> reporter;
		benchmark::RunSpecifiedBenchmarks(&reporter);
	} else {
		RatioReporter<benchmark::ConsoleReporter> reporter(
		    isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
		                          : benchmark::ConsoleReporter::OO_Tabular);
		benchmark::RunSpecifiedBenchmarks(&reporter);
	}
	benchmark::Shutdown();
	stop_children();
	print_ratios(json ? stderr : stdout);
	return 0;
}
