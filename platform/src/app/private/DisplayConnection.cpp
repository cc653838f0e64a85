#include "app/private/DisplayConnection.h"

#include "app/private/QuitRequests.h"

#include <stdio.h>
#include <unistd.h>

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

void end_without_display()
{
	leave_runtime_dir();
	fflush(NULL);
	_exit(1);
}

} // namespace BPrivate
