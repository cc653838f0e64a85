#ifndef KESTOVAR_WINDOW_H
#define KESTOVAR_WINDOW_H

#include <MessageRunner.h>
#include <Messenger.h>
#include <Window.h>

class BBitmap;
class BListItem;
class BListView;
class BMessage;
class xButton;

// Messages the window handles; they carry no fields.
const uint32 kTickMsg = 'tick';
const uint32 kSelectionMsg = 'rslc';
const uint32 kDeleteMsg = 'delr';

// The two shelves the window lists, as the rows record them.
const int32 kDesktopTarget = 'strk';
const int32 kDeskbarTarget = 'sdes';
// The most replicants listed from one shelf.
const int32 kMaxShelfReplicants = 65536;

// What the refresh looks for among the rows with match_id().
struct match_key {
	int32 id;
	int32 target;
	bool found;
};

// The one main window: the list of the replicants on the Desktop and the
// Deskbar shelves, kept in step with them once a second, and the Delete button.
class kestovarWindow : public BWindow {
public:
	kestovarWindow();
	virtual ~kestovarWindow();

	void InitGUI();
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	// Talking to the shelves; every request about a replicant goes to the
	// shelf in fShelfMessenger.
	BMessenger MessengerForTarget(uint32 target) const;
	int32 GetReplicantAt(int32 index) const;
	status_t GetReplicantName(int32 id, BMessage* reply) const;
	bool IsReplicantLoaded(int32 id) const;

	// Keeping the list in step with the shelves.
	void UpdateList(bool force);
	bool UpdateQuasiList(int32 target, bool force);
	void EmptyLists();

	BBitmap* GetReplicantIcon(int32 id);
	status_t DeleteReplicant(int32 id, int32 target);

protected:
	BListView* fListView;
	// Where each shelf's rows lie in the list: the Desktop's section first,
	// the Deskbar's right after it.
	int32 fDesktopCount;
	int32 fDeskbarCount;
	bool fDesktopHeader;
	bool fDeskbarHeader;
	BMessenger fShelfMessenger;
	BMessageRunner fTickRunner;
	xButton* fDeleteButton;
};

bool match_id(BListItem* item, void* key);

#endif // KESTOVAR_WINDOW_H
