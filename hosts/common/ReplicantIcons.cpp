#include "ReplicantIcons.h"

#include <Bitmap.h>
#include <Entry.h>
#include <MimeType.h>
#include <NodeInfo.h>

ReplicantIcons::ReplicantIcons() {}

ReplicantIcons::~ReplicantIcons() {}

const BBitmap* ReplicantIcons::IconFor(const char* signature)
{
	if (signature == NULL)
		return NULL;
	auto found = fIcons.find(signature);
	if (found != fIcons.end())
		return found->second.get();

	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, 15, 15), B_CMAP8));
	entry_ref ref;
	BMimeType type(signature);
	if (type.GetAppHint(&ref) != B_OK ||
	    BNodeInfo::GetTrackerIcon(&ref, icon.get(), B_MINI_ICON) != B_OK)
		icon.reset();
	const BBitmap* result = icon.get();
	fIcons[signature] = std::move(icon);
	return result;
}

void ReplicantIcons::Clear()
{
	fIcons.clear();
}
