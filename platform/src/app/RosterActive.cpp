// BRoster's active application, as the desktop (DesktopBridge.h) tells it.
#include <Roster.h>

#include "app/private/DesktopBridge.h"

#include <atomic>

namespace {

std::atomic<const BPrivate::DesktopBridge*> sBridge{NULL};

} // namespace

void BPrivate::set_desktop_bridge(const DesktopBridge* bridge)
{
	sBridge.store(bridge);
}

const BPrivate::DesktopBridge* BPrivate::desktop_bridge()
{
	return sBridge.load();
}

status_t BRoster::GetActiveAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	const BPrivate::DesktopBridge* bridge = BPrivate::desktop_bridge();
	team_id team = bridge != NULL ? bridge->activeTeam() : -1;
	if (team < 0)
		return B_ERROR;
	return GetRunningAppInfo(team, info);
}

status_t BRoster::ActivateApp(team_id team) const
{
	app_info info;
	if (GetRunningAppInfo(team, &info) != B_OK)
		return B_BAD_TEAM_ID;
	const BPrivate::DesktopBridge* bridge = BPrivate::desktop_bridge();
	if (bridge == NULL)
		return B_ERROR;
	return bridge->activate(team);
}
