#ifndef _MESSENGER_PRIVATE_H
#define _MESSENGER_PRIVATE_H

#include <Messenger.h>

// Handler tokens as they travel in messengers and in a message's header.
#ifndef B_NULL_TOKEN
#define B_NULL_TOKEN (-1)
#define B_PREFERRED_TOKEN (-2)
#endif

// The layer's view of a messenger's address: the target team and port, the
// handler token, and whether the looper's preferred handler is meant.
class BMessenger::Private {
public:
	explicit Private(BMessenger* messenger) : fMessenger(messenger) {}
	explicit Private(BMessenger& messenger) : fMessenger(&messenger) {}

	port_id Port() const { return fMessenger->fPort; }
	int32 Token() const { return fMessenger->fHandlerToken; }
	team_id Team() const { return fMessenger->fTeam; }
	bool IsPreferredTarget() const { return fMessenger->fPreferredTarget; }

	// Sets the address as is; no look-up, no check.
	void SetTo(team_id team, port_id port, int32 token, bool preferred)
	{
		fMessenger->fTeam = team;
		fMessenger->fPort = port;
		fMessenger->fHandlerToken = preferred ? B_PREFERRED_TOKEN : token;
		fMessenger->fPreferredTarget = preferred;
	}

private:
	BMessenger* fMessenger;
};

#endif // _MESSENGER_PRIVATE_H
