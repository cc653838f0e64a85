#ifndef _CURSOR_H
#define _CURSOR_H

#include <Archivable.h>
#include <InterfaceDefs.h>

// A cursor an application shows over its windows (BApplication::SetCursor):
// made from data in the form of B_HAND_CURSOR.
class BCursor : public BArchivable {
public:
	BCursor(const void* cursorData);
	BCursor(BMessage* data);
	virtual ~BCursor();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	virtual status_t Perform(perform_code d, void* arg);

private:
	friend class BApplication;
	friend class BView;

	BCursor(const BCursor&);
	BCursor& operator=(const BCursor&);

	uint8 fData[68];
	bool fDefault;
};

extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
extern const BCursor* B_CURSOR_I_BEAM;

#endif // _CURSOR_H
