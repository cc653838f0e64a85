#include "DisplayConnection.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<display_connect_hook> sHook{nullptr};

} // namespace

void set_display_connect_hook(display_connect_hook hook)
{
	sHook.store(hook);
}

void connect_display()
{
	if (display_connect_hook hook = sHook.load())
		hook();
}

} // namespace BPrivate
