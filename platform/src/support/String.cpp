#include <String.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

namespace {

int32 clamped_length(const char* string, int32 maxLength)
{
	if (string == NULL || maxLength <= 0)
		return 0;
	const void* end = memchr(string, 0, (size_t)maxLength);
	return end != NULL ? (int32)((const char*)end - string) : maxLength;
}

int32 safe_strlen(const char* string)
{
	if (string == NULL)
		return 0;
	size_t length = strlen(string);
	return length > (size_t)INT32_MAX - 1 ? INT32_MAX - 1 : (int32)length;
}

int compare_bytes(const char* a, int32 aLength, const char* b, int32 bLength, bool ignoreCase)
{
	int32 n = min_c(aLength, bLength);
	for (int32 i = 0; i < n; i++) {
		int ca = (unsigned char)a[i];
		int cb = (unsigned char)b[i];
		if (ignoreCase) {
			ca = tolower(ca);
			cb = tolower(cb);
		}
		if (ca != cb)
			return ca < cb ? -1 : 1;
	}
	if (aLength == bLength)
		return 0;
	return aLength < bLength ? -1 : 1;
}

} // namespace

BString::BString() : fPrivateData(NULL), fLength(0), fCapacity(0) {}

BString::BString(const char* string) : fPrivateData(NULL), fLength(0), fCapacity(0)
{
	SetTo(string);
}

BString::BString(const BString& string) : fPrivateData(NULL), fLength(0), fCapacity(0)
{
	SetTo(string);
}

BString::BString(const char* string, int32 maxLength) : fPrivateData(NULL), fLength(0), fCapacity(0)
{
	SetTo(string, maxLength);
}

BString::~BString()
{
	free(fPrivateData);
}

bool BString::_Reserve(int32 length)
{
	if (length < 0 || length >= INT32_MAX)
		return false;
	if (length < fCapacity && fPrivateData != NULL)
		return true;
	int32 capacity = length + 1;
	if (fCapacity > 0 && fCapacity <= INT32_MAX / 2 && capacity < fCapacity * 2)
		capacity = fCapacity * 2;
	char* data = (char*)realloc(fPrivateData, (size_t)capacity);
	if (data == NULL)
		return false;
	fPrivateData = data;
	fCapacity = capacity;
	return true;
}

bool BString::_Splice(int32 offset, int32 length, const char* insert, int32 insertLength)
{
	if (offset < 0 || offset > fLength || length < 0 || insertLength < 0)
		return false;
	if (length > fLength - offset)
		length = fLength - offset;
	if (insertLength > INT32_MAX - 1 - (fLength - length))
		return false;
	int32 newLength = fLength - length + insertLength;

	// insert may point into our own buffer: keep a copy while we move things.
	char* copy = NULL;
	if (insert != NULL && fPrivateData != NULL && insert >= fPrivateData &&
	    insert < fPrivateData + fCapacity) {
		copy = (char*)malloc((size_t)insertLength + 1);
		if (copy == NULL)
			return false;
		memcpy(copy, insert, (size_t)insertLength);
		insert = copy;
	}
	if (!_Reserve(newLength)) {
		free(copy);
		return false;
	}
	memmove(fPrivateData + offset + insertLength, fPrivateData + offset + length,
	        (size_t)(fLength - offset - length));
	// A NULL insert only makes room: the caller fills it (Insert(char, ...)).
	if (insertLength > 0 && insert != NULL)
		memcpy(fPrivateData + offset, insert, (size_t)insertLength);
	fLength = newLength;
	fPrivateData[fLength] = '\0';
	free(copy);
	return true;
}

int32 BString::CountChars() const
{
	// UTF-8: count the bytes that start a character.
	int32 count = 0;
	for (int32 i = 0; i < fLength; i++) {
		if (((unsigned char)fPrivateData[i] & 0xC0) != 0x80)
			count++;
	}
	return count;
}

BString& BString::operator=(const BString& string)
{
	return SetTo(string);
}

BString& BString::operator=(const char* string)
{
	return SetTo(string);
}

BString& BString::operator=(char c)
{
	return SetTo(c, 1);
}

BString& BString::SetTo(const char* string)
{
	return SetTo(string, safe_strlen(string));
}

BString& BString::SetTo(const char* string, int32 maxLength)
{
	int32 length = clamped_length(string, maxLength);
	if (!_Splice(0, fLength, string, length))
		Truncate(0, false);
	return *this;
}

BString& BString::SetTo(const BString& string)
{
	if (&string == this)
		return *this;
	return SetTo(string.String(), string.Length());
}

BString& BString::SetTo(const BString& string, int32 maxLength)
{
	if (&string == this)
		return Truncate(maxLength);
	return SetTo(string.String(), min_c(maxLength, string.Length()));
}

BString& BString::SetTo(char c, int32 count)
{
	Truncate(0);
	return Append(c, count);
}

BString& BString::Adopt(BString& from)
{
	if (&from == this)
		return *this;
	free(fPrivateData);
	fPrivateData = from.fPrivateData;
	fLength = from.fLength;
	fCapacity = from.fCapacity;
	from.fPrivateData = NULL;
	from.fLength = 0;
	from.fCapacity = 0;
	return *this;
}

BString& BString::Adopt(BString& from, int32 length)
{
	Adopt(from);
	return Truncate(length);
}

BString& BString::CopyInto(BString& into, int32 fromOffset, int32 length) const
{
	if (fromOffset < 0 || fromOffset > fLength || length < 0) {
		if (&into != this)
			into.Truncate(0);
		return into;
	}
	length = min_c(length, fLength - fromOffset);
	if (&into == this) {
		into.Remove(fromOffset + length, fLength);
		into.Remove(0, fromOffset);
		return into;
	}
	return into.SetTo(String() + fromOffset, length);
}

void BString::CopyInto(char* into, int32 fromOffset, int32 length) const
{
	if (into == NULL || fromOffset < 0 || fromOffset > fLength || length < 0)
		return;
	length = min_c(length, fLength - fromOffset);
	memcpy(into, String() + fromOffset, (size_t)length);
}

BString& BString::MoveInto(BString& into, int32 from, int32 length)
{
	if (&into == this)
		return CopyInto(into, from, length);
	CopyInto(into, from, length);
	Remove(from, length);
	return into;
}

void BString::MoveInto(char* into, int32 from, int32 length)
{
	if (into == NULL)
		return;
	CopyInto(into, from, length);
	Remove(from, length);
}

BString& BString::operator+=(const BString& string)
{
	return Append(string);
}

BString& BString::operator+=(const char* string)
{
	return Append(string);
}

BString& BString::operator+=(char c)
{
	return Append(c, 1);
}

BString& BString::Append(const BString& string)
{
	return Append(string.String(), string.Length());
}

BString& BString::Append(const char* string)
{
	return Append(string, safe_strlen(string));
}

BString& BString::Append(const BString& string, int32 length)
{
	return Append(string.String(), min_c(length, string.Length()));
}

BString& BString::Append(const char* string, int32 length)
{
	_Splice(fLength, 0, string, clamped_length(string, length));
	return *this;
}

BString& BString::Append(char c, int32 count)
{
	return Insert(c, count, fLength);
}

BString& BString::Prepend(const char* string)
{
	return Insert(string, 0);
}

BString& BString::Prepend(const BString& string)
{
	return Insert(string, 0);
}

BString& BString::Prepend(const char* string, int32 length)
{
	return Insert(string, length, 0);
}

BString& BString::Prepend(const BString& string, int32 length)
{
	return Insert(string, length, 0);
}

BString& BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}

BString& BString::Insert(const char* string, int32 position)
{
	return Insert(string, safe_strlen(string), position);
}

BString& BString::Insert(const char* string, int32 length, int32 position)
{
	if (string == NULL || position > fLength)
		return *this;
	int32 insertLength = clamped_length(string, length);
	// A position before the start drops the part of the text that would lie
	// there.
	if (position < 0) {
		int32 skip = min_c(-(int64)position, (int64)insertLength);
		string += skip;
		insertLength -= skip;
		position = 0;
	}
	_Splice(position, 0, string, insertLength);
	return *this;
}

BString& BString::Insert(const char* string, int32 fromOffset, int32 length, int32 position)
{
	// The offset must lie inside the string: nothing is read before or after it.
	if (string == NULL || fromOffset < 0 || fromOffset > clamped_length(string, fromOffset))
		return *this;
	return Insert(string + fromOffset, length, position);
}

BString& BString::Insert(const BString& string, int32 position)
{
	return Insert(string, string.Length(), position);
}

BString& BString::Insert(const BString& string, int32 length, int32 position)
{
	if (&string == this)
		return *this;
	return Insert(string.String(), min_c(length, string.Length()), position);
}

BString& BString::Insert(const BString& string, int32 fromOffset, int32 length, int32 position)
{
	if (&string == this || fromOffset < 0 || fromOffset > string.Length())
		return *this;
	return Insert(string.String() + fromOffset, min_c(length, string.Length() - fromOffset),
	              position);
}

BString& BString::Insert(char c, int32 count, int32 position)
{
	if (position < 0) {
		count = (int32)max_c((int64)count + position, (int64)0);
		position = 0;
	}
	if (count <= 0 || position > fLength)
		return *this;
	if (_Splice(position, 0, NULL, count))
		memset(fPrivateData + position, c, (size_t)count);
	return *this;
}

BString& BString::Truncate(int32 newLength, bool lazy)
{
	if (newLength < 0)
		newLength = 0;
	if (newLength < fLength) {
		fLength = newLength;
		fPrivateData[fLength] = '\0';
	}
	if (!lazy && fLength == 0) {
		free(fPrivateData);
		fPrivateData = NULL;
		fCapacity = 0;
	}
	return *this;
}

BString& BString::Remove(int32 from, int32 length)
{
	// A start before the string's start is taken as its start; the length
	// stays as given.
	if (from < 0)
		from = 0;
	if (length > 0 && from < fLength)
		_Splice(from, length, NULL, 0);
	return *this;
}

BString& BString::RemoveFirst(const BString& string)
{
	return RemoveFirst(string.String());
}

BString& BString::RemoveFirst(const char* string)
{
	int32 length = safe_strlen(string);
	int32 at = length > 0 ? _Find(string, length, 0, false) : B_ERROR;
	if (at >= 0)
		Remove(at, length);
	return *this;
}

BString& BString::RemoveLast(const BString& string)
{
	return RemoveLast(string.String());
}

BString& BString::RemoveLast(const char* string)
{
	int32 length = safe_strlen(string);
	int32 at = length > 0 ? _FindLast(string, length, fLength, false) : B_ERROR;
	if (at >= 0)
		Remove(at, length);
	return *this;
}

BString& BString::RemoveAll(const BString& string)
{
	return RemoveAll(string.String());
}

BString& BString::RemoveAll(const char* string)
{
	return ReplaceAll(string, "");
}

BString& BString::RemoveSet(const char* setOfCharsToRemove)
{
	if (setOfCharsToRemove == NULL || fLength == 0)
		return *this;
	int32 out = 0;
	for (int32 i = 0; i < fLength; i++) {
		if (strchr(setOfCharsToRemove, fPrivateData[i]) == NULL || fPrivateData[i] == '\0')
			fPrivateData[out++] = fPrivateData[i];
	}
	fLength = out;
	fPrivateData[fLength] = '\0';
	return *this;
}

bool BString::operator==(const BString& string) const
{
	return fLength == string.fLength && memcmp(String(), string.String(), (size_t)fLength) == 0;
}

int BString::Compare(const BString& string) const
{
	return compare_bytes(String(), fLength, string.String(), string.Length(), false);
}

int BString::Compare(const char* string) const
{
	return compare_bytes(String(), fLength, string != NULL ? string : "", safe_strlen(string),
	                     false);
}

int BString::Compare(const BString& string, int32 length) const
{
	return compare_bytes(String(), min_c(fLength, length), string.String(),
	                     min_c(string.Length(), length), false);
}

int BString::Compare(const char* string, int32 length) const
{
	return compare_bytes(String(), min_c(fLength, length), string != NULL ? string : "",
	                     clamped_length(string, length), false);
}

int BString::ICompare(const BString& string) const
{
	return compare_bytes(String(), fLength, string.String(), string.Length(), true);
}

int BString::ICompare(const char* string) const
{
	return compare_bytes(String(), fLength, string != NULL ? string : "", safe_strlen(string),
	                     true);
}

int BString::ICompare(const BString& string, int32 length) const
{
	return compare_bytes(String(), min_c(fLength, length), string.String(),
	                     min_c(string.Length(), length), true);
}

int BString::ICompare(const char* string, int32 length) const
{
	return compare_bytes(String(), min_c(fLength, length), string != NULL ? string : "",
	                     clamped_length(string, length), true);
}

int32 BString::_Find(const char* string, int32 length, int32 fromOffset, bool ignoreCase) const
{
	if (string == NULL || fromOffset < 0 || fromOffset > fLength)
		return B_ERROR;
	if (length == 0)
		return fromOffset;
	for (int32 i = fromOffset; i + length <= fLength; i++) {
		if (compare_bytes(fPrivateData + i, length, string, length, ignoreCase) == 0)
			return i;
	}
	return B_ERROR;
}

int32 BString::_FindLast(const char* string, int32 length, int32 beforeOffset,
                         bool ignoreCase) const
{
	if (string == NULL || beforeOffset < 0)
		return B_ERROR;
	if (beforeOffset > fLength)
		beforeOffset = fLength;
	if (length == 0)
		return beforeOffset;
	// A match must end at or before beforeOffset.
	for (int32 i = beforeOffset - length; i >= 0; i--) {
		if (compare_bytes(fPrivateData + i, length, string, length, ignoreCase) == 0)
			return i;
	}
	return B_ERROR;
}

int32 BString::FindFirst(const BString& string) const
{
	return _Find(string.String(), string.Length(), 0, false);
}

int32 BString::FindFirst(const char* string) const
{
	return _Find(string, safe_strlen(string), 0, false);
}

int32 BString::FindFirst(const BString& string, int32 fromOffset) const
{
	return _Find(string.String(), string.Length(), fromOffset, false);
}

int32 BString::FindFirst(const char* string, int32 fromOffset) const
{
	return _Find(string, safe_strlen(string), fromOffset, false);
}

int32 BString::FindFirst(char c) const
{
	return FindFirst(c, 0);
}

int32 BString::FindFirst(char c, int32 fromOffset) const
{
	return _Find(&c, 1, fromOffset, false);
}

int32 BString::FindLast(const BString& string) const
{
	return _FindLast(string.String(), string.Length(), fLength, false);
}

int32 BString::FindLast(const char* string) const
{
	return _FindLast(string, safe_strlen(string), fLength, false);
}

int32 BString::FindLast(const BString& string, int32 beforeOffset) const
{
	return _FindLast(string.String(), string.Length(), beforeOffset, false);
}

int32 BString::FindLast(const char* string, int32 beforeOffset) const
{
	return _FindLast(string, safe_strlen(string), beforeOffset, false);
}

int32 BString::FindLast(char c) const
{
	return _FindLast(&c, 1, fLength, false);
}

int32 BString::FindLast(char c, int32 beforeOffset) const
{
	// The character at beforeOffset itself counts.
	if (beforeOffset < 0)
		return B_ERROR;
	return _FindLast(&c, 1, min_c(beforeOffset, fLength - 1) + 1, false);
}

int32 BString::IFindFirst(const BString& string) const
{
	return _Find(string.String(), string.Length(), 0, true);
}

int32 BString::IFindFirst(const char* string) const
{
	return _Find(string, safe_strlen(string), 0, true);
}

int32 BString::IFindFirst(const BString& string, int32 fromOffset) const
{
	return _Find(string.String(), string.Length(), fromOffset, true);
}

int32 BString::IFindFirst(const char* string, int32 fromOffset) const
{
	return _Find(string, safe_strlen(string), fromOffset, true);
}

int32 BString::IFindLast(const BString& string) const
{
	return _FindLast(string.String(), string.Length(), fLength, true);
}

int32 BString::IFindLast(const char* string) const
{
	return _FindLast(string, safe_strlen(string), fLength, true);
}

int32 BString::IFindLast(const BString& string, int32 beforeOffset) const
{
	return _FindLast(string.String(), string.Length(), beforeOffset, true);
}

int32 BString::IFindLast(const char* string, int32 beforeOffset) const
{
	return _FindLast(string, safe_strlen(string), beforeOffset, true);
}

BString& BString::ReplaceFirst(char replaceThis, char withThis)
{
	return _ReplaceChars(replaceThis, withThis, 1, 0, false);
}

BString& BString::ReplaceLast(char replaceThis, char withThis)
{
	int32 at = _FindLast(&replaceThis, 1, fLength, false);
	if (at >= 0)
		fPrivateData[at] = withThis;
	return *this;
}

BString& BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return _ReplaceChars(replaceThis, withThis, INT32_MAX, fromOffset, false);
}

BString& BString::Replace(char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset)
{
	return _ReplaceChars(replaceThis, withThis, maxReplaceCount, fromOffset, false);
}

BString& BString::_ReplaceChars(char replaceThis, char withThis, int32 maxCount, int32 fromOffset,
                                bool ignoreCase)
{
	if (fromOffset < 0)
		return *this;
	for (int32 i = fromOffset; i < fLength && maxCount > 0; i++) {
		if (compare_bytes(fPrivateData + i, 1, &replaceThis, 1, ignoreCase) == 0) {
			fPrivateData[i] = withThis;
			maxCount--;
		}
	}
	return *this;
}

BString& BString::_ReplaceStrings(const char* replaceThis, const char* withThis, int32 maxCount,
                                  int32 fromOffset, bool ignoreCase)
{
	int32 length = safe_strlen(replaceThis);
	if (length == 0 || fromOffset < 0 || fromOffset > fLength)
		return *this;
	int32 withLength = safe_strlen(withThis);
	int32 at = fromOffset;
	while (maxCount > 0) {
		at = _Find(replaceThis, length, at, ignoreCase);
		if (at < 0)
			break;
		if (!_Splice(at, length, withThis != NULL ? withThis : "", withLength))
			break;
		at += withLength;
		maxCount--;
	}
	return *this;
}

BString& BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	return _ReplaceStrings(replaceThis, withThis, 1, 0, false);
}

BString& BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	return _ReplaceLast(replaceThis, withThis, false);
}

BString& BString::_ReplaceLast(const char* replaceThis, const char* withThis, bool ignoreCase)
{
	int32 length = safe_strlen(replaceThis);
	int32 at = length > 0 ? _FindLast(replaceThis, length, fLength, ignoreCase) : B_ERROR;
	if (at >= 0)
		_Splice(at, length, withThis != NULL ? withThis : "", safe_strlen(withThis));
	return *this;
}

BString& BString::ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	return _ReplaceStrings(replaceThis, withThis, INT32_MAX, fromOffset, false);
}

BString& BString::Replace(const char* replaceThis, const char* withThis, int32 maxReplaceCount,
                          int32 fromOffset)
{
	return _ReplaceStrings(replaceThis, withThis, maxReplaceCount, fromOffset, false);
}

BString& BString::IReplaceFirst(char replaceThis, char withThis)
{
	return _ReplaceChars(replaceThis, withThis, 1, 0, true);
}

BString& BString::IReplaceLast(char replaceThis, char withThis)
{
	int32 at = _FindLast(&replaceThis, 1, fLength, true);
	if (at >= 0)
		fPrivateData[at] = withThis;
	return *this;
}

BString& BString::IReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return _ReplaceChars(replaceThis, withThis, INT32_MAX, fromOffset, true);
}

BString& BString::IReplace(char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset)
{
	return _ReplaceChars(replaceThis, withThis, maxReplaceCount, fromOffset, true);
}

BString& BString::IReplaceFirst(const char* replaceThis, const char* withThis)
{
	return _ReplaceStrings(replaceThis, withThis, 1, 0, true);
}

BString& BString::IReplaceLast(const char* replaceThis, const char* withThis)
{
	return _ReplaceLast(replaceThis, withThis, true);
}

BString& BString::IReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	return _ReplaceStrings(replaceThis, withThis, INT32_MAX, fromOffset, true);
}

BString& BString::IReplace(const char* replaceThis, const char* withThis, int32 maxReplaceCount,
                           int32 fromOffset)
{
	return _ReplaceStrings(replaceThis, withThis, maxReplaceCount, fromOffset, true);
}

BString& BString::ReplaceSet(const char* setOfChars, char with)
{
	if (setOfChars == NULL)
		return *this;
	for (int32 i = 0; i < fLength; i++) {
		if (fPrivateData[i] != '\0' && strchr(setOfChars, fPrivateData[i]) != NULL)
			fPrivateData[i] = with;
	}
	return *this;
}

BString& BString::ReplaceSet(const char* setOfChars, const char* with)
{
	if (setOfChars == NULL)
		return *this;
	int32 withLength = safe_strlen(with);
	for (int32 i = 0; i < fLength;) {
		if (fPrivateData[i] != '\0' && strchr(setOfChars, fPrivateData[i]) != NULL) {
			if (!_Splice(i, 1, with != NULL ? with : "", withLength))
				break;
			i += withLength;
		} else
			i++;
	}
	return *this;
}

char& BString::operator[](int32 index)
{
	// An empty string still has its NUL to hand out.
	if (fPrivateData == NULL) {
		if (!_Reserve(0)) {
			static char sNul;
			sNul = '\0';
			return sNul;
		}
		fPrivateData[0] = '\0';
	}
	return fPrivateData[index];
}

char BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= fLength)
		return 0;
	return fPrivateData[index];
}

char* BString::LockBuffer(int32 maxLength)
{
	if (maxLength < fLength)
		maxLength = fLength;
	// One byte of room beyond maxLength, and every byte past the text zeroed,
	// so that text written right up to maxLength still ends in a NUL.
	if (maxLength >= INT32_MAX - 1 || !_Reserve(maxLength + 1))
		return NULL;
	memset(fPrivateData + fLength, 0, (size_t)(fCapacity - fLength));
	return fPrivateData;
}

BString& BString::UnlockBuffer(int32 length)
{
	if (fPrivateData == NULL)
		return *this;
	if (length < 0)
		length = clamped_length(fPrivateData, fCapacity);
	if (length >= fCapacity)
		length = fCapacity - 1;
	fLength = length;
	fPrivateData[fLength] = '\0';
	return *this;
}

BString& BString::ToLower()
{
	for (int32 i = 0; i < fLength; i++)
		fPrivateData[i] = (char)tolower((unsigned char)fPrivateData[i]);
	return *this;
}

BString& BString::ToUpper()
{
	for (int32 i = 0; i < fLength; i++)
		fPrivateData[i] = (char)toupper((unsigned char)fPrivateData[i]);
	return *this;
}

BString& BString::Capitalize()
{
	ToLower();
	if (fLength > 0)
		fPrivateData[0] = (char)toupper((unsigned char)fPrivateData[0]);
	return *this;
}

BString& BString::CapitalizeEachWord()
{
	bool startOfWord = true;
	for (int32 i = 0; i < fLength; i++) {
		unsigned char c = (unsigned char)fPrivateData[i];
		if (isalpha(c)) {
			fPrivateData[i] = (char)(startOfWord ? toupper(c) : tolower(c));
			startOfWord = false;
		} else
			startOfWord = true;
	}
	return *this;
}

BString& BString::CharacterEscape(const char* original, const char* setOfCharsToEscape,
                                  char escapeWith)
{
	BString source(original);
	SetTo(source);
	return CharacterEscape(setOfCharsToEscape, escapeWith);
}

BString& BString::CharacterEscape(const char* setOfCharsToEscape, char escapeWith)
{
	if (setOfCharsToEscape == NULL)
		return *this;
	for (int32 i = 0; i < fLength; i++) {
		if (fPrivateData[i] != '\0' && strchr(setOfCharsToEscape, fPrivateData[i]) != NULL) {
			if (!_Splice(i, 0, &escapeWith, 1))
				break;
			i++;
		}
	}
	return *this;
}

BString& BString::CharacterDeescape(const char* original, char escapeChar)
{
	BString source(original);
	SetTo(source);
	return CharacterDeescape(escapeChar);
}

BString& BString::CharacterDeescape(char escapeChar)
{
	// Every escape character goes, an escaped one included.
	int32 out = 0;
	for (int32 i = 0; i < fLength; i++) {
		if (fPrivateData[i] != escapeChar)
			fPrivateData[out++] = fPrivateData[i];
	}
	fLength = out;
	if (fPrivateData != NULL)
		fPrivateData[fLength] = '\0';
	return *this;
}

BString& BString::operator<<(const char* string)
{
	return Append(string);
}

BString& BString::operator<<(const BString& string)
{
	return Append(string);
}

BString& BString::operator<<(char c)
{
	return Append(c, 1);
}

BString& BString::operator<<(int32 value)
{
	char buffer[16];
	snprintf(buffer, sizeof(buffer), "%d", (int)value);
	return Append(buffer);
}

BString& BString::operator<<(uint32 value)
{
	char buffer[16];
	snprintf(buffer, sizeof(buffer), "%u", (unsigned)value);
	return Append(buffer);
}

BString& BString::operator<<(int64 value)
{
	char buffer[24];
	snprintf(buffer, sizeof(buffer), "%lld", (long long)value);
	return Append(buffer);
}

BString& BString::operator<<(uint64 value)
{
	char buffer[24];
	snprintf(buffer, sizeof(buffer), "%llu", (unsigned long long)value);
	return Append(buffer);
}

BString& BString::operator<<(float value)
{
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	return Append(buffer);
}

BString& BString::operator<<(double value)
{
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	return Append(buffer);
}

int Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}

int ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}

int Compare(const BString* a, const BString* b)
{
	return a->Compare(*b);
}

int ICompare(const BString* a, const BString* b)
{
	return a->ICompare(*b);
}
