// Teams are the user's processes; a team of another user is none of ours.
#include <OS.h>

#include "kernel/private/SharedTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace BPrivate;

namespace {

std::string read_small_file(const char* path)
{
	std::string text;
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return text;
	char buffer[4096];
	ssize_t got;
	while ((got = read(fd, buffer, sizeof(buffer))) > 0 && text.size() < 65536)
		text.append(buffer, (size_t)got);
	close(fd);
	return text;
}

// The distinct files mapped executable: the program and its libraries.
int32 count_images(team_id team)
{
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/maps", (int)team);
	FILE* file = fopen(path, "re");
	if (file == NULL)
		return 0;
	std::set<std::string> images;
	char line[4096];
	while (fgets(line, sizeof(line), file) != NULL) {
		char permissions[8] = {};
		char* slash = strchr(line, '/');
		if (sscanf(line, "%*s %7s", permissions) == 1 && permissions[2] == 'x' && slash != NULL)
			images.insert(slash);
	}
	fclose(file);
	return (int32)images.size();
}

status_t fill_team_info(team_id team, team_info* info)
{
	if (!is_users_team(team))
		return B_BAD_TEAM_ID;
	char path[64];
	memset(info, 0, sizeof(*info));
	info->team = team;
	info->debugger_nub_thread = -1;
	info->debugger_nub_port = -1;

	snprintf(path, sizeof(path), "/proc/%d/status", (int)team);
	std::string status = read_small_file(path);
	if (status.empty())
		return B_BAD_TEAM_ID;
	size_t at = status.find("\nThreads:");
	if (at != std::string::npos)
		info->thread_count = (int32)atoi(status.c_str() + at + 9);
	at = status.find("\nUid:");
	if (at != std::string::npos)
		info->uid = (uid_t)strtoul(status.c_str() + at + 5, NULL, 10);
	at = status.find("\nGid:");
	if (at != std::string::npos)
		info->gid = (gid_t)strtoul(status.c_str() + at + 5, NULL, 10);

	snprintf(path, sizeof(path), "/proc/%d/cmdline", (int)team);
	std::string arguments = read_small_file(path);
	std::string joined;
	for (size_t start = 0; start < arguments.size();) {
		size_t end = arguments.find('\0', start);
		if (end == std::string::npos)
			end = arguments.size();
		if (!joined.empty())
			joined += ' ';
		joined.append(arguments, start, end - start);
		info->argc++;
		start = end + 1;
	}
	strncpy(info->args, joined.c_str(), sizeof(info->args) - 1);
	info->image_count = count_images(team);

	status_t tableStatus;
	SharedTable* table = shared_table(&tableStatus);
	if (table != NULL) {
		TableLock lock(table);
		for (const AreaSlot& slot : table->areas) {
			if (slot.id != 0 && slot.owner.team == team)
				info->area_count++;
		}
	}
	return B_OK;
}

} // namespace

status_t kill_team(team_id team)
{
	if (!is_users_team(team))
		return B_BAD_TEAM_ID;
	return kill((pid_t)team, SIGKILL) == 0 ? B_OK : (status_t)B_BAD_TEAM_ID;
}

status_t _get_team_info(team_id team, team_info* info, size_t size)
{
	if (info == NULL || size != sizeof(team_info))
		return B_BAD_VALUE;
	return fill_team_info(team == 0 ? current_team() : team, info);
}

status_t _get_next_team_info(int32* cookie, team_info* info, size_t size)
{
	if (cookie == NULL || info == NULL || size != sizeof(team_info))
		return B_BAD_VALUE;
	DIR* folder = opendir("/proc");
	if (folder == NULL)
		return B_BAD_VALUE;
	std::vector<team_id> teams;
	while (struct dirent* entry = readdir(folder)) {
		char* end;
		long pid = strtol(entry->d_name, &end, 10);
		if (*end == '\0' && pid > 0)
			teams.push_back((team_id)pid);
	}
	closedir(folder);
	std::sort(teams.begin(), teams.end());
	// The cookie is the last team given.
	for (team_id team : teams) {
		if (team <= *cookie)
			continue;
		if (fill_team_info(team, info) == B_OK) {
			*cookie = team;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}
