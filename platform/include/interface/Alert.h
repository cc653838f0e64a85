#ifndef _ALERT_H
#define _ALERT_H

#include <InterfaceDefs.h>
#include <Window.h>

class BButton;
class BInvoker;
class BTextView;

enum alert_type { B_EMPTY_ALERT = 0, B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT };

enum button_spacing { B_EVEN_SPACING = 0, B_OFFSET_SPACING };

// A modal panel with a message and up to three buttons; it goes away, and
// deletes itself, once one of them is chosen. The rightmost button is the
// default one (Enter).
class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button1, const char* button2 = NULL,
	       const char* button3 = NULL, button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	BAlert(const char* title, const char* text, const char* button1, const char* button2,
	       const char* button3, button_width width, button_spacing spacing,
	       alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	BAlert(BMessage* data);
	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	void SetShortcut(int32 buttonIndex, char key);
	char Shortcut(int32 buttonIndex) const;

	// Shows the alert and waits: the index of the chosen button (0 to 2,
	// left to right), or -1 when the alert went away otherwise.
	int32 Go();
	// Shows the alert and returns at once; the choice is sent through the
	// invoker, its message with the int32 "which" added, and the invoker is
	// deleted after.
	status_t Go(BInvoker* invoker);

	virtual void MessageReceived(BMessage* message);
	virtual void FrameResized(float newWidth, float newHeight);
	BButton* ButtonAt(int32 index) const;
	// The alert's text, in a text view the user can neither edit nor select.
	BTextView* TextView() const;

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void Quit();
	virtual bool QuitRequested();

	static BPoint AlertPosition(float width, float height);

	virtual status_t Perform(perform_code code, void* arg);

private:
	BAlert(const BAlert&);
	BAlert& operator=(const BAlert&);

	void _Init(const char* text, const char* button1, const char* button2, const char* button3,
	           button_width width, button_spacing spacing, alert_type type);
	void _Finish(int32 which);

	struct Data;
	Data* fAlertData;
};

#endif // _ALERT_H
