#include "app/private/CursorState.h"

#include <AppDefs.h>

#include <string.h>

#include <atomic>
#include <mutex>

namespace BPrivate {

namespace {

std::mutex sLock;
CursorState sState = [] {
	CursorState state;
	memcpy(state.data, B_HAND_CURSOR, kCursorDataSize);
	state.isDefault = true;
	state.hidden = false;
	state.obscured = false;
	return state;
}();
std::atomic<cursor_changed_hook> sHook(nullptr);

void changed()
{
	if (cursor_changed_hook hook = sHook.load())
		hook();
}

} // namespace

bool valid_cursor_data(const void* data)
{
	if (data == NULL)
		return false;
	const uint8* bytes = (const uint8*)data;
	return bytes[0] == 16 && bytes[1] == 1 && bytes[2] < 16 && bytes[3] < 16;
}

CursorState current_cursor()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sState;
}

void set_cursor(const void* data)
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		bool valid = valid_cursor_data(data);
		memcpy(sState.data, valid ? data : B_HAND_CURSOR, kCursorDataSize);
		sState.isDefault = !valid;
	}
	changed();
}

void set_cursor_hidden(bool hidden)
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (sState.hidden == hidden)
			return;
		sState.hidden = hidden;
		sState.obscured = false;
	}
	changed();
}

void obscure_cursor()
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (sState.obscured)
			return;
		sState.obscured = true;
	}
	changed();
}

void cursor_moved()
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (!sState.obscured)
			return;
		sState.obscured = false;
	}
	changed();
}

void set_cursor_changed_hook(cursor_changed_hook hook)
{
	sHook.store(hook);
}

} // namespace BPrivate
