// A small application for the cross-process tests: it answers a few
// requests, drops or holds others, and has a two-level scripting hierarchy
// (Item N of Box "name"). Usage: ipc_peer <signature> [arguments...];
// ipc_single_peer [arguments...] is the same with a fixed signature and the
// launch flags of single_peer.rdef.
#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <PropertyInfo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

property_info sBoxProperties[] = {
    {"Item", {0}, {B_INDEX_SPECIFIER, 0}, "An item of the box.", 0, {}, {}, {}},
    {"Item", {B_COUNT_PROPERTIES, 0}, {B_DIRECT_SPECIFIER, 0}, "How many items.", 0, {}, {}, {}},
    {}};

property_info sItemProperties[] = {
    {"Value", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "The item's value.", 0, {}, {}, {}},
    {}};

const int32 kItemCount = 3;

void not_understood(BMessage* message, status_t error, const char* text)
{
	BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
	reply.AddInt32("error", error);
	reply.AddString("message", text);
	message->SendReply(&reply);
}

class Item : public BHandler {
public:
	Item(const std::string& name) : BHandler(name.c_str()) {}

	BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
	                           const char* property) override
	{
		BPropertyInfo info(sItemProperties);
		if (info.FindMatch(message, index, specifier, form, property) >= 0)
			return this;
		return BHandler::ResolveSpecifier(message, index, specifier, form, property);
	}

	void MessageReceived(BMessage* message) override
	{
		const char* property;
		int32 index;
		if (message->what == B_GET_PROPERTY &&
		    message->GetCurrentSpecifier(&index, NULL, NULL, &property) == B_OK &&
		    strcmp(property, "Value") == 0) {
			BMessage reply(B_REPLY);
			reply.AddString("result", Name());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		BHandler::MessageReceived(message);
	}
};

class Box : public BHandler {
public:
	Box(const char* name) : BHandler(name) {}

	void Attach(BLooper* looper)
	{
		looper->AddHandler(this);
		for (int32 i = 0; i < kItemCount; i++) {
			fItems.push_back(new Item(std::string(Name()) + "/" + std::to_string(i)));
			looper->AddHandler(fItems.back());
		}
	}

	BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
	                           const char* property) override
	{
		BPropertyInfo info(sBoxProperties);
		int32 match = info.FindMatch(message, index, specifier, form, property);
		if (match == 0) {
			int32 at = specifier->FindInt32("index");
			if (at < 0 || at >= (int32)fItems.size()) {
				not_understood(message, B_BAD_INDEX, "No such item");
				return NULL;
			}
			message->PopSpecifier();
			return fItems[at];
		}
		if (match > 0)
			return this;
		return BHandler::ResolveSpecifier(message, index, specifier, form, property);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_COUNT_PROPERTIES) {
			BMessage reply(B_REPLY);
			reply.AddInt32("result", (int32)fItems.size());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		BHandler::MessageReceived(message);
	}

private:
	std::vector<Item*> fItems;
};

// A looper of its own beside the application's: answers 'ping' and quits
// when asked to.
class SideLooper : public BLooper {
public:
	SideLooper() : BLooper("side looper") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'ping') {
			BMessage reply(B_REPLY);
			reply.AddBool("side", true);
			message->SendReply(&reply);
			return;
		}
		BLooper::MessageReceived(message);
	}
};

// A looper whose port holds two messages: 'gate' answers, then keeps the
// looper busy until Open() (the application is sent 'open'); 'fill' is
// counted and answered with the count.
class NarrowLooper : public BLooper {
public:
	NarrowLooper() : BLooper("narrow looper", B_NORMAL_PRIORITY, 2) {}

	void Open()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fOpen = true;
		fOpened.notify_all();
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case 'gate': {
			{
				std::lock_guard<std::mutex> guard(fLock);
				fOpen = false;
			}
			BMessage reply(B_REPLY);
			message->SendReply(&reply);
			std::unique_lock<std::mutex> guard(fLock);
			fOpened.wait(guard, [this] { return fOpen; });
			break;
		}
		case 'fill': {
			BMessage reply(B_REPLY);
			reply.AddInt32("fills", ++fFills);
			message->SendReply(&reply);
			break;
		}
		default:
			BLooper::MessageReceived(message);
		}
	}

private:
	std::mutex fLock;
	std::condition_variable fOpened;
	bool fOpen = true;
	int32 fFills = 0;
};

class PeerApp : public BApplication {
public:
	PeerApp(const char* signature) : BApplication(signature)
	{
		const char* names[] = {"left", "right"};
		for (const char* name : names) {
			Box* box = new Box(name);
			box->Attach(this);
			fBoxes.push_back(box);
		}
	}

	~PeerApp()
	{
		for (BMessage* message : fHeld)
			delete message;
	}

	void ReadyToRun() override
	{
		printf("ready %d\n", (int)getpid());
		fflush(stdout);
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		fArgvCount++;
		fArgs.clear();
		for (int32 i = 0; i < argc; i++)
			fArgs.push_back(argv[i]);
	}

	BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
	                           const char* property) override
	{
		if (strcmp(property, "Box") == 0 && form == B_NAME_SPECIFIER) {
			const char* name = specifier->FindString("name");
			for (Box* box : fBoxes) {
				if (name != NULL && strcmp(box->Name(), name) == 0) {
					message->PopSpecifier();
					return box;
				}
			}
			not_understood(message, B_NAME_NOT_FOUND, "No such box");
			return NULL;
		}
		return BApplication::ResolveSpecifier(message, index, specifier, form, property);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case 'ping': {
			fPings++;
			BMessage reply(B_REPLY);
			reply.AddInt32("pid", (int32)getpid());
			const char* text;
			if (message->FindString("text", &text) == B_OK)
				reply.AddString("text", text);
			reply.AddBool("remote", message->IsSourceRemote());
			reply.AddBool("waiting", message->IsSourceWaiting());
			message->SendReply(&reply);
			break;
		}
		case 'rtwo': {
			// Answers twice; says what the second attempt returned.
			BMessage reply(B_REPLY);
			message->SendReply(&reply);
			BMessage second(B_REPLY);
			status_t status = message->SendReply(&second);
			printf("second reply: 0x%08x\n", (unsigned)status);
			fflush(stdout);
			break;
		}
		case 'side': {
			// Starts a looper of its own and answers a messenger to it.
			SideLooper* looper = new SideLooper;
			looper->Run();
			BMessage reply(B_REPLY);
			reply.AddMessenger("looper", BMessenger(looper));
			message->SendReply(&reply);
			break;
		}
		case 'narw': {
			// Starts the narrow looper (once) and answers a messenger to it.
			if (fNarrow == NULL) {
				fNarrow = new NarrowLooper;
				fNarrow->Run();
			}
			BMessage reply(B_REPLY);
			reply.AddMessenger("looper", BMessenger(fNarrow));
			message->SendReply(&reply);
			break;
		}
		case 'open': {
			if (fNarrow != NULL)
				fNarrow->Open();
			BMessage reply(B_REPLY);
			message->SendReply(&reply);
			break;
		}
		case 'drop':
			// Not answered: destroying it tells the sender B_NO_REPLY.
			break;
		case 'hold':
			// Kept unanswered for as long as we live.
			fHeld.push_back(DetachCurrentMessage());
			printf("holding\n");
			fflush(stdout);
			break;
		case 'slow': {
			snooze(message->FindInt64("delay"));
			BMessage reply(B_REPLY);
			message->SendReply(&reply);
			break;
		}
		case 'ntfy': {
			// Tells its observers that "what" changed; says whether any watch.
			BMessage notice('nwht');
			notice.AddString("detail", "from the peer");
			SendNotices((uint32)message->FindInt32("what"), &notice);
			BMessage reply(B_REPLY);
			reply.AddBool("watched", IsWatched());
			message->SendReply(&reply);
			break;
		}
		case 'args': {
			BMessage reply(B_REPLY);
			reply.AddInt32("argv_count", fArgvCount);
			reply.AddInt32("relaunch_count", fRelaunchCount);
			reply.AddInt32("pings", fPings);
			for (const std::string& arg : fArgs)
				reply.AddString("argv", arg.c_str());
			message->SendReply(&reply);
			break;
		}
		default:
			BApplication::MessageReceived(message);
		}
	}

	void AppActivated(bool active) override
	{
		if (active && CurrentMessage() != NULL && CurrentMessage()->what == B_SILENT_RELAUNCH)
			fRelaunchCount++;
	}

private:
	NarrowLooper* fNarrow = NULL;
	std::vector<Box*> fBoxes;
	std::vector<BMessage*> fHeld;
	std::vector<std::string> fArgs;
	int32 fArgvCount = 0;
	int32 fRelaunchCount = 0;
	int32 fPings = 0;
};

void limit_address_space(rlim_t spare)
{
	FILE* status = fopen("/proc/self/status", "r");
	if (status == NULL)
		return;
	char line[256];
	unsigned long mapped = 0;
	while (fgets(line, sizeof(line), status) != NULL) {
		if (sscanf(line, "VmSize: %lu kB", &mapped) == 1)
			break;
	}
	fclose(status);
	struct rlimit limit;
	limit.rlim_cur = limit.rlim_max = (rlim_t)mapped * 1024 + spare;
	setrlimit(RLIMIT_AS, &limit);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef PEER_SIGNATURE
	// The launch flags come with the executable's resources; so does the
	// signature here, so that a second start looks just like the first.
	const char* signature = PEER_SIGNATURE;
	(void)argc;
	(void)argv;
#else
	if (argc < 2) {
		fprintf(stderr, "usage: %s <signature> [arguments...]\n", argv[0]);
		return 2;
	}
	const char* signature = argv[1];
#endif
	// A peer with little memory to spare, for tests of what a hostile client
	// can make it allocate: KESTO_PEER_SPARE_MIB more than it maps now.
	if (const char* spare = getenv("KESTO_PEER_SPARE_MIB"))
		limit_address_space((rlim_t)atol(spare) * 1024 * 1024);
	PeerApp app(signature);
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "cannot start: 0x%08x\n", (unsigned)app.InitCheck());
		return 1;
	}
	app.Run();
	return 0;
}
