#include "storage/private/MountTable.h"

#include "support/private/ErrnoStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <map>
#include <set>

namespace BPrivate {

namespace {

// The kernel writes a space, tab, newline and backslash in a path as \ooo.
std::string unescape(const std::string& field)
{
	std::string result;
	for (size_t i = 0; i < field.size(); i++) {
		if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
		    field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
		    field[i + 3] >= '0' && field[i + 3] <= '7') {
			result +=
			    (char)((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
			i += 3;
		} else
			result += field[i];
	}
	return result;
}

std::vector<std::string> split(const std::string& line, char separator)
{
	std::vector<std::string> fields;
	size_t at = 0;
	while (at <= line.size()) {
		size_t next = line.find(separator, at);
		if (next == std::string::npos)
			next = line.size();
		if (next > at)
			fields.push_back(line.substr(at, next - at));
		at = next + 1;
	}
	return fields;
}

bool parse_number(const std::string& text, unsigned long* value)
{
	if (text.empty() || text.size() > 10)
		return false;
	unsigned long result = 0;
	for (char c : text) {
		if (c < '0' || c > '9')
			return false;
		result = result * 10 + (unsigned long)(c - '0');
	}
	*value = result;
	return true;
}

bool has_option(const std::string& options, const char* option)
{
	for (const std::string& each : split(options, ','))
		if (each == option)
			return true;
	return false;
}

// One line: id parent major:minor root mount-point options [optional...] -
// type source super-options.
bool parse_line(const std::string& line, MountInfo* mount)
{
	const std::vector<std::string> fields = split(line, ' ');
	size_t dash = 6;
	while (dash < fields.size() && fields[dash] != "-")
		dash++;
	if (fields.size() < 6 || dash + 2 >= fields.size())
		return false;
	const size_t colon = fields[2].find(':');
	unsigned long major, minor;
	if (colon == std::string::npos || !parse_number(fields[2].substr(0, colon), &major) ||
	    !parse_number(fields[2].substr(colon + 1), &minor))
		return false;
	if (fields[4].empty() || fields[4][0] != '/')
		return false;
	mount->device = makedev(major, minor);
	mount->mountPoint = unescape(fields[4]);
	mount->type = unescape(fields[dash + 1]);
	mount->source = unescape(fields[dash + 2]);
	const std::string super = dash + 3 < fields.size() ? fields[dash + 3] : std::string();
	mount->options = fields[5] + (super.empty() ? "" : "," + super);
	mount->readOnly = has_option(fields[5], "ro") || has_option(super, "ro");
	return true;
}

} // namespace

std::vector<MountInfo> parse_mount_table(const char* text, size_t length)
{
	std::vector<MountInfo> all;
	const std::string table(text, length);
	for (const std::string& line : split(table, '\n')) {
		MountInfo mount;
		if (parse_line(line, &mount))
			all.push_back(mount);
	}
	// A later mount on the same point covers the earlier ones.
	std::map<std::string, size_t> lastOnPoint;
	for (size_t i = 0; i < all.size(); i++)
		lastOnPoint[all[i].mountPoint] = i;
	std::vector<MountInfo> visible;
	std::set<dev_t> listed;
	for (size_t i = 0; i < all.size(); i++) {
		if (lastOnPoint[all[i].mountPoint] != i || !listed.insert(all[i].device).second)
			continue;
		visible.push_back(all[i]);
	}
	return visible;
}

status_t read_mount_table(std::vector<MountInfo>* mounts)
{
	const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return status_for_errno(errno);
	std::string text;
	char buffer[16384];
	for (;;) {
		const ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			const int error = errno;
			close(fd);
			return status_for_errno(error);
		}
		if (got == 0)
			break;
		text.append(buffer, (size_t)got);
	}
	close(fd);
	*mounts = parse_mount_table(text.data(), text.size());
	return B_OK;
}

status_t find_mount(dev_t device, MountInfo* mount)
{
	std::vector<MountInfo> mounts;
	status_t status = read_mount_table(&mounts);
	if (status != B_OK)
		return status;
	for (const MountInfo& each : mounts) {
		if (each.device == device) {
			*mount = each;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

} // namespace BPrivate
