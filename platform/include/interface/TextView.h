#ifndef _TEXTVIEW_H
#define _TEXTVIEW_H

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>

class BBitmap;
class BClipboard;
class BFile;
class BMessage;
class BRegion;

// A stretch of text in one font and colour, from offset to the next run.
struct text_run {
	int32 offset;
	BFont font;
	rgb_color color;
};

// count runs, allocated with malloc() as one block (free() it).
struct text_run_array {
	int32 count;
	text_run runs[1];
};

// What Undo() would undo: the last edit of the user's.
enum undo_state {
	B_UNDO_UNAVAILABLE,
	B_UNDO_TYPING,
	B_UNDO_CUT,
	B_UNDO_PASTE,
	B_UNDO_CLEAR,
	B_UNDO_DROP
};

// Multi-line text that the user can select and edit, in one font and colour
// or, when stylable, in runs of fonts and colours. The text rect is where
// the text is laid out, in the view's coordinates; its bottom grows with the
// text.
class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
	          uint32 flags = B_WILL_DRAW | B_PULSE_NEEDED);
	BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
	          const rgb_color* initialColor, uint32 resizingMode, uint32 flags);
	BTextView(BMessage* archive);
	virtual ~BTextView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void WindowActivated(bool active);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void Pulse();
	virtual void FrameResized(float width, float height);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual status_t Perform(perform_code code, void* arg);

	void SetText(const char* text, const text_run_array* runs = NULL);
	void SetText(const char* text, int32 length, const text_run_array* runs = NULL);
	void SetText(BFile* file, int32 offset, int32 length, const text_run_array* runs = NULL);

	void Insert(const char* text, const text_run_array* runs = NULL);
	void Insert(const char* text, int32 length, const text_run_array* runs = NULL);
	void Insert(int32 offset, const char* text, int32 length, const text_run_array* runs = NULL);

	void Delete();
	void Delete(int32 startOffset, int32 endOffset);

	const char* Text() const;
	int32 TextLength() const;
	void GetText(int32 offset, int32 length, char* buffer) const;
	uchar ByteAt(int32 offset) const;

	int32 CountLines() const;
	int32 CurrentLine() const;
	void GoToLine(int32 lineIndex);

	virtual void Cut(BClipboard* clipboard);
	virtual void Copy(BClipboard* clipboard);
	virtual void Paste(BClipboard* clipboard);
	void Clear();

	virtual bool AcceptsPaste(BClipboard* clipboard);
	virtual bool AcceptsDrop(const BMessage* message);

	virtual void Select(int32 startOffset, int32 endOffset);
	void SelectAll();
	void GetSelection(int32* startOffset, int32* endOffset) const;

	void SetFontAndColor(const BFont* font, uint32 mode = B_FONT_ALL,
	                     const rgb_color* color = NULL);
	void SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font,
	                     uint32 mode = B_FONT_ALL, const rgb_color* color = NULL);
	void GetFontAndColor(int32 offset, BFont* font, rgb_color* color = NULL) const;
	void GetFontAndColor(BFont* font, uint32* mode, rgb_color* color = NULL,
	                     bool* sameColor = NULL) const;

	void SetRunArray(int32 startOffset, int32 endOffset, const text_run_array* runs);
	// The runs of the range, offsets from its start; free() the result.
	text_run_array* RunArray(int32 startOffset, int32 endOffset, int32* size = NULL) const;

	int32 LineAt(int32 offset) const;
	int32 LineAt(BPoint point) const;
	BPoint PointAt(int32 offset, float* height = NULL) const;
	int32 OffsetAt(BPoint point) const;
	int32 OffsetAt(int32 line) const;

	virtual void FindWord(int32 offset, int32* fromOffset, int32* toOffset);
	virtual bool CanEndLine(int32 offset);

	float LineWidth(int32 lineIndex = 0) const;
	float LineHeight(int32 lineIndex = 0) const;
	float TextHeight(int32 startLine, int32 endLine) const;

	void GetTextRegion(int32 startOffset, int32 endOffset, BRegion* region) const;

	virtual void ScrollToOffset(int32 offset);
	void ScrollToSelection();

	void Highlight(int32 startOffset, int32 endOffset);

	void SetTextRect(BRect rect);
	BRect TextRect() const;

	void SetStylable(bool stylable);
	bool IsStylable() const;

	void SetTabWidth(float width);
	float TabWidth() const;

	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;

	void MakeEditable(bool editable = true);
	bool IsEditable() const;

	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const;

	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;

	void DisallowChar(uint32 character);
	void AllowChar(uint32 character);

	void SetAlignment(alignment flag);
	alignment Alignment() const;

	void SetAutoindent(bool state);
	bool DoesAutoindent() const;

	void SetColorSpace(color_space colors);
	color_space ColorSpace() const;

	// The view (and resizeView with it) widens and narrows to its text.
	void MakeResizable(bool resize, BView* resizeView = NULL);
	bool IsResizable() const;

	void SetDoesUndo(bool undo);
	bool DoesUndo() const;

	// Typed text is shown as bullets; Text() is still what was typed.
	void HideTyping(bool enabled);
	bool IsTypingHidden() const;

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void AllAttached();
	virtual void AllDetached();

	// The platform's flattened form of a run array (for the clipboard and
	// files); both results are malloc()ed.
	static void* FlattenRunArray(const text_run_array* runs, int32* size = NULL);
	static text_run_array* UnflattenRunArray(const void* data, int32* size = NULL);

	virtual void Undo(BClipboard* clipboard);
	undo_state UndoState(bool* isRedo) const;

	class Private;

protected:
	virtual void InsertText(const char* text, int32 length, int32 offset,
	                        const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

	virtual void GetDragParameters(BMessage* drag, BBitmap** bitmap, BPoint* point,
	                               BHandler** handler);

private:
	BTextView(const BTextView&);
	BTextView& operator=(const BTextView&);

	friend class Private;

	struct Data;
	Data* fTextData;
};

#endif // _TEXTVIEW_H
