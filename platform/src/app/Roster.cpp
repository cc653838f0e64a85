#include <Roster.h>

#include <List.h>
#include <Path.h>

#include "app/private/AppRoster.h"

#include <stdint.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

const BRoster sRoster;

void fill_info(const BPrivate::RosterEntry& entry, app_info* info)
{
	info->thread = entry.team;
	info->team = entry.team;
	info->port = entry.port;
	info->flags = entry.flags;
	info->ref = entry_ref();
	get_ref_for_path(entry.path.c_str(), &info->ref);
	strncpy(info->signature, entry.signature.c_str(), sizeof(info->signature) - 1);
	info->signature[sizeof(info->signature) - 1] = '\0';
}

bool same_file(const entry_ref* ref, const std::string& path)
{
	BPath refPath(ref);
	if (refPath.InitCheck() != B_OK)
		return false;
	struct stat a, b;
	return stat(refPath.Path(), &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
	       a.st_ino == b.st_ino;
}

} // namespace

const BRoster* be_roster = &sRoster;

app_info::app_info() : thread(-1), team(-1), port(-1), flags(0)
{
	signature[0] = '\0';
}

app_info::~app_info() {}

BRoster::BRoster() {}

BRoster::~BRoster() {}

bool BRoster::IsRunning(const char* signature) const
{
	return TeamFor(signature) >= 0;
}

bool BRoster::IsRunning(entry_ref* ref) const
{
	return TeamFor(ref) >= 0;
}

team_id BRoster::TeamFor(const char* signature) const
{
	BPrivate::RosterEntry entry;
	if (signature == NULL || BPrivate::find_app(signature, -1, &entry) != B_OK)
		return B_ERROR;
	return entry.team;
}

team_id BRoster::TeamFor(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		if (same_file(ref, entry.path))
			return entry.team;
	}
	return B_ERROR;
}

void BRoster::GetAppList(BList* teamIDList) const
{
	if (teamIDList == NULL)
		return;
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries())
		teamIDList->AddItem((void*)(intptr_t)entry.team);
}

void BRoster::GetAppList(const char* signature, BList* teamIDList) const
{
	if (teamIDList == NULL || signature == NULL)
		return;
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		if (strcasecmp(entry.signature.c_str(), signature) == 0)
			teamIDList->AddItem((void*)(intptr_t)entry.team);
	}
}

status_t BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	BPrivate::RosterEntry entry;
	status_t status = BPrivate::find_app(signature, -1, &entry);
	if (status != B_OK)
		return B_ERROR;
	fill_info(entry, info);
	return B_OK;
}

status_t BRoster::GetAppInfo(entry_ref* ref, app_info* info) const
{
	if (ref == NULL || info == NULL)
		return B_BAD_VALUE;
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		if (same_file(ref, entry.path)) {
			fill_info(entry, info);
			return B_OK;
		}
	}
	return B_ERROR;
}

status_t BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	BPrivate::RosterEntry entry;
	if (BPrivate::find_team(team, &entry) != B_OK)
		return B_BAD_TEAM_ID;
	fill_info(entry, info);
	return B_OK;
}
