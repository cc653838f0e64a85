#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <Entry.h>
#include <SupportDefs.h>

#include <sys/stat.h>

class BNode;

// Decides which entries a file panel shows. Of this header the layer has
// only the filter: it has no file panel.
class BRefFilter {
public:
	// Not declared on the platform; here so that a filter deleted through
	// this class is destroyed whole.
	virtual ~BRefFilter();

	// True to show the entry; node, stat and mimeType describe it.
	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* stat,
	                    const char* mimeType) = 0;
};

#endif // _FILE_PANEL_H
