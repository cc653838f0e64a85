#ifndef _NODE_H
#define _NODE_H

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/types.h>

struct entry_ref;
class BEntry;
class BDirectory;

// Names a node by its device and inode, as the platform does.
struct node_ref {
	node_ref();
	node_ref(dev_t dev, ino_t ino);
	node_ref(const node_ref& ref);

	bool operator==(const node_ref& ref) const;
	bool operator!=(const node_ref& ref) const;
	// Device first, then node: node_refs can key an ordered container.
	bool operator<(const node_ref& ref) const;
	node_ref& operator=(const node_ref& ref);

	dev_t device;
	ino_t node;
};

struct attr_info {
	uint32 type;
	off_t size;
};

class BString;

// A file system node. Attributes live in the node's user extended
// attributes ("user." + name); their type code is kept in a companion
// attribute, so files written by other programs read back as B_RAW_TYPE.
// A file system without user extended attributes refuses them with
// B_UNSUPPORTED.
class BNode : public BStatable {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	// path relative to dir, or absolute (dir is then not looked at).
	BNode(const BDirectory* dir, const char* path);
	BNode(const BNode& node);
	virtual ~BNode();

	status_t InitCheck() const;

	virtual status_t GetStat(struct stat* st) const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	void Unset();

	// An exclusive lock on the node (an advisory one here: other programs
	// that do not ask for it are not held back). B_BUSY when another holds it.
	status_t Lock();
	status_t Unlock();
	status_t Sync();

	ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
	                  size_t length);
	ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
	                 size_t length) const;
	status_t RemoveAttr(const char* name);
	status_t RenameAttr(const char* oldName, const char* newName);
	status_t GetAttrInfo(const char* name, attr_info* info) const;
	// The attributes' names, one a call, into a buffer of B_ATTR_NAME_LENGTH
	// bytes; B_ENTRY_NOT_FOUND after the last.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();
	status_t WriteAttrString(const char* name, const BString* data);
	status_t ReadAttrString(const char* name, BString* result) const;

	// A descriptor of the node's own, which the caller closes.
	int Dup();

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

private:
	virtual status_t _StatTarget(int* fd, const char** path) const;

	struct AttrNames;
	AttrNames* fAttrNames;
	bool fLocked;
};

#endif // _NODE_H
