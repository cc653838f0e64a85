// Needs only a looper, and what its header brings: the list, the message.
#include <Looper.h>

class Counter : public BLooper {
public:
	Counter() : BLooper("counter") {}

	virtual void MessageReceived(BMessage* message)
	{
		int32 value = 0;
		if (message->FindInt32("value", &value) == B_OK)
			fSeen.AddItem((void*)(long)value);
		else
			BLooper::MessageReceived(message);
	}

	int32 Seen() const { return fSeen.CountItems(); }

private:
	BList fSeen;
};

int main()
{
	Counter* counter = new Counter;
	BMessage message('valu');
	message.AddInt32("value", 7);
	counter->PostMessage(&message);
	counter->Lock();
	counter->Quit();
	return 0;
}
