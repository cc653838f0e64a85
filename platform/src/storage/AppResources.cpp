#include <Application.h>

#include <File.h>
#include <Resources.h>

#include <mutex>

BResources* BApplication::AppResources()
{
	// Read once, by whichever thread asks first; kept until the process ends,
	// since the data it hands out may be used until then. An executable whose
	// block cannot be read gives an object whose InitCheck() says why and
	// which holds no resources.
	static std::once_flag sOnce;
	static BResources* sResources = NULL;
	std::call_once(sOnce, []() {
		BFile file("/proc/self/exe", B_READ_ONLY);
		sResources = new BResources(&file);
	});
	return sResources;
}
