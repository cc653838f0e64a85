#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

class BCursor;
class BResources;
class BWindow;

// Launch flags, as in the "BEOS:APP_FLAGS" resource
#define B_SINGLE_LAUNCH (0x0)
#define B_MULTIPLE_LAUNCH (0x1)
#define B_EXCLUSIVE_LAUNCH (0x2)
#define B_LAUNCH_MASK (0x3)
#define B_BACKGROUND_APP (0x4)
#define B_ARGV_ONLY (0x8)
#define _B_APP_INFO_RESERVED1_ (0x10000000)

struct app_info;

class BApplication : public BLooper {
public:
	BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	// Hooks
	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void AppActivated(bool active);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();
	virtual void Pulse();
	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	// Scripting
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	void SetPulseRate(bigtime_t rate);
	status_t InitCheck() const;
	const char* Signature() const;
	uint32 LaunchFlags() const;
	bool IsLaunching() const;
	// What the roster knows of this application.
	status_t GetAppInfo(app_info* info) const;

	BWindow* WindowAt(int32 index) const;
	int32 CountWindows() const;
	// Every looper of the team, the application and its windows included,
	// in the order they were made.
	int32 CountLoopers();
	BLooper* LooperAt(int32 index);

	// The cursor over the application's windows.
	void SetCursor(const void* cursor);
	void SetCursor(const BCursor* cursor, bool sync = true);
	void HideCursor();
	void ShowCursor();
	void ObscureCursor();
	bool IsCursorHidden() const;

	// The running executable's resources, read once.
	static BResources* AppResources();

	class Private;

private:
	BApplication(const BApplication&) = delete;
	BApplication& operator=(const BApplication&) = delete;

	friend class Private;
	friend class BWindow;

	status_t _InitData(const char* signature);

	struct Data;
	Data* fAppData;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif // _APPLICATION_H
