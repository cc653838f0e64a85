#ifndef _QUERY_H
#define _QUERY_H

#include <EntryList.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <sys/types.h>

class BEntry;
class BString;
class BVolume;
struct entry_ref;

namespace BPrivate {
struct QueryState;
}

// The operators of a predicate built with the Push calls.
typedef enum {
	B_INVALID_OP = 0,
	B_EQ,
	B_GT,
	B_GE,
	B_LT,
	B_LE,
	B_NE,
	B_CONTAINS,
	B_BEGINS_WITH,
	B_ENDS_WITH,
	B_AND = 0x101,
	B_OR,
	B_NOT,
	_B_RESERVED_OP_ = 0x100000
} query_op;

// The entries of a volume whose attributes match a predicate ("name",
// "size", "last_modified" and the nodes' own attributes). No index is kept
// here: Fetch() walks the volume's folders (from the home folder on the
// volume that holds it, else from where the volume is mounted), staying on
// that volume. A live query (SetTarget) then sends its target
// B_QUERY_UPDATE messages as entries start or stop matching.
class BQuery : public BEntryList {
public:
	BQuery();
	virtual ~BQuery();

	status_t Clear();

	// The predicate in reverse Polish notation: operands, then their
	// operator.
	void PushAttr(const char* name);
	void PushOp(query_op op);
	void PushUInt32(uint32 value);
	void PushInt32(int32 value);
	void PushUInt64(uint64 value);
	void PushInt64(int64 value);
	void PushFloat(float value);
	void PushDouble(double value);
	void PushString(const char* value, bool caseInsensitive = false);
	status_t PushDate(const char* date);

	status_t SetVolume(const BVolume* volume);
	status_t SetPredicate(const char* expression);
	status_t SetTarget(BMessenger target);

	bool IsLive() const;

	status_t GetPredicate(char* buffer, size_t length);
	status_t GetPredicate(BString* predicate);
	// The predicate's length, its terminating NUL included.
	size_t PredicateLength();

	dev_t TargetDevice() const;

	status_t Fetch();

	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false);
	virtual status_t GetNextRef(entry_ref* ref);
	virtual int32 GetNextDirents(struct dirent* buffer, size_t length, int32 count = INT_MAX);
	// A query cannot be read again nor counted: B_ERROR, as on the platform.
	virtual status_t Rewind();
	virtual int32 CountEntries();

private:
	BQuery(const BQuery&);
	BQuery& operator=(const BQuery&);

	status_t _Predicate();

	BPrivate::QueryState* fState;
};

#endif // _QUERY_H
