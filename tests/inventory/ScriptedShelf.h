#ifndef SCRIPTED_SHELF_H
#define SCRIPTED_SHELF_H

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <mutex>
#include <string>
#include <vector>

// A stand-in shelf that answers the requests the window sends the way a test
// needs, including the ways no real shelf answers. It records every request.
class ScriptedShelf : public BHandler {
public:
	struct Replicant {
		int32 id;
		// NULL for a replicant whose "Name" is answered without a name.
		const char* name;
		const char* signature;
	};

	// How the answers differ from a proper shelf's.
	struct Faults {
		// "ID" by index: this index is answered without a "result".
		int32 idGapAt = -1;
		// "ID" by index: the reply also carries this non-zero "error".
		int32 idError = 0;
		// "Name": the name comes without an "error" field.
		bool nameWithoutError = false;
		// "Name": "error" 0 but no name.
		bool nameWithoutResult = false;
		// "Name": this "error" beside the name.
		int32 nameError = 0;
		// The replicant itself: this "error" (and no archive when non-zero).
		int32 archiveError = 0;
		// The replicant itself: archive without "add_on".
		bool archiveWithoutAddOn = false;
		// The replicant itself: the archive comes without an "error" field.
		bool archiveWithoutError = false;
		// The replicant itself: "error" 0 but no archive.
		bool archiveWithoutResult = false;
		// B_DELETE_PROPERTY: answered without "error".
		bool deleteWithoutError = false;
		// "Messenger": answered without a messenger.
		bool messengerWithoutResult = false;
		// Every index holds a replicant, and every id one: a shelf that never
		// ends (ids 1 to 100, then 100 again, so that rows stay few). Its
		// requests are not recorded.
		bool endless = false;
	};

	ScriptedShelf();

	void SetReplicants(const std::vector<Replicant>& replicants);
	void SetFaults(const Faults& faults);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual void MessageReceived(BMessage* message);

	// Every request so far, as it arrived.
	std::vector<BMessage> Requests();
	void ClearRequests();

private:
	std::mutex fLock;
	std::vector<Replicant> fReplicants;
	std::vector<std::string> fNames;
	Faults fFaults;
	std::vector<BMessage> fRequests;
};

// A looper of the test's own, holding one scripted shelf.
class ScriptedShelfLooper {
public:
	ScriptedShelfLooper();
	~ScriptedShelfLooper();

	ScriptedShelf* Shelf() { return fShelf; }
	BMessenger Messenger() const;

private:
	BLooper* fLooper;
	ScriptedShelf* fShelf;
};

// The specifiers of a request, outermost last, as "property form value".
std::vector<std::string> describe_specifiers(const BMessage& request);

#endif // SCRIPTED_SHELF_H
