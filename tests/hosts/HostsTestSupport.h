#ifndef KESTO_HOSTS_TEST_SUPPORT_H
#define KESTO_HOSTS_TEST_SUPPORT_H

// Driving the shelf hosts as separate processes: starting and stopping them,
// and the scripting requests a client sends.

#include <Message.h>
#include <Messenger.h>

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hosts_test {

// Generous, for loaded machines running sanitizer builds.
const bigtime_t kStartDeadline = 30000000;
const bigtime_t kReplyTimeout = 30000000;

struct HostKind {
	const char* program;
	const char* signature;
	const char* window;
	const char* view;
	const char* shelfFile;
};

extern const HostKind kTracker;
extern const HostKind kDeskbar;

// One private runtime and settings directory for the whole test program: a
// process listens in the runtime directory it first used, so it stays put.
class HostsEnvironment : public ::testing::Environment {
public:
	void SetUp() override;
	void TearDown() override;
	static const kesto::TestEnv& Env();
};

// A host process of one kind, with its own settings directory when given one.
class Host {
public:
	explicit Host(const HostKind& kind) : fKind(kind) {}
	~Host();

	// Starts it and waits until its shelf answers. The output so far is in
	// the failure message.
	::testing::AssertionResult Start(const std::vector<std::string>& arguments = {},
	                                 const std::string& settingsDir = std::string());
	// Asks it to quit and waits for it to end.
	::testing::AssertionResult Stop();
	void Kill();
	bool IsRunning();
	std::string Output() const;
	const HostKind& Kind() const { return fKind; }
	kesto::ChildProcess& Process() { return *fProcess; }

private:
	const HostKind& fKind;
	std::unique_ptr<kesto::ChildProcess> fProcess;
};

// The path of a host's shelf file in a settings directory.
std::string shelf_file(const HostKind& kind, const std::string& settingsDir);

// Scripting requests, specifiers added outermost last as the platform does.
BMessage id_specifier(int32 id);
// what, with the direct specifier property, of Shelf of View of Window.
BMessage shelf_request(uint32 what, const char* property, const HostKind& kind,
                       const char* window = NULL);
BMessage replicant_archive(const char* name, const char* signature);

// Sends and waits, with a deadline so that a broken host fails the test
// instead of hanging it.
status_t send(const BMessenger& target, BMessage* request, BMessage* reply);

// The shelf's messenger as the program gets it: "Messenger" of "Shelf" of
// the view of the window, sent to the application by its signature.
BMessenger shelf_messenger(const HostKind& kind, const char* window = NULL,
                           BMessage* replyOut = NULL);

// What a shelf tells, through its messenger. -1 and the like when it fails.
int32 count_replicants(const BMessenger& shelf);
int32 create_replicant(const BMessenger& shelf, const BMessage& archive);
std::vector<int32> replicant_ids(const BMessenger& shelf);
status_t delete_replicant(const BMessenger& shelf, int32 id);
BMessage get_property_of_id(const BMessenger& shelf, const char* property, int32 id);
BMessage get_property_at(const BMessenger& shelf, const char* property, int32 index);

} // namespace hosts_test

#endif // KESTO_HOSTS_TEST_SUPPORT_H
