#ifndef _SHELF_H
#define _SHELF_H

#include <Dragger.h>
#include <Handler.h>
#include <List.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

class BDataIO;
class BMessage;
class BView;
struct entry_ref;

// A shelf attached to a view holds replicants: archived views that other
// applications dropped or sent there. The shelf makes each one's view from
// its archive, loading the provider's code (the application its "add_on"
// names) as an add-on, and adds it to the container view. A replicant whose
// view cannot be made is a zombie: the shelf keeps its archive, saves it, and
// makes the view at the next start if its provider is there then.
//
// Every replicant gets an id that is unique for the shelf's life: 1 for the
// first, one more for each replicant added, never given out twice. A shelf
// with a save location keeps its replicants and the id counter there, writes
// the file again after every change and reads it back on construction, so the
// ids survive a restart.
//
// The shelf joins the looper of its view's window and answers the scripting
// suite "suite/vnd.Be-shelf" (property "Replicant") and, below a replicant,
// "suite/vnd.Be-replicant" ("ID", "Name", "Signature").
class BShelf : public BHandler {
public:
	BShelf(BView* view, bool allowDrags = true, const char* shelfType = NULL);
	// Loads the replicants saved at ref and saves there from then on. A file
	// that is missing gives an empty shelf; a damaged one is renamed aside
	// (a line on standard error says where) and the shelf starts empty.
	BShelf(const entry_ref* ref, BView* view, bool allowDrags = true, const char* shelfType = NULL);
	// Loads the replicants from stream, from its current position, laid out
	// as in a shelf file. When the stream is a BPositionIO the shelf saves
	// there from then on: truncated and written again from its start. The
	// stream is the caller's and must outlive the shelf. An empty stream
	// gives an empty shelf; one that holds no shelf gives an empty shelf
	// that refuses changes with B_BAD_DATA rather than write over it.
	BShelf(BDataIO* stream, BView* view, bool allowDrags = true, const char* shelfType = NULL);
	virtual ~BShelf();

	virtual void MessageReceived(BMessage* message);

	// Writes the replicants to the save location now. B_OK when there is no
	// save location and nothing to do.
	status_t Save();
	virtual void SetDirty(bool state);
	bool IsDirty() const;

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	bool AllowsDragging() const;
	void SetAllowsDragging(bool state);
	bool AllowsZombies() const;
	void SetAllowsZombies(bool state);
	bool DisplaysZombies() const;
	void SetDisplaysZombies(bool state);
	bool IsTypeEnforced() const;
	void SetTypeEnforced(bool state);

	// Saves to ref from now on, in place of any stream.
	status_t SetSaveLocation(const entry_ref* ref);
	// Saves to stream from now on (written again from its start when it is
	// a BPositionIO), in place of any file; the stream is the caller's.
	status_t SetSaveLocation(BDataIO* stream);
	// The file the shelf saves to, or NULL; *stream gets the stream it saves
	// to, or NULL.
	entry_ref* SaveLocation(BDataIO** stream) const;

	// Adds the replicant archived in data with its view's left-top at
	// location. The message belongs to the shelf from then on, whatever the
	// outcome: ReplicantAt() hands it out and IndexOf() finds it. B_BAD_VALUE
	// when data is no replicant archive (it must name its "class"),
	// B_NOT_ALLOWED when the shelf refuses the message or the view, the
	// instantiation error when the view cannot be made and the shelf allows
	// no zombies, or the error of saving; the shelf is unchanged then.
	status_t AddReplicant(BMessage* data, BPoint location);
	status_t DeleteReplicant(BView* replicant);
	status_t DeleteReplicant(BMessage* data);
	status_t DeleteReplicant(int32 index);
	int32 CountReplicants() const;
	// The archive of the replicant at index (the shelf keeps it), or NULL.
	// *view gets its view (NULL for a zombie); *uid its id; *perr B_OK, or
	// B_BAD_INDEX when there is no such replicant.
	BMessage* ReplicantAt(int32 index, BView** view = NULL, uint32* uid = NULL,
	                      status_t* perr = NULL) const;
	int32 IndexOf(const BView* replicantView) const;
	int32 IndexOf(const BMessage* archive) const;
	int32 IndexOf(uint32 id) const;

	class Private;

protected:
	virtual bool CanAcceptReplicantMessage(BMessage* archive) const;
	// Whether the view made from archive may go on the shelf at frame.
	virtual bool CanAcceptReplicantView(BRect frame, BView* view, BMessage* archive) const;
	// How far to move a view that would go at frame; (0, 0) by default.
	virtual BPoint AdjustReplicantBy(BRect frame, BMessage* archive) const;
	// After the replicant at index left the shelf; replicant is its view
	// (NULL for a zombie), out of the container and deleted after this.
	virtual void ReplicantDeleted(int32 index, const BMessage* archive, const BView* replicant);

private:
	friend class Private;

	BShelf(const BShelf&);
	BShelf& operator=(const BShelf&);

	struct Data;
	Data* fData;
};

#endif // _SHELF_H
