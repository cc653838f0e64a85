// An application with a window, for the tests of the active application:
//   window_peer show SIGNATURE TITLE   shows a window and runs
//   window_peer active                 prints the active application's team
//                                      and signature, or the error
//   window_peer activate TEAM          asks for the team's window to be
//                                      active; prints the status
//   window_peer beep                   prints what beep() returned
//   window_peer watch                  prints "activated TEAM" for each
//                                      application made active, and runs
#include <Application.h>
#include <Beep.h>
#include <Message.h>
#include <Roster.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

class Watcher : public BApplication {
public:
	Watcher() : BApplication("application/x-vnd.kesto-window-watcher") {}
	void ReadyToRun() override
	{
		printf("watching 0x%08x\n",
		       (unsigned)be_roster->StartWatching(be_app_messenger, B_REQUEST_ACTIVATED));
		fflush(stdout);
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_SOME_APP_ACTIVATED) {
			printf("activated %d\n", (int)message->FindInt32("be:team"));
			fflush(stdout);
		} else {
			BApplication::MessageReceived(message);
		}
	}
};

int main(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "watch") == 0) {
		Watcher watcher;
		// The first window waits for the connection to the X server.
		BWindow* window = new BWindow(BRect(0, 0, 10, 10), "watcher", B_TITLED_WINDOW, 0);
		(void)window;
		watcher.Run();
		return 0;
	}
	if (argc == 4 && strcmp(argv[1], "show") == 0) {
		BApplication app(argv[2]);
		BWindow* window = new BWindow(BRect(50, 50, 250, 150), argv[3], B_TITLED_WINDOW, 0);
		window->Show();
		app.Run();
		return 0;
	}
	BApplication app("application/x-vnd.kesto-window-query");
	// The first window waits for the connection to the X server.
	BWindow* window = new BWindow(BRect(0, 0, 10, 10), "query", B_TITLED_WINDOW, 0);
	(void)window;
	if (argc == 2 && strcmp(argv[1], "active") == 0) {
		app_info info;
		status_t status = be_roster->GetActiveAppInfo(&info);
		if (status == B_OK)
			printf("%d %s\n", (int)info.team, info.signature);
		else
			printf("error 0x%08x\n", (unsigned)status);
	} else if (argc == 2 && strcmp(argv[1], "beep") == 0) {
		printf("0x%08x\n", (unsigned)beep());
	} else if (argc == 3 && strcmp(argv[1], "activate") == 0) {
		printf("0x%08x\n", (unsigned)be_roster->ActivateApp(atoi(argv[2])));
	} else {
		return 2;
	}
	fflush(stdout);
	_exit(0);
}
