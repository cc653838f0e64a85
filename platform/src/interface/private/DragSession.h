#ifndef _DRAG_SESSION_H
#define _DRAG_SESSION_H

#include <Bitmap.h>
#include <Message.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

#include <memory>
#include <string>
#include <vector>

class BHandler;
class BView;
class BWindow;

// Drag and drop, the same for every display backend. The source's window
// feeds its pointer to the team's drag while a button is down; a transport
// (the backend's) finds what is under the pointer and hands the drag to the
// window there as a kDragTransit message, which that window turns into
// MouseMoved() transits with the drag message and, at the release, into the
// dropped message itself, delivered to the view under the pointer.
namespace BPrivate {

// To a window under a drag. Fields: "be:drag" (the message), "be:reply"
// (messenger for replies), "be:screen" (point), "be:offset" (point),
// "be:phase" (int32, one of drag_phase).
enum { kDragTransit = '_DRT' };
enum drag_phase { kDragOver = 0, kDragExited = 1, kDragDropped = 2 };

// What is dragged.
struct DragState {
	BMessage message;
	BMessenger replyTo;
	// The pointer's place in the picture or the rectangle.
	BPoint offset;
	// The dragged rectangle or picture, its left-top at (0, 0).
	BRect frame;
	std::shared_ptr<BBitmap> image;
	drawing_mode mode = B_OP_COPY;
};

// How a drag reaches what is under the pointer; screen points are in the
// platform's pixels. Called on the source window's thread.
class DragTransport {
public:
	virtual ~DragTransport() {}
	virtual void Begin(const DragState& drag) { (void)drag; }
	virtual void Moved(const DragState& drag, BPoint screen) = 0;
	virtual void Released(const DragState& drag, BPoint screen) = 0;
};

// The transport drags go through from now on (NULL: the team's own windows
// only, as without a display server). The transport is the caller's.
void set_drag_transport(DragTransport* transport);

// BView::DragMessage(): the team's drag is now this one, from view's window.
status_t begin_drag(BView* view, const BMessage* message, BBitmap* image, drawing_mode mode,
                    BRect frame, BPoint offset, BHandler* replyTo);
// Whether the team is dragging.
bool is_dragging();

// From BWindow::DispatchMessage() for a mouse message of window: true when
// the drag took it (a move while dragging); the release ends the drag and is
// handed on as well.
bool drag_takes_mouse(BWindow* window, BMessage* message);
// From BWindow::DispatchMessage() for kDragTransit, with window locked.
void deliver_drag_transit(BWindow* window, BMessage* transit);

// For transports: the transit message to post to a window.
void make_drag_transit(const BMessage& drag, const BMessenger& replyTo, BPoint screen,
                       BPoint offset, drag_phase phase, BMessage* transit);
// The team's window that shows screen (menus left out), or an invalid
// messenger; the one made last when windows overlap.
BMessenger window_at_screen_point(BPoint screen);

// What other programs drag, offered as MIME types: the message a view of
// ours gets. "text/uri-list" gives B_SIMPLE_DATA with an entry_ref "refs" for
// each local file it names that exists; "text/plain" (and its spellings) B_MIME_DATA with
// the text as B_MIME_TYPE data "text/plain". B_BAD_VALUE when the data holds
// nothing of that kind, B_BAD_TYPE for another type.
status_t message_from_mime_data(const char* type, const void* data, size_t length,
                                BMessage* message);
// The types a program offers, ours first, in the order they are preferred.
const char* const* drop_mime_types();
// The same the other way: the text/uri-list for the "refs" of message, and
// its "text/plain" data; false when it has none.
bool uri_list_from_message(const BMessage& message, std::string* list);
bool text_from_message(const BMessage& message, std::string* text);
// Until another program's drop comes: what its drag carries for MouseMoved(),
// B_SIMPLE_DATA with the offered types as strings "be:types".
void foreign_drag_message(const std::vector<std::string>& types, BMessage* message);

// Hands window what another program drops at screen, as data of type: the
// same transits as a drag of ours, the drop last. B_BAD_VALUE or
// B_BAD_TYPE as message_from_mime_data() says, or the messenger's error.
status_t drop_mime_data(const BMessenger& window, BPoint screen, const char* type, const void* data,
                        size_t length);

// The private type our programs offer each other: the flattened message
// "be:drag" with its "be:reply" messenger and "be:offset".
extern const char* const kDragMessageType;
status_t flatten_drag(const DragState& drag, std::string* bytes);
status_t unflatten_drag(const void* bytes, size_t length, BMessage* message, BMessenger* replyTo,
                        BPoint* offset);

} // namespace BPrivate

#endif // _DRAG_SESSION_H
