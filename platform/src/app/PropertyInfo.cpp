#include <PropertyInfo.h>

#include <Message.h>

#include "app/private/SuiteInfo.h"
#include "support/private/ByteReader.h"
#include "support/private/TypeCodeText.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

// Flattened form, every word in the writer's byte order:
//   uint8 1 when the writer was big-endian, 0 when little-endian
//   int32 property count, int32 flags (kHasProperties, kHasValues)
//   per property: name, usage (NUL-terminated), uint32 extra_data, then the
//     commands and the specifiers, each list ending in a 0 word
//   with kHasProperties, per property again: the types ending in a 0 word, then
//     each compound type as (name, uint32 type) pairs ending in a 0 word,
//     the compounds ending in one more 0 word
//   with kHasValues: int32 count, per value: int16 kind, uint32 value, name,
//     usage, uint32 extra_data
namespace {

const uint8 kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;
const uint32 kHasProperties = 0x1;
const uint32 kHasValues = 0x2;
const int32 kMaxCount = 10;

int32 count_list(const uint32* list, int32 max)
{
	int32 count = 0;
	while (count < max && list[count] != 0)
		count++;
	return count;
}

int32 count_pairs(const compound_type& type)
{
	int32 count = 0;
	while (count < 5 && type.pairs[count].name != NULL)
		count++;
	return count;
}

int32 count_compounds(const property_info& info)
{
	int32 count = 0;
	while (count < 3 && info.ctypes[count].pairs[0].name != NULL)
		count++;
	return count;
}

class Writer {
public:
	explicit Writer(char* buffer, size_t size) : fBuffer(buffer), fSize(size) {}
	void Byte(uint8 value) { Bytes(&value, 1); }
	void Short(uint16 value) { Bytes(&value, 2); }
	void Int(uint32 value) { Bytes(&value, 4); }
	void String(const char* string)
	{
		const char* s = string != NULL ? string : "";
		Bytes(s, strlen(s) + 1);
	}
	void List(const uint32* list, int32 max)
	{
		int32 n = count_list(list, max);
		for (int32 j = 0; j < n; j++)
			Int(list[j]);
		Int(0);
	}
	void Bytes(const void* data, size_t size)
	{
		if (fBuffer != NULL && fUsed + size <= fSize)
			memcpy(fBuffer + fUsed, data, size);
		fUsed += size;
	}
	size_t Used() const { return fUsed; }

private:
	char* fBuffer;
	size_t fSize;
	size_t fUsed = 0;
};

// Reads words in the writer's order, whichever that was.
class Reader {
public:
	Reader(const void* buffer, size_t size, bool swap) : fIn(buffer, size), fSwap(swap) {}
	bool Skip(size_t size)
	{
		uint8 byte;
		for (size_t i = 0; i < size; i++) {
			if (!fIn.Read(&byte))
				return false;
		}
		return true;
	}
	bool Int(uint32* value)
	{
		if (!fIn.Read(value))
			return false;
		if (fSwap)
			*value = __builtin_bswap32(*value);
		return true;
	}
	bool Short(uint16* value)
	{
		if (!fIn.Read(value))
			return false;
		if (fSwap)
			*value = __builtin_bswap16(*value);
		return true;
	}
	// A copy of the next string, which the property info then owns.
	bool String(char** string)
	{
		const char* found;
		if (!fIn.ReadString(&found))
			return false;
		*string = strdup(found);
		return *string != NULL;
	}
	// A list ending in a 0 word, at most max entries before it.
	bool List(uint32* list, int32 max)
	{
		for (int32 n = 0;; n++) {
			uint32 value;
			if (!Int(&value))
				return false;
			if (value == 0)
				return true;
			if (n >= max)
				return false;
			list[n] = value;
		}
	}
	// The 0 word that ends a compound list: a name never starts with NUL.
	bool AtEnd()
	{
		BPrivate::ByteReader peek = fIn;
		uint8 first;
		return peek.Read(&first) && first == 0;
	}
	size_t Left() const { return fIn.Left(); }

private:
	BPrivate::ByteReader fIn;
	bool fSwap;
};

size_t write_info(Writer& out, const property_info* properties, int32 propCount,
                  const value_info* values, int32 valueCount)
{
	// With any property comes its types pass, empty lists and all.
	const bool types = propCount > 0;
	out.Byte(kHostIsBigEndian);
	out.Int((uint32)propCount);
	out.Int((types ? kHasProperties : 0) | (valueCount > 0 ? kHasValues : 0));
	for (int32 i = 0; i < propCount; i++) {
		const property_info& p = properties[i];
		out.String(p.name);
		out.String(p.usage);
		out.Int(p.extra_data);
		out.List(p.commands, kMaxCount);
		out.List(p.specifiers, kMaxCount);
	}
	for (int32 i = 0; types && i < propCount; i++) {
		const property_info& p = properties[i];
		out.List(p.types, kMaxCount);
		int32 compounds = count_compounds(p);
		for (int32 c = 0; c < compounds; c++) {
			int32 pairs = count_pairs(p.ctypes[c]);
			for (int32 k = 0; k < pairs; k++) {
				out.String(p.ctypes[c].pairs[k].name);
				out.Int(p.ctypes[c].pairs[k].type);
			}
			out.Int(0);
		}
		out.Int(0);
	}
	if (valueCount > 0) {
		out.Int((uint32)valueCount);
		for (int32 i = 0; i < valueCount; i++) {
			out.Short((uint16)values[i].kind);
			out.Int(values[i].value);
			out.String(values[i].name);
			out.String(values[i].usage);
			out.Int(values[i].extra_data);
		}
	}
	return out.Used();
}

} // namespace

BPropertyInfo::BPropertyInfo(property_info* properties, value_info* values, bool freeOnDelete)
    : fPropInfo(properties), fValueInfo(values), fPropCount(0), fValueCount(0),
      fFreeOnDelete(freeOnDelete)
{
	if (fPropInfo != NULL) {
		while (fPropInfo[fPropCount].name != NULL)
			fPropCount++;
	}
	if (fValueInfo != NULL) {
		while (fValueInfo[fValueCount].name != NULL)
			fValueCount++;
	}
}

BPropertyInfo::~BPropertyInfo()
{
	_FreeInfo();
}

void BPropertyInfo::_FreeInfo()
{
	if (fFreeOnDelete) {
		for (int32 i = 0; fPropInfo != NULL && i < fPropCount; i++) {
			free((char*)fPropInfo[i].name);
			free((char*)fPropInfo[i].usage);
			for (int c = 0; c < 3; c++) {
				for (int k = 0; k < 5; k++)
					free((char*)fPropInfo[i].ctypes[c].pairs[k].name);
			}
		}
		for (int32 i = 0; fValueInfo != NULL && i < fValueCount; i++) {
			free((char*)fValueInfo[i].name);
			free((char*)fValueInfo[i].usage);
		}
		delete[] fPropInfo;
		delete[] fValueInfo;
	}
	fPropInfo = NULL;
	fValueInfo = NULL;
	fPropCount = 0;
	fValueCount = 0;
}

int32 BPropertyInfo::FindMatch(BMessage* message, int32 index, BMessage* /*specifier*/, int32 form,
                               const char* property, void* data) const
{
	if (message == NULL || property == NULL)
		return -1;
	for (int32 i = 0; i < fPropCount; i++) {
		const property_info& p = fPropInfo[i];
		if (p.name == NULL || strcmp(p.name, property) != 0)
			continue;

		// An entry without commands passes any request on, at any depth;
		// one with commands matches the innermost specifier only.
		bool command;
		if (p.commands[0] == 0)
			command = true;
		else {
			command = false;
			if (index == 0) {
				for (int j = 0; j < 10 && p.commands[j] != 0; j++) {
					if (p.commands[j] == message->what) {
						command = true;
						break;
					}
				}
			}
		}
		if (!command)
			continue;

		bool specifierMatches = p.specifiers[0] == 0;
		for (int j = 0; j < 10 && p.specifiers[j] != 0; j++) {
			if ((int32)p.specifiers[j] == form) {
				specifierMatches = true;
				break;
			}
		}
		if (!specifierMatches)
			continue;

		if (data != NULL)
			*(uint32*)data = p.extra_data;
		return i;
	}
	return -1;
}

bool BPropertyInfo::IsFixedSize() const
{
	return false;
}

type_code BPropertyInfo::TypeCode() const
{
	return B_PROPERTY_INFO_TYPE;
}

ssize_t BPropertyInfo::FlattenedSize() const
{
	Writer sizer(NULL, 0);
	return (ssize_t)write_info(sizer, fPropInfo, fPropCount, fValueInfo, fValueCount);
}

status_t BPropertyInfo::Flatten(void* buffer, ssize_t size) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	ssize_t needed = FlattenedSize();
	if (size < needed)
		return B_NO_MEMORY;
	Writer out((char*)buffer, (size_t)size);
	write_info(out, fPropInfo, fPropCount, fValueInfo, fValueCount);
	return B_OK;
}

bool BPropertyInfo::AllowsTypeCode(type_code code) const
{
	return code == B_PROPERTY_INFO_TYPE;
}

status_t BPropertyInfo::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (code != B_PROPERTY_INFO_TYPE)
		return B_BAD_TYPE;
	if (buffer == NULL || size < 9)
		return B_BAD_VALUE;
	uint8 bigEndian = *(const uint8*)buffer;
	if (bigEndian > 1)
		return B_BAD_DATA;
	_FreeInfo();
	fFreeOnDelete = true;

	Reader in(buffer, (size_t)size, bigEndian != kHostIsBigEndian);
	uint32 propCount;
	uint32 flags;
	// Every entry takes at least ten bytes: the count cannot exceed that.
	if (!in.Skip(1) || !in.Int(&propCount) || !in.Int(&flags) || propCount > (uint32)size / 10)
		return B_BAD_DATA;
	fPropInfo = new property_info[propCount + 1]();
	fPropCount = (int32)propCount;
	for (int32 i = 0; i < fPropCount; i++) {
		property_info& p = fPropInfo[i];
		char* text;
		if (!in.String(&text))
			goto bad;
		p.name = text;
		if (!in.String(&text))
			goto bad;
		p.usage = text;
		if (!in.Int(&p.extra_data) || !in.List(p.commands, kMaxCount) ||
		    !in.List(p.specifiers, kMaxCount))
			goto bad;
	}
	for (int32 i = 0; (flags & kHasProperties) != 0 && i < fPropCount; i++) {
		property_info& p = fPropInfo[i];
		if (!in.List(p.types, kMaxCount))
			goto bad;
		for (int32 c = 0;; c++) {
			if (in.AtEnd())
				break;
			if (c >= 3)
				goto bad;
			for (int32 k = 0;; k++) {
				if (in.AtEnd())
					break;
				char* pairName;
				if (k >= 5 || !in.String(&pairName))
					goto bad;
				p.ctypes[c].pairs[k].name = pairName;
				if (!in.Int(&p.ctypes[c].pairs[k].type))
					goto bad;
			}
			if (!in.Skip(4))
				goto bad;
		}
		if (!in.Skip(4))
			goto bad;
	}
	if ((flags & kHasValues) != 0) {
		uint32 valueCount;
		if (!in.Int(&valueCount) || valueCount > in.Left() / 12)
			goto bad;
		fValueInfo = new value_info[valueCount + 1]();
		fValueCount = (int32)valueCount;
		for (int32 i = 0; i < fValueCount; i++) {
			value_info& v = fValueInfo[i];
			char* text;
			uint16 kind;
			if (!in.Short(&kind) || !in.Int(&v.value))
				goto bad;
			v.kind = (value_kind)kind;
			if (!in.String(&text))
				goto bad;
			v.name = text;
			if (!in.String(&text))
				goto bad;
			v.usage = text;
			if (!in.Int(&v.extra_data))
				goto bad;
		}
	}
	return B_OK;

bad:
	_FreeInfo();
	return B_BAD_DATA;
}

// Without a table these hand out an empty one, still ending in its NULL
// entry, so that walking to the terminator is always safe.
const property_info* BPropertyInfo::Properties() const
{
	static const property_info kNoProperties[1] = {};
	return fPropInfo != NULL ? fPropInfo : kNoProperties;
}

const value_info* BPropertyInfo::Values() const
{
	static const value_info kNoValues[1] = {};
	return fValueInfo != NULL ? fValueInfo : kNoValues;
}

int32 BPropertyInfo::CountProperties() const
{
	return fPropCount;
}

int32 BPropertyInfo::CountValues() const
{
	return fValueCount;
}

void BPropertyInfo::PrintToStream() const
{
	printf("      property   commands                       specifiers\n");
	printf("--------------------------------------------------------------------------------\n");
	for (int32 i = 0; i < fPropCount; i++) {
		const property_info& p = fPropInfo[i];
		std::string commands;
		for (int j = 0; j < 10 && p.commands[j] != 0; j++)
			commands += BPrivate::type_code_text(p.commands[j]) + " ";
		std::string specifiers;
		for (int j = 0; j < 10 && p.specifiers[j] != 0; j++)
			specifiers += std::to_string(p.specifiers[j]) + " ";
		printf("%14s   %-30s %s\n", p.name != NULL ? p.name : "", commands.c_str(),
		       specifiers.c_str());
		if (p.usage != NULL && p.usage[0] != '\0')
			printf("                 Usage: %s\n", p.usage);
	}
}

namespace BPrivate {

status_t add_suite(BMessage* data, const char* suite, property_info* properties)
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = data->AddString("suites", suite);
	if (status != B_OK)
		return status;
	BPropertyInfo info(properties);
	ssize_t size = info.FlattenedSize();
	if (size <= 0)
		return B_OK;
	std::vector<char> buffer(size);
	status = info.Flatten(buffer.data(), size);
	if (status != B_OK)
		return status;
	return data->AddData("messages", B_PROPERTY_INFO_TYPE, buffer.data(), size, false);
}

void make_not_understood(BMessage* reply, status_t error, const char* text)
{
	reply->MakeEmpty();
	reply->what = B_MESSAGE_NOT_UNDERSTOOD;
	reply->AddInt32("error", error);
	reply->AddString("message", text != NULL ? text : "");
}

void reply_not_understood(BMessage* request, status_t error, const char* text)
{
	BMessage reply;
	make_not_understood(&reply, error, text);
	request->SendReply(&reply);
}

} // namespace BPrivate
