#ifndef _OPTION_POP_UP_H
#define _OPTION_POP_UP_H

#include <OptionControl.h>

class BMenuField;

// An option control shown as a menu field: its label, and a pop-up menu of
// the options with the chosen one marked and named in the field.
class BOptionPopUp : public BOptionControl {
public:
	BOptionPopUp(BRect frame, const char* name, const char* label, BMessage* message,
	             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	BOptionPopUp(BRect frame, const char* name, const char* label, BMessage* message, bool fixed,
	             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	BOptionPopUp(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BOptionPopUp();

	BMenuField* MenuField();

	virtual bool GetOptionAt(int32 index, const char** outName, int32* outValue);
	virtual void RemoveOptionAt(int32 index);
	virtual int32 CountOptions() const;
	virtual status_t AddOptionAt(const char* name, int32 value, int32 index);

	virtual void AllAttached();
	virtual void MessageReceived(BMessage* message);
	virtual void SetLabel(const char* text);
	virtual void SetValue(int32 value);
	virtual void SetEnabled(bool on);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual int32 SelectedOption(const char** outName = NULL, int32* outValue = NULL) const;

	virtual void SetDivider(float dividingLine);
	float Divider() const;

private:
	BOptionPopUp(const BOptionPopUp&);
	BOptionPopUp& operator=(const BOptionPopUp&);

	void _Init(bool fixed);
	void _MarkValue();

	BMenuField* fMenuField;
	bool fFixed;
};

#endif // _OPTION_POP_UP_H
