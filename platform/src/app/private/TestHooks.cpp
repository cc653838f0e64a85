#include "app/private/TestHooks.h"

#include "app/private/LooperList.h"

#include <Message.h>

#include <atomic>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace BPrivate {

namespace {

std::atomic<send_fault_hook> sSendFaultHook{NULL};

} // namespace

void set_send_fault_hook(send_fault_hook hook)
{
	sSendFaultHook.store(hook);
}

status_t send_fault(const MessageAddress& target, const BMessage& message)
{
	send_fault_hook hook = sSendFaultHook.load();
	return hook != NULL ? hook(target, message) : (status_t)B_OK;
}

void log_request(const BMessage& message)
{
	static const char* path = getenv("BEAPI_REQUEST_LOG");
	if (path == NULL || path[0] == '\0')
		return;

	std::string line = std::to_string(our_team()) + " ";
	for (int shift = 24; shift >= 0; shift -= 8) {
		char c = (char)((message.what >> shift) & 0xff);
		line += (c >= 0x20 && c < 0x7f) ? c : '.';
	}
	line += " ";
	BMessage specifier;
	for (int32 i = 0; message.FindMessage("specifiers", i, &specifier) == B_OK; i++) {
		const char* property = NULL;
		if (specifier.FindString("property", &property) != B_OK)
			property = "?";
		if (i > 0)
			line += ",";
		line += property;
	}
	line += "\n";

	// One write per line with O_APPEND: lines of several teams do not mix.
	int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
	if (fd < 0)
		return;
	ssize_t written = write(fd, line.data(), line.size());
	(void)written;
	close(fd);
}

} // namespace BPrivate
