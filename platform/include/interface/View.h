#ifndef _VIEW_H
#define _VIEW_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

class BBitmap;
class BCursor;
class BPicture;
class BPolygon;
class BRegion;
class BMessage;
class BScrollBar;
class BScrollView;
class BShape;
class BShelf;
class BString;
class BWindow;

namespace BPrivate {
struct PictureOp;
}

// Mouse transit codes for MouseMoved()
enum { B_ENTERED_VIEW = 0, B_INSIDE_VIEW, B_EXITED_VIEW, B_OUTSIDE_VIEW };

// Event masks
enum { B_POINTER_EVENTS = 0x00000001, B_KEYBOARD_EVENTS = 0x00000002 };

enum {
	B_LOCK_WINDOW_FOCUS = 0x00000001,
	B_SUSPEND_VIEW_FOCUS = 0x00000002,
	B_NO_POINTER_HISTORY = 0x00000004
};

enum { B_TRACK_WHOLE_RECT, B_TRACK_RECT_CORNER };

// SetViewBitmap() options
enum { B_TILE_BITMAP_X = 0x00000001, B_TILE_BITMAP_Y = 0x00000002, B_TILE_BITMAP = 0x00000003 };

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	BView(BMessage* archive);
	virtual ~BView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	// Hooks
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();

	virtual void MessageReceived(BMessage* message);

	// The tree
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	bool RemoveSelf();

	BWindow* Window() const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void WindowActivated(bool active);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void Pulse();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	virtual void TargetedByScrollView(BScrollView* scrollView);

	void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);

	// Drag and drop, called while a mouse button is down: the message goes
	// where the user lets go, to the view there, marked as dropped; replies
	// go to replyTo (this view by default). The bitmap is the kit's from
	// then on; offset is the pointer's place in it or in dragRect.
	void DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* image, drawing_mode dragMode, BPoint offset,
	                 BHandler* replyTo = NULL);

	BView* FindView(const char* name) const;
	BView* Parent() const;
	BRect Bounds() const;
	BRect Frame() const;

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;
	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToParent(BRect* rect) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	BRect ConvertFromParent(BRect rect) const;

	// Pen and state
	void MovePenTo(BPoint point);
	void MovePenTo(float x, float y);
	void MovePenBy(float x, float y);
	BPoint PenLocation() const;
	virtual void SetPenSize(float size);
	float PenSize() const;

	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ViewColor() const;

	virtual void SetHighColor(rgb_color color);
	void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color HighColor() const;

	virtual void SetLowColor(rgb_color color);
	void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color LowColor() const;

	virtual void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;

	void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
	void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;

	void PushState();
	void PopState();

	// The drawing coordinate system: where (0, 0) is and how large a unit,
	// both relative to the state below once a state is pushed. Bounds(),
	// Frame(), the Convert functions and mouse locations do not use them.
	void SetOrigin(BPoint pt);
	void SetOrigin(float x, float y);
	BPoint Origin() const;
	void SetScale(float scale) const;
	float Scale() const;

	// How strokes wider than one pixel end and turn.
	void SetLineMode(cap_mode lineCap, join_mode lineJoin,
	                 float miterLimit = B_DEFAULT_MITER_LIMIT);
	join_mode LineJoinMode() const;
	cap_mode LineCapMode() const;
	float LineMiterLimit() const;

	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	void TruncateString(class BString* inOut, uint32 mode, float width) const;

	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;

	// Drawing
	void StrokeLine(BPoint toPoint, pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
	void BeginLineArray(int32 count);
	void AddLine(BPoint start, BPoint end, rgb_color color);
	void EndLineArray();

	void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
	void InvertRect(BRect rect);

	void StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);

	void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);

	void StrokeTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint pt1, BPoint pt2, BPoint pt3, BRect bounds, pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint pt1, BPoint pt2, BPoint pt3, BRect bounds, pattern p = B_SOLID_HIGH);

	void StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
	               pattern p = B_SOLID_HIGH);
	void StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);
	void FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
	             pattern p = B_SOLID_HIGH);
	void FillArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);

	void StrokeBezier(BPoint* controlPoints, pattern p = B_SOLID_HIGH);
	void FillBezier(BPoint* controlPoints, pattern p = B_SOLID_HIGH);

	void StrokePolygon(const BPolygon* polygon, bool isClosed = true, pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* pointArray, int32 numPoints, bool isClosed = true,
	                   pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* pointArray, int32 numPoints, BRect bounds,
	                   bool isClosed = true, pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPolygon* polygon, pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* pointArray, int32 numPoints, pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* pointArray, int32 numPoints, BRect bounds,
	                 pattern p = B_SOLID_HIGH);

	void FillRegion(BRegion* region, pattern p = B_SOLID_HIGH);

	void StrokeShape(BShape* shape, pattern p = B_SOLID_HIGH);
	void FillShape(BShape* shape, pattern p = B_SOLID_HIGH);

	// Clipping, in the view's coordinates; NULL takes the constraint away.
	void ConstrainClippingRegion(BRegion* region);
	void GetClippingRegion(BRegion* region) const;
	// Clips further to the pixels the picture draws at where (or to the
	// others).
	void ClipToPicture(BPicture* picture, BPoint where = B_ORIGIN, bool sync = true);
	void ClipToInversePicture(BPicture* picture, BPoint where = B_ORIGIN, bool sync = true);

	// Pictures: what is drawn between BeginPicture() and EndPicture() is
	// recorded instead of drawn.
	void BeginPicture(BPicture* picture);
	void AppendToPicture(BPicture* picture);
	BPicture* EndPicture();
	void DrawPicture(const BPicture* picture);
	void DrawPicture(const BPicture* picture, BPoint where);
	void DrawPicture(const char* filename, long offset, BPoint where);
	void DrawPictureAsync(const BPicture* picture);
	void DrawPictureAsync(const BPicture* picture, BPoint where);
	void DrawPictureAsync(const char* filename, long offset, BPoint where);

	void DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap, BPoint where);
	void DrawBitmapAsync(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap);

	void DrawChar(char aChar);
	void DrawChar(char aChar, BPoint location);
	void DrawString(const char* string, escapement_delta* delta = NULL);
	void DrawString(const char* string, BPoint location, escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, BPoint location,
	                escapement_delta* delta = NULL);

	void Invalidate(BRect invalRect);
	void Invalidate();

	// Copies the view's pixels in src onto dst (scaled when they differ).
	void CopyBits(BRect src, BRect dst);

	// A bitmap drawn in place of the view colour under the view's content.
	void SetViewBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect,
	                   uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
	                   uint32 options = B_TILE_BITMAP);
	void SetViewBitmap(const BBitmap* bitmap, uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
	                   uint32 options = B_TILE_BITMAP);
	void ClearViewBitmap();

	// An inverted outline drawn over the window while the mouse moves it.
	void BeginRectTracking(BRect startRect, uint32 style = B_TRACK_WHOLE_RECT);
	void EndRectTracking();

	// The cursor shown while the pointer is over this view (or a child
	// without one of its own); NULL takes it away.
	void SetViewCursor(const BCursor* cursor, bool sync = true);

	bool IsPrinting() const;
	void ForceFontAliasing(bool enable);

	// Flags and geometry
	virtual void SetFlags(uint32 flags);
	uint32 Flags() const;
	virtual void SetResizingMode(uint32 mode);
	uint32 ResizingMode() const;
	void MoveBy(float dh, float dv);
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void ResizeBy(float dh, float dv);
	void ResizeTo(float width, float height);
	void ScrollBy(float dh, float dv);
	void ScrollTo(float x, float y);
	virtual void ScrollTo(BPoint where);
	virtual void MakeFocus(bool focusState = true);
	bool IsFocus() const;

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	bool IsHidden(const BView* lookingFrom) const;

	void Flush() const;
	void Sync() const;

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	BScrollBar* ScrollBar(orientation posture) const;

	status_t SetEventMask(uint32 mask, uint32 options = 0);
	uint32 EventMask();
	status_t SetMouseEventMask(uint32 mask, uint32 options = 0);

	// Scripting
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	class Private;

private:
	BView(const BView&) = delete;
	BView& operator=(const BView&) = delete;

	friend class Private;
	friend class BWindow;

	void _Attach(BWindow* window);
	void _AllAttached();
	void _Detach();
	void _AllDetached();
	void _ParentResized(float dw, float dh);
	void _FrameChanged(BRect oldFrame);
	bool _PrepareDraw();
	BPrivate::PictureOp* _Record(uint32 code, const pattern* p = NULL);
	void _RecordFont();
	void _ConstrainClip(BRegion* windowClip) const;
	void _ClipToPicture(BPicture* picture, BPoint where, bool inverse);
	struct Path;
	void _DrawPath(const Path& path, bool fill, const pattern& p);
	void _DrawTransform(BPoint* offset, float* scale) const;
	BPoint _ToWindow(BPoint point) const;
	BRect _ToWindow(BRect rect) const;
	float _PenWidth() const;
	void _InvertOutline(BRect windowRect);
	void _ApplyPicture(const BPicture* picture, BPoint where);
	void _Drawn(BRect windowRect);
	BPoint _WindowOrigin() const;
	BRect _VisibleInWindow() const;
	void _InvalidateInWindow(BRect windowRect);
	BView* _FindInSubtree(const char* name) const;

	struct Data;
	Data* fData;
};

#endif // _VIEW_H
