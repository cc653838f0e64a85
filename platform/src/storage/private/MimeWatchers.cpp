#include "storage/private/MimeWatchers.h"

#include <AppDefs.h>
#include <Message.h>

#include "app/private/MessengerPrivate.h"
#include "support/private/ErrnoStatus.h"
#include "support/private/RuntimeDirs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace BPrivate {
namespace MimeWatchers {

namespace {

status_t folder(std::string* path)
{
	std::string runtime;
	status_t status = runtime_dir(&runtime);
	if (status != B_OK)
		return status;
	*path = runtime + "/mime-watchers";
	if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST)
		return status_for_errno(errno);
	struct stat st;
	if (lstat(path->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
		return B_NOT_ALLOWED;
	return B_OK;
}

std::string file_name(const BMessenger& target)
{
	BMessenger copy(target);
	BMessenger::Private address(copy);
	char name[96];
	snprintf(name, sizeof(name), "%d_%d_%d_%d", (int)address.Team(), (int)address.Port(),
	         (int)address.Token(), address.IsPreferredTarget() ? 1 : 0);
	return name;
}

bool parse_name(const char* name, BMessenger* target)
{
	int team, port, token, preferred;
	char end;
	if (sscanf(name, "%d_%d_%d_%d%c", &team, &port, &token, &preferred, &end) != 4)
		return false;
	BMessenger::Private(*target).SetTo(team, port, token, preferred != 0);
	return true;
}

} // namespace

status_t add(const BMessenger& target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	std::string path;
	status_t status = folder(&path);
	if (status != B_OK)
		return status;
	const int fd = open((path + "/" + file_name(target)).c_str(),
	                    O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fd < 0)
		return status_for_errno(errno);
	close(fd);
	return B_OK;
}

status_t remove(const BMessenger& target)
{
	std::string path;
	status_t status = folder(&path);
	if (status != B_OK)
		return status;
	if (unlink((path + "/" + file_name(target)).c_str()) != 0)
		return errno == ENOENT ? (status_t)B_BAD_VALUE : status_for_errno(errno);
	return B_OK;
}

void notify(const char* type, int32 which, const char* extraType, int largeIcon)
{
	std::string path;
	if (type == NULL || folder(&path) != B_OK)
		return;
	std::vector<std::string> names;
	if (DIR* dir = opendir(path.c_str())) {
		while (struct dirent* entry = readdir(dir)) {
			if (entry->d_name[0] != '.')
				names.push_back(entry->d_name);
		}
		closedir(dir);
	}
	BMessage notice(B_META_MIME_CHANGED);
	notice.AddInt32("be:which", which);
	notice.AddString("be:type", type);
	if (extraType != NULL)
		notice.AddString("be:extra_type", extraType);
	if (largeIcon >= 0)
		notice.AddBool("be:large_icon", largeIcon != 0);
	for (const std::string& name : names) {
		BMessenger target;
		if (!parse_name(name.c_str(), &target))
			continue;
		// Never waits: a watcher that cannot take the notice now misses it.
		const status_t status = target.SendMessage(&notice, (BHandler*)NULL, 0);
		if (status == B_BAD_PORT_ID || status == B_BAD_TEAM_ID)
			unlink((path + "/" + name).c_str());
	}
}

} // namespace MimeWatchers
} // namespace BPrivate
