#ifndef KESTO_MESSAGE_KEEPER_H
#define KESTO_MESSAGE_KEEPER_H

#include <Handler.h>
#include <Message.h>

#include <mutex>
#include <vector>

namespace kesto {

// A handler that keeps every message of one code it is sent, for the test
// thread to look at; messages of other codes go on to BHandler.
class MessageKeeper : public BHandler {
public:
	MessageKeeper(const char* name, uint32 what) : BHandler(name), fWhat(what) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != fWhat) {
			BHandler::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(*message);
	}

	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages;
	}

private:
	const uint32 fWhat;
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};

} // namespace kesto

#endif // KESTO_MESSAGE_KEEPER_H
