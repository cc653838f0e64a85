#include "DeskbarPlacement.h"

#include <Message.h>

#include "support/private/AtomicFile.h"
#include "support/private/ErrnoStatus.h"
#include "support/private/SafeOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// In the settings folder, beside the folder of the shelves.
const char kFileName[] = "Deskbar_settings";
const uint32 kSettingsWhat = 'dbst';
// A sound file holds two fields; anything far larger is not ours.
const off_t kMaxFileSize = 4096;

bool is_location(int32 location)
{
	return location >= B_DESKBAR_TOP && location <= B_DESKBAR_RIGHT_BOTTOM;
}

} // namespace

const float DeskbarPlacement::kColumnWidth = 200;
const float DeskbarPlacement::kColumnHeight = 320;
const float DeskbarPlacement::kCollapsedHeight = 120;
const float DeskbarPlacement::kBarHeight = 24;

DeskbarPlacement::DeskbarPlacement() : fLocation(B_DESKBAR_RIGHT_TOP), fExpanded(true) {}

status_t DeskbarPlacement::Set(int32 location, bool expanded)
{
	if (!is_location(location))
		return B_BAD_VALUE;
	fLocation = (deskbar_location)location;
	fExpanded = expanded;
	return B_OK;
}

BRect DeskbarPlacement::FrameOn(BRect screen) const
{
	const bool bar = fLocation == B_DESKBAR_TOP || fLocation == B_DESKBAR_BOTTOM;
	// Never larger than the screen: a small screen gets the whole of it.
	float width = bar && fExpanded ? screen.Width() + 1 : kColumnWidth;
	float height = bar ? kBarHeight : (fExpanded ? kColumnHeight : kCollapsedHeight);
	width = std::min(width, screen.Width() + 1);
	height = std::min(height, screen.Height() + 1);

	const bool right = fLocation == B_DESKBAR_RIGHT_TOP || fLocation == B_DESKBAR_RIGHT_BOTTOM;
	const bool bottom = fLocation == B_DESKBAR_BOTTOM || fLocation == B_DESKBAR_LEFT_BOTTOM ||
	                    fLocation == B_DESKBAR_RIGHT_BOTTOM;
	const float left = right ? screen.right - width + 1 : screen.left;
	const float top = bottom ? screen.bottom - height + 1 : screen.top;
	return BRect(left, top, left + width - 1, top + height - 1);
}

void DeskbarPlacement::Load()
{
	status_t status;
	const int folder = BPrivate::open_settings_directory("", false, &status);
	if (folder < 0)
		return;
	int error = 0;
	const int fd = BPrivate::open_regular_file(folder, kFileName, O_RDONLY, true, &error);
	close(folder);
	if (fd < 0)
		return;
	struct stat info;
	BMessage settings;
	int32 location = -1;
	bool expanded = false;
	if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= kMaxFileSize) {
		std::vector<char> bytes((size_t)info.st_size);
		if (pread(fd, bytes.data(), bytes.size(), 0) == (ssize_t)bytes.size() &&
		    settings.Unflatten(bytes.data(), (ssize_t)bytes.size()) == B_OK &&
		    settings.what == kSettingsWhat && settings.FindInt32("location", &location) == B_OK &&
		    settings.FindBool("expanded", &expanded) == B_OK)
			Set(location, expanded);
	}
	close(fd);
}

status_t DeskbarPlacement::Save() const
{
	BMessage settings(kSettingsWhat);
	settings.AddInt32("location", fLocation);
	settings.AddBool("expanded", fExpanded);
	const ssize_t size = settings.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::vector<char> bytes((size_t)size);
	status_t status = settings.Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	const int folder = BPrivate::open_settings_directory("", true, &status);
	if (folder < 0)
		return status;
	const int error = BPrivate::atomic_write_file_at(folder, kFileName, std::string(), bytes.data(),
	                                                 bytes.size(), 0600);
	close(folder);
	return error == 0 ? B_OK : BPrivate::status_for_errno(error);
}
