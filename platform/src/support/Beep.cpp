#include <Beep.h>

#include "support/private/BeepHook.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<BPrivate::beep_hook> sBeepHook{NULL};

status_t ring_terminal()
{
	int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return B_ERROR;
	ssize_t written = write(fd, "\a", 1);
	close(fd);
	return written == 1 ? B_OK : B_ERROR;
}

} // namespace

void BPrivate::set_beep_hook(beep_hook hook)
{
	sBeepHook.store(hook);
}

status_t beep()
{
	BPrivate::beep_hook hook = sBeepHook.load();
	return hook != NULL ? hook() : ring_terminal();
}

status_t system_beep(const char* eventName)
{
	if (eventName == NULL)
		return B_BAD_VALUE;
	return beep();
}

status_t add_system_beep_event(const char* eventName, uint32)
{
	return eventName != NULL ? B_OK : B_BAD_VALUE;
}
