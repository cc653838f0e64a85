#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BMessenger {
public:
	BMessenger();
	BMessenger(const char* signature, team_id team = -1, status_t* result = NULL);
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
	BMessenger(const BMessenger& other);
	~BMessenger();

	BMessenger& operator=(const BMessenger& other);
	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

	bool IsTargetLocal() const;
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(uint32 command, BMessage* reply) const;
	status_t SendMessage(BMessage* message, BMessage* reply,
	                     bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
	                     bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

	bool IsValid() const;
	team_id Team() const;

	class Private;

private:
	friend class Private;

	// Laid out as the flattened messenger (24 bytes), so that a messenger
	// added with AddData() reads back: the target's port, the handler token
	// (-1 none, -2 the looper's preferred handler), the team, two reserved
	// words, the preferred-target flag and three reserved bytes.
	port_id fPort;
	int32 fHandlerToken;
	team_id fTeam;
	[[maybe_unused]] int32 _reserved0[2];
	bool fPreferredTarget;
	[[maybe_unused]] bool _reserved1[3];
};

bool operator<(const BMessenger& a, const BMessenger& b);

// As on the platform, a messenger's header brings in the message class too;
// included last so that either header may come first.
#include <Message.h>

#endif // _MESSENGER_H
