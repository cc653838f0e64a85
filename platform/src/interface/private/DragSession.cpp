#include "interface/private/DragSession.h"

#include <AppDefs.h>
#include <DataIO.h>
#include <Entry.h>
#include <MessageQueue.h>
#include <Path.h>
#include <TypeConstants.h>
#include <View.h>
#include <Window.h>

#include "app/private/Delivery.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/LooperList.h"
#include "app/private/MessagePrivate.h"
#include "interface/private/MenuTracking.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace BPrivate {

namespace {

// Without a display server: the drag goes to the team's own windows.
class LocalTransport : public DragTransport {
public:
	void Begin(const DragState&) override { fOver = BMessenger(); }
	void Moved(const DragState& drag, BPoint screen) override
	{
		BMessenger over = window_at_screen_point(screen);
		BMessage transit;
		if (fOver.IsValid() && fOver != over) {
			make_drag_transit(drag.message, drag.replyTo, screen, drag.offset, kDragExited,
			                  &transit);
			fOver.SendMessage(&transit, (BHandler*)NULL, 0);
		}
		fOver = over;
		if (!over.IsValid())
			return;
		make_drag_transit(drag.message, drag.replyTo, screen, drag.offset, kDragOver, &transit);
		over.SendMessage(&transit, (BHandler*)NULL, 0);
	}
	void Released(const DragState& drag, BPoint screen) override
	{
		BMessenger over = window_at_screen_point(screen);
		BMessage transit;
		if (fOver.IsValid() && fOver != over) {
			make_drag_transit(drag.message, drag.replyTo, screen, drag.offset, kDragExited,
			                  &transit);
			fOver.SendMessage(&transit, (BHandler*)NULL, 0);
		}
		fOver = BMessenger();
		if (!over.IsValid())
			return;
		make_drag_transit(drag.message, drag.replyTo, screen, drag.offset, kDragDropped, &transit);
		over.SendMessage(&transit, (BHandler*)NULL, 0);
	}

private:
	BMessenger fOver;
};

struct Session {
	std::mutex lock;
	bool active = false;
	// Compared only, never used: the window may be gone.
	const BWindow* window = NULL;
	DragState drag;
	DragTransport* transport = NULL;
	LocalTransport local;
	// Per window under a drag: the view the last transit reached.
	std::map<const BWindow*, const BView*> over;

	DragTransport* Transport() { return transport != NULL ? transport : &local; }
};

Session& session()
{
	static Session* sSession = new Session;
	return *sSession;
}

bool in_subtree(const BView* root, const BView* view)
{
	if (root == view)
		return true;
	for (int32 i = 0; i < root->CountChildren(); i++) {
		if (in_subtree(root->ChildAt(i), view))
			return true;
	}
	return false;
}

// The view of window a transit last reached, if it is still there.
BView* last_view(BWindow* window)
{
	Session& s = session();
	const BView* view = NULL;
	{
		std::lock_guard<std::mutex> guard(s.lock);
		auto it = s.over.find(window);
		if (it != s.over.end())
			view = it->second;
	}
	if (view == NULL)
		return NULL;
	for (int32 i = 0; i < window->CountChildren(); i++) {
		if (in_subtree(window->ChildAt(i), view))
			return const_cast<BView*>(view);
	}
	return NULL;
}

void set_last_view(BWindow* window, const BView* view)
{
	Session& s = session();
	std::lock_guard<std::mutex> guard(s.lock);
	if (view == NULL)
		s.over.erase(window);
	else
		s.over[window] = view;
}

BPoint screen_point(BWindow* window, BMessage* message)
{
	BPoint screen;
	if (message->FindPoint("screen_where", &screen) == B_OK)
		return screen;
	BPoint where;
	message->FindPoint("where", &where);
	return window->ConvertToScreen(where);
}

} // namespace

void set_drag_transport(DragTransport* transport)
{
	Session& s = session();
	std::lock_guard<std::mutex> guard(s.lock);
	s.transport = transport;
}

status_t begin_drag(BView* view, const BMessage* message, BBitmap* image, drawing_mode mode,
                    BRect frame, BPoint offset, BHandler* replyTo)
{
	std::shared_ptr<BBitmap> picture(image);
	if (view == NULL || message == NULL || view->Window() == NULL)
		return B_BAD_VALUE;
	Session& s = session();
	DragTransport* transport;
	DragState drag;
	{
		std::lock_guard<std::mutex> guard(s.lock);
		s.active = true;
		s.window = view->Window();
		s.drag.message = *message;
		s.drag.replyTo = BMessenger(replyTo != NULL ? replyTo : view);
		s.drag.offset = offset;
		s.drag.frame = frame.OffsetToCopy(0, 0);
		s.drag.image = picture;
		s.drag.mode = mode;
		transport = s.Transport();
		drag = s.drag;
	}
	transport->Begin(drag);
	// The drag starts where the press or move being handled was.
	BMessage* current = view->Window()->CurrentMessage();
	BPoint screen;
	if (current == NULL || (current->what != B_MOUSE_DOWN && current->what != B_MOUSE_MOVED) ||
	    current->FindPoint("screen_where", &screen) != B_OK) {
		BPoint where;
		view->GetMouse(&where, NULL, false);
		screen = view->ConvertToScreen(where);
	}
	transport->Moved(drag, screen);
	return B_OK;
}

bool is_dragging()
{
	Session& s = session();
	std::lock_guard<std::mutex> guard(s.lock);
	return s.active;
}

bool drag_takes_mouse(BWindow* window, BMessage* message)
{
	Session& s = session();
	DragTransport* transport;
	DragState drag;
	{
		std::lock_guard<std::mutex> guard(s.lock);
		if (!s.active || s.window != window)
			return false;
		transport = s.Transport();
		drag = s.drag;
		if (message->what != B_MOUSE_MOVED) {
			// The release drops; a press (a release the window never saw)
			// ends the drag as well.
			s.active = false;
			s.window = NULL;
			s.drag = DragState();
		}
	}
	BPoint screen = screen_point(window, message);
	if (message->what == B_MOUSE_MOVED) {
		transport->Moved(drag, screen);
		return true;
	}
	transport->Released(drag, screen);
	return false;
}

void make_drag_transit(const BMessage& drag, const BMessenger& replyTo, BPoint screen,
                       BPoint offset, drag_phase phase, BMessage* transit)
{
	transit->MakeEmpty();
	transit->what = kDragTransit;
	transit->AddMessage("be:drag", &drag);
	if (replyTo.IsValid())
		transit->AddMessenger("be:reply", replyTo);
	transit->AddPoint("be:screen", screen);
	transit->AddPoint("be:offset", offset);
	transit->AddInt32("be:phase", phase);
}

void deliver_drag_transit(BWindow* window, BMessage* transit)
{
	BMessage drag;
	BPoint screen, offset;
	int32 phase = kDragOver;
	if (transit->FindMessage("be:drag", &drag) != B_OK ||
	    transit->FindPoint("be:screen", &screen) != B_OK)
		return;
	transit->FindPoint("be:offset", &offset);
	transit->FindInt32("be:phase", &phase);
	BPoint where = window->ConvertFromScreen(screen);
	BView* view = window->FindView(where);
	BView* last = last_view(window);

	if (phase == kDragExited || phase == kDragDropped) {
		set_last_view(window, NULL);
		if (last != NULL && phase == kDragExited)
			last->MouseMoved(last->ConvertFromScreen(screen), B_EXITED_VIEW, &drag);
		if (phase == kDragExited)
			return;
	} else {
		set_last_view(window, view);
		if (last != view && last != NULL)
			last->MouseMoved(last->ConvertFromScreen(screen), B_EXITED_VIEW, &drag);
		if (view != NULL)
			view->MouseMoved(view->ConvertFromScreen(screen),
			                 last != view ? B_ENTERED_VIEW : B_INSIDE_VIEW, &drag);
		return;
	}

	// The drop: the message itself goes to the view under the pointer, as
	// one the user dropped, answerable to the drag's reply target.
	BMessage dropped(drag);
	BMessenger replyTo;
	if (transit->FindMessenger("be:reply", &replyTo) != B_OK)
		replyTo = BMessenger();
	BHandler* target = view;
	if (target == NULL)
		target = window;
	// Through the window's queue, as every message of its own: its filters
	// see it, and CurrentMessage() and DetachCurrentMessage() are it.
	BMessage* delivered = new BMessage(dropped);
	BMessage::Private(delivered).SetDropped(screen.x, screen.y, offset.x, offset.y);
	if (replyTo.IsValid()) {
		MessageAddress address = address_of(replyTo);
		BMessage::Private(delivered).SetReply(address.port, address.token, address.team,
		                                      address.preferred);
	}
	BMessage::Private(delivered).SetTarget(BHandler::Private(target).Token(), false);
	BMessage::Private(delivered).SetWasDelivered(true);
	window->MessageQueue()->AddMessage(delivered);
}

BMessenger window_at_screen_point(BPoint screen)
{
	std::vector<WindowEntry> entries = windows();
	for (size_t i = entries.size(); i-- > 0;) {
		std::shared_ptr<LooperLock> lock = lock_for_looper(entries[i].looper);
		if (lock == NULL || lock->Acquire(500000) != B_OK)
			continue;
		BWindow* window = entries[i].window;
		bool shows = !window->IsHidden() && window->Feel() != kMenuWindowFeel &&
		             window->Frame().Contains(screen);
		BMessenger messenger = shows ? BMessenger(window) : BMessenger();
		lock->Release();
		if (shows)
			return messenger;
	}
	return BMessenger();
}

// #pragma mark - other programs' data

const char* const kDragMessageType = "application/x-vnd.beapi-drag-message";

namespace {

const char* const kTypes[] = {kDragMessageType,
                              "text/uri-list",
                              "text/plain;charset=utf-8",
                              "UTF8_STRING",
                              "text/plain",
                              "STRING",
                              "TEXT",
                              NULL};

bool is_text_type(const char* type)
{
	return strcmp(type, "text/plain;charset=utf-8") == 0 || strcmp(type, "UTF8_STRING") == 0 ||
	       strcmp(type, "text/plain") == 0 || strcmp(type, "STRING") == 0 ||
	       strcmp(type, "TEXT") == 0;
}

int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// The local path a file: URI names, or false. The host must be empty,
// "localhost" or this machine's name.
bool path_from_uri(const std::string& uri, std::string* path)
{
	const std::string scheme = "file://";
	if (uri.compare(0, scheme.size(), scheme) != 0)
		return false;
	size_t slash = uri.find('/', scheme.size());
	if (slash == std::string::npos)
		return false;
	std::string host = uri.substr(scheme.size(), slash - scheme.size());
	if (!host.empty() && host != "localhost") {
		char name[256] = {};
		if (gethostname(name, sizeof(name) - 1) != 0 || host != name)
			return false;
	}
	std::string decoded;
	for (size_t i = slash; i < uri.size(); i++) {
		char c = uri[i];
		if (c == '%') {
			int high = i + 1 < uri.size() ? hex_value(uri[i + 1]) : -1;
			int low = i + 2 < uri.size() ? hex_value(uri[i + 2]) : -1;
			if (high < 0 || low < 0)
				return false;
			c = (char)(high * 16 + low);
			i += 2;
		}
		// A path holds no NUL; one spelled out is no path.
		if (c == '\0')
			return false;
		decoded += c;
	}
	*path = decoded;
	return true;
}

} // namespace

const char* const* drop_mime_types()
{
	return kTypes;
}

status_t message_from_mime_data(const char* type, const void* data, size_t length,
                                BMessage* message)
{
	if (type == NULL || (data == NULL && length > 0) || message == NULL)
		return B_BAD_VALUE;
	std::string bytes((const char*)data, length);
	if (strcmp(type, "text/uri-list") == 0) {
		BMessage refs(B_SIMPLE_DATA);
		size_t start = 0;
		int32 count = 0;
		while (start <= bytes.size()) {
			size_t end = bytes.find('\n', start);
			if (end == std::string::npos)
				end = bytes.size();
			std::string line = bytes.substr(start, end - start);
			start = end + 1;
			while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
				line.pop_back();
			std::string path;
			entry_ref ref;
			struct stat info;
			// Only what is there: a ref to nothing is no file dropped.
			if (line.empty() || line[0] == '#' || !path_from_uri(line, &path) ||
			    stat(path.c_str(), &info) != 0 || get_ref_for_path(path.c_str(), &ref) != B_OK)
				continue;
			if (refs.AddRef("refs", &ref) == B_OK)
				count++;
		}
		if (count == 0)
			return B_BAD_VALUE;
		*message = refs;
		return B_OK;
	}
	if (is_text_type(type)) {
		BMessage text(B_MIME_DATA);
		text.AddData("text/plain", B_MIME_TYPE, bytes.data(), (ssize_t)bytes.size());
		*message = text;
		return B_OK;
	}
	return B_BAD_TYPE;
}

bool uri_list_from_message(const BMessage& message, std::string* list)
{
	list->clear();
	entry_ref ref;
	static const char kKeep[] = "-._~/";
	for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++) {
		BPath path(&ref);
		if (path.InitCheck() != B_OK)
			continue;
		*list += "file://";
		for (const char* c = path.Path(); *c != '\0'; c++) {
			unsigned char u = (unsigned char)*c;
			if (isalnum(u) || strchr(kKeep, u) != NULL)
				*list += (char)u;
			else {
				char escaped[4];
				snprintf(escaped, sizeof(escaped), "%%%02X", u);
				*list += escaped;
			}
		}
		*list += "\r\n";
	}
	return !list->empty();
}

bool text_from_message(const BMessage& message, std::string* text)
{
	const void* data = NULL;
	ssize_t size = 0;
	if (message.FindData("text/plain", B_MIME_TYPE, &data, &size) != B_OK || size < 0)
		return false;
	text->assign((const char*)data, (size_t)size);
	return true;
}

void foreign_drag_message(const std::vector<std::string>& types, BMessage* message)
{
	message->MakeEmpty();
	message->what = B_SIMPLE_DATA;
	for (const std::string& type : types)
		message->AddString("be:types", type.c_str());
}

status_t drop_mime_data(const BMessenger& window, BPoint screen, const char* type, const void* data,
                        size_t length)
{
	BMessage dropped;
	status_t status = message_from_mime_data(type, data, length, &dropped);
	if (status != B_OK)
		return status;
	BMessage transit;
	make_drag_transit(dropped, BMessenger(), screen, BPoint(0, 0), kDragOver, &transit);
	status = window.SendMessage(&transit, (BHandler*)NULL, 0);
	if (status != B_OK)
		return status;
	make_drag_transit(dropped, BMessenger(), screen, BPoint(0, 0), kDragDropped, &transit);
	return window.SendMessage(&transit, (BHandler*)NULL, 0);
}

status_t flatten_drag(const DragState& drag, std::string* bytes)
{
	BMessage wrapper(kDragTransit);
	status_t status = wrapper.AddMessage("be:drag", &drag.message);
	if (status == B_OK && drag.replyTo.IsValid())
		status = wrapper.AddMessenger("be:reply", drag.replyTo);
	if (status == B_OK)
		status = wrapper.AddPoint("be:offset", drag.offset);
	if (status != B_OK)
		return status;
	ssize_t size = wrapper.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	bytes->resize((size_t)size);
	return wrapper.Flatten(&(*bytes)[0], size);
}

status_t unflatten_drag(const void* bytes, size_t length, BMessage* message, BMessenger* replyTo,
                        BPoint* offset)
{
	BMessage wrapper;
	BMemoryIO stream(bytes, length);
	status_t status = wrapper.Unflatten(&stream);
	if (status != B_OK)
		return status;
	if (wrapper.what != kDragTransit || wrapper.FindMessage("be:drag", message) != B_OK)
		return B_BAD_DATA;
	if (wrapper.FindMessenger("be:reply", replyTo) != B_OK)
		*replyTo = BMessenger();
	if (wrapper.FindPoint("be:offset", offset) != B_OK)
		*offset = BPoint(0, 0);
	return B_OK;
}

} // namespace BPrivate
