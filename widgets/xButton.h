#ifndef X_BUTTON_H
#define X_BUTTON_H

#include <Button.h>

class BBitmap;

// A push button with a 16x16 picture in front of its label. The picture is
// the archived bitmap resource named like the label the button was built with.
class xButton : public BButton {
public:
	xButton(BRect frame, const char* name, const char* label, BMessage* message);
	virtual ~xButton();

	virtual void Draw(BRect updateRect);
	virtual void ResizeToPreferred();

	void LoadBitmap();

private:
	BBitmap* fBitmap;
	// Top of the picture in the button's coordinates; set by ResizeToPreferred().
	float fBitmapTop;
};

#endif // X_BUTTON_H
