#ifndef KESTO_REPLICANT_ICONS_H
#define KESTO_REPLICANT_ICONS_H

#include <map>
#include <memory>
#include <string>

class BBitmap;

// The mini icons of replicant providers, as the Tracker shows them: the
// signature's app hint, then that file's icon. Looked up once per signature
// until Clear().
class ReplicantIcons {
public:
	ReplicantIcons();
	~ReplicantIcons();

	// The provider's 16x16 B_CMAP8 icon; NULL when it cannot be found.
	const BBitmap* IconFor(const char* signature);
	void Clear();

private:
	std::map<std::string, std::unique_ptr<BBitmap>> fIcons;
};

#endif // KESTO_REPLICANT_ICONS_H
