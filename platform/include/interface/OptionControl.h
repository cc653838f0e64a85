#ifndef _OPTION_CONTROL_H
#define _OPTION_CONTROL_H

#include <Control.h>

// What a message from MakeValueMessage() asks: choose the option of the
// value in its "be:value".
enum { B_OPTION_CONTROL_VALUE = '_BMV' };

// A control that chooses one of a set of named options, each with a value;
// derived classes keep the options and show them.
class BOptionControl : public BControl {
public:
	BOptionControl(BRect frame, const char* name, const char* label, BMessage* message,
	               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	BOptionControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BOptionControl();

	virtual void MessageReceived(BMessage* message);

	status_t AddOption(const char* name, int32 value);
	virtual bool GetOptionAt(int32 index, const char** outName, int32* outValue) = 0;
	virtual void RemoveOptionAt(int32 index) = 0;
	virtual int32 CountOptions() const = 0;
	virtual status_t AddOptionAt(const char* name, int32 value, int32 index) = 0;
	virtual int32 SelectedOption(const char** name = NULL, int32* outValue = NULL) const = 0;

	virtual status_t SelectOptionFor(int32 value);
	virtual status_t SelectOptionFor(const char* name);

protected:
	BMessage* MakeValueMessage(int32 value);

private:
	BOptionControl(const BOptionControl&);
	BOptionControl& operator=(const BOptionControl&);
};

#endif // _OPTION_CONTROL_H
