// A small application whose property info declares a command by name
// ("Toggle", 'TOGL'), for bescript's verbs taken from a target's suites.
#include <Application.h>
#include <Message.h>
#include <PropertyInfo.h>

#include <vector>

namespace {

// The empty entry at the end terminates the list; without it BPropertyInfo would read on past the
// array. The same holds for the values below.
property_info sProperties[] = {{"Lamp",
                                {B_GET_PROPERTY, 0},
                                {B_DIRECT_SPECIFIER, 0},
                                "Whether the lamp is on.",
                                0,
                                {},
                                {},
                                {}},
                               {}};

// Ties the name to the what code MessageReceived() handles, so the two must change together.
value_info sValues[] = {{"Toggle", 'TOGL', B_COMMAND_KIND, "Switches the lamp.", 0, {}}, {}};

class CommandPeer : public BApplication {
public:
	CommandPeer() : BApplication("application/x-vnd.kesto-test-commands") {}

	status_t GetSupportedSuites(BMessage* data) override
	{
		BPropertyInfo info(sProperties, sValues);
		// Flatten() writes into memory supplied by the caller, so the size is asked for first.
		std::vector<char> flat((size_t)info.FlattenedSize());
		info.Flatten(flat.data(), (ssize_t)flat.size());
		data->AddString("suites", "suite/x-vnd.kesto-lamp");
		data->AddData("messages", B_PROPERTY_INFO_TYPE, flat.data(), (ssize_t)flat.size());
		// The base class adds its own suites to the same message.
		return BApplication::GetSupportedSuites(data);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'TOGL') {
			// Switched before the reply is built, so the answer is the new state: true after the
			// first command.
			fOn = !fOn;
			BMessage reply(B_REPLY);
			reply.AddBool("result", fOn);
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		BApplication::MessageReceived(message);
	}

private:
	bool fOn = false;
};

} // namespace

int main()
{
	CommandPeer peer;
	peer.Run();
	return 0;
}
