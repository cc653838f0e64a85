#ifndef _CLIPBOARD_H
#define _CLIPBOARD_H

#include <Locker.h>
#include <Message.h>
#include <Messenger.h>
#include <SupportDefs.h>

// A clipboard the user's applications share by name. Lock() takes it for
// this team (waiting while another team holds it) and loads what it holds
// into Data(); Commit() makes Data() what every application sees, and
// sends B_CLIPBOARD_CHANGED to the watchers. Data() is NULL while the
// clipboard is not locked by the calling thread.
class BClipboard {
public:
	// A clipboard lives as long as the user's session, transient or not.
	BClipboard(const char* name, bool transient = false);
	virtual ~BClipboard();

	const char* Name() const;

	// How many times it was committed: when this object last loaded it, and
	// now.
	uint32 LocalCount() const;
	uint32 SystemCount() const;

	status_t StartWatching(BMessenger target);
	status_t StopWatching(BMessenger target);

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// These want the clipboard locked (else B_NOT_ALLOWED).
	status_t Clear();
	status_t Commit();
	status_t Revert();

	// The application that committed what it holds.
	BMessenger DataSource() const;
	BMessage* Data() const;

private:
	BClipboard(const BClipboard&);
	BClipboard& operator=(const BClipboard&);

	struct Private;
	Private* fPrivate;
	char* fName;
	BLocker fLock;
};

// The system clipboard, named "system".
extern BClipboard* be_clipboard;

#endif // _CLIPBOARD_H
