// Written as code since the platform's R5 release is: sized values printed
// with the B_PRI* formats, an address held as addr_t, and the Deskbar's
// class found with the Interface Kit, asked where the Deskbar is when none
// runs.
#include <Message.h>
#include <SupportDefs.h>
#include <interface/Deskbar.h>

#include <stdio.h>
#include <string.h>

int main()
{
	BMessage message('frmt');
	message.AddInt32("count", -7);
	message.AddInt64("size", 1LL << 40);
	int32 count = message.FindInt32("count");
	int64 size = message.FindInt64("size");
	uint32 code = message.what;
	addr_t address = (addr_t)&message;
	size_t length = sizeof(message);

	char line[256];
	snprintf(line, sizeof(line),
	         "%" B_PRId32 " %" B_PRId64 " %" B_PRIx32 " %" B_PRIuSIZE " %" B_PRIxADDR, count, size,
	         code, length, address);
	char expected[256];
	snprintf(expected, sizeof(expected), "-7 1099511627776 %x %zu %lx", (unsigned)code, length,
	         (unsigned long)address);
	if (strcmp(line, expected) != 0)
		return 1;

	// With no Deskbar: the default place, no frame, and a move that fails;
	// a location outside the enum is refused before anything is sent.
	BDeskbar deskbar;
	bool expanded = true;
	if (deskbar.Location(&expanded) != B_DESKBAR_RIGHT_TOP || expanded || deskbar.IsExpanded())
		return 1;
	BRect frame = deskbar.Frame();
	if (frame.IsValid())
		return 1;
	status_t moved = deskbar.SetLocation(B_DESKBAR_BOTTOM, true);
	status_t grown = deskbar.Expand(true);
	if (moved == B_OK || grown != moved)
		return 1;
	return deskbar.SetLocation((deskbar_location)(B_DESKBAR_RIGHT_BOTTOM + 1)) == B_BAD_VALUE ? 0
	                                                                                          : 1;
}
