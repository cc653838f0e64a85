#ifndef _PROPERTY_INFO_H
#define _PROPERTY_INFO_H

#include <Flattenable.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BMessage;

enum { B_PROPERTY_INFO_TYPE = 'SCTD' };

struct compound_type {
	struct field_pair {
		const char* name;
		type_code type;
	};
	field_pair pairs[5];
};

struct property_info {
	const char* name;
	uint32 commands[10];
	uint32 specifiers[10];
	const char* usage;
	uint32 extra_data;
	uint32 types[10];
	compound_type ctypes[3];
	uint32 _reserved[10];
};

enum value_kind { B_COMMAND_KIND = 0, B_TYPE_CODE_KIND = 1 };

struct value_info {
	const char* name;
	uint32 value;
	value_kind kind;
	const char* usage;
	uint32 extra_data;
	uint32 _reserved[10];
};

// A handler's scripting properties, as a table ending with an entry whose
// name is NULL. FindMatch tells a handler whether a specifier is one of its
// own; the flattened form travels in the "messages" field of a
// B_GET_SUPPORTED_SUITES reply.
class BPropertyInfo : public BFlattenable {
public:
	BPropertyInfo(property_info* properties = NULL, value_info* values = NULL,
	              bool freeOnDelete = false);
	virtual ~BPropertyInfo();

	// The index of the first entry with the property name whose commands
	// hold the message's (checked for the innermost specifier, index 0) or
	// that has no commands (any command, any level), and whose specifiers
	// hold form (or that has none); -1 when none does. *data receives the
	// entry's extra_data. Properties() and Values() always end in an entry
	// with a NULL name (an empty table when there is none).
	virtual int32 FindMatch(BMessage* message, int32 index, BMessage* specifier, int32 form,
	                        const char* property, void* data = NULL) const;

	virtual bool IsFixedSize() const;
	virtual type_code TypeCode() const;
	virtual ssize_t FlattenedSize() const;
	virtual status_t Flatten(void* buffer, ssize_t size) const;
	virtual bool AllowsTypeCode(type_code code) const;
	virtual status_t Unflatten(type_code code, const void* buffer, ssize_t size);

	const property_info* Properties() const;
	const value_info* Values() const;
	int32 CountProperties() const;
	int32 CountValues() const;

	void PrintToStream() const;

private:
	BPropertyInfo(const BPropertyInfo&);
	BPropertyInfo& operator=(const BPropertyInfo&);

	void _FreeInfo();

	property_info* fPropInfo;
	value_info* fValueInfo;
	int32 fPropCount;
	int32 fValueCount;
	bool fFreeOnDelete;
};

#endif // _PROPERTY_INFO_H
