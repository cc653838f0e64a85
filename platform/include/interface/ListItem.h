#ifndef _LIST_ITEM_H
#define _LIST_ITEM_H

#include <Archivable.h>
#include <Rect.h>
#include <SupportDefs.h>

class BFont;
class BMessage;
class BView;

// One row of a BListView. The list asks the item for its size through
// Update() and has it paint itself through DrawItem().
class BListItem : public BArchivable {
public:
	BListItem(uint32 outlineLevel = 0, bool expanded = true);
	BListItem(BMessage* data);
	virtual ~BListItem();

	virtual status_t Archive(BMessage* data, bool deep = true) const;
	virtual status_t Perform(perform_code code, void* arg);

	float Height() const;
	float Width() const;
	bool IsSelected() const;
	void Select();
	void Deselect();

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	void SetHeight(float height);
	void SetWidth(float width);

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	virtual void Update(BView* owner, const BFont* font);

	bool IsExpanded() const;
	void SetExpanded(bool expanded);
	uint32 OutlineLevel() const;

private:
	BListItem(const BListItem&);
	BListItem& operator=(const BListItem&);

	float fWidth;
	float fHeight;
	uint32 fLevel;
	bool fSelected;
	bool fEnabled;
	bool fExpanded;
	// Update() has been called since the item went into an attached list.
	bool fUpdated;

	friend class BListView;
	friend class BOutlineListView;
};

// A list item that shows one line of text.
class BStringItem : public BListItem {
public:
	BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
	BStringItem(BMessage* data);
	static BArchivable* Instantiate(BMessage* data);
	virtual ~BStringItem();

	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	virtual void SetText(const char* text);
	const char* Text() const;
	virtual void Update(BView* owner, const BFont* font);

	virtual status_t Perform(perform_code code, void* arg);

private:
	char* fText;
	float fBaselineOffset;
};

#endif // _LIST_ITEM_H
