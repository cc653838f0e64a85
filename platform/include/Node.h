#ifndef _NODE_H
#define _NODE_H

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/types.h>

struct entry_ref;
class BEntry;

struct attr_info {
	uint32 type;
	off_t size;
};

// A file system node. Attributes live in the node's user extended
// attributes ("user." + name); their type code is kept in a companion
// attribute, so files written by other programs read back as B_RAW_TYPE.
class BNode {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	BNode(const BNode& node);
	virtual ~BNode();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	void Unset();

	ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
	                  size_t length);
	ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
	                 size_t length) const;
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;

	BNode& operator=(const BNode& node);
	bool operator==(const BNode& node) const;
	bool operator!=(const BNode& node) const;

protected:
	// Opens the node with open(2) flags; the descriptor belongs to the node.
	status_t _SetTo(const char* path, int openFlags);

	int fFd;
	char* fPath;
	status_t fCStatus;

	friend class BResources;
	friend class BNodeInfo;
	friend class BMimeType;
};

#endif // _NODE_H
