#ifndef _SYM_LINK_H
#define _SYM_LINK_H

#include <Node.h>
#include <StorageDefs.h>

class BDirectory;
class BPath;

// A symbolic link itself, never what it points to. A node that is not a
// symbolic link is refused with B_BAD_VALUE.
class BSymLink : public BNode {
public:
	BSymLink();
	BSymLink(const BSymLink& link);
	BSymLink(const entry_ref* ref);
	BSymLink(const BEntry* entry);
	BSymLink(const char* path);
	BSymLink(const BDirectory* dir, const char* path);
	virtual ~BSymLink();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);

	// The link's contents, NUL-terminated (cut to length - 1 bytes); the
	// number of bytes put in buffer before the NUL.
	ssize_t ReadLink(char* buffer, size_t length);
	// The path the link leads to, read from the directory holding the link
	// (dirPath or dir): its contents when absolute, else joined to it. The
	// length of that path.
	ssize_t MakeLinkedPath(const char* dirPath, BPath* path);
	ssize_t MakeLinkedPath(const BDirectory* dir, BPath* path);
	bool IsAbsolute();

	BSymLink& operator=(const BSymLink& link);

private:
	virtual status_t _StatTarget(int* fd, const char** path) const;
	status_t _Open(const char* path);
	status_t _SetToPath(status_t resolved, const char* path);
};

#endif // _SYM_LINK_H
