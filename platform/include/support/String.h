#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>

#include <string.h>

// A string of bytes ending in a NUL. Lengths and offsets count bytes.
// Offsets out of range are clamped or make the call do nothing, as noted;
// a failed allocation leaves the string empty.
class BString {
public:
	BString();
	BString(const char* string);
	BString(const BString& string);
	BString(const char* string, int32 maxLength);
	~BString();

	// Access
	const char* String() const { return fPrivateData != NULL ? fPrivateData : ""; }
	int32 Length() const { return fLength; }
	int32 CountChars() const;

	// Assignment
	BString& operator=(const BString& string);
	BString& operator=(const char* string);
	BString& operator=(char c);
	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);
	BString& SetTo(const BString& string);
	BString& SetTo(const BString& string, int32 maxLength);
	BString& SetTo(char c, int32 count);
	BString& Adopt(BString& from);
	BString& Adopt(BString& from, int32 length);

	// Substrings
	BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;
	void CopyInto(char* into, int32 fromOffset, int32 length) const;
	BString& MoveInto(BString& into, int32 from, int32 length);
	void MoveInto(char* into, int32 from, int32 length);

	// Appending
	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);
	BString& Append(const BString& string);
	BString& Append(const char* string);
	BString& Append(const BString& string, int32 length);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const char* string);
	BString& Prepend(const BString& string);
	BString& Prepend(const char* string, int32 length);
	BString& Prepend(const BString& string, int32 length);
	BString& Prepend(char c, int32 count);
	BString& Insert(const char* string, int32 position);
	BString& Insert(const char* string, int32 length, int32 position);
	BString& Insert(const char* string, int32 fromOffset, int32 length, int32 position);
	// Inserting a string into itself does nothing.
	BString& Insert(const BString& string, int32 position);
	BString& Insert(const BString& string, int32 length, int32 position);
	BString& Insert(const BString& string, int32 fromOffset, int32 length, int32 position);
	BString& Insert(char c, int32 count, int32 position);

	// Removing
	BString& Truncate(int32 newLength, bool lazy = true);
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const BString& string);
	BString& RemoveFirst(const char* string);
	BString& RemoveLast(const BString& string);
	BString& RemoveLast(const char* string);
	BString& RemoveAll(const BString& string);
	BString& RemoveAll(const char* string);
	BString& RemoveSet(const char* setOfCharsToRemove);

	// Comparison
	bool operator<(const BString& string) const { return Compare(string) < 0; }
	bool operator<=(const BString& string) const { return Compare(string) <= 0; }
	bool operator==(const BString& string) const;
	bool operator>=(const BString& string) const { return Compare(string) >= 0; }
	bool operator>(const BString& string) const { return Compare(string) > 0; }
	bool operator!=(const BString& string) const { return !(*this == string); }
	bool operator<(const char* string) const { return Compare(string) < 0; }
	bool operator<=(const char* string) const { return Compare(string) <= 0; }
	bool operator==(const char* string) const { return Compare(string) == 0; }
	bool operator>=(const char* string) const { return Compare(string) >= 0; }
	bool operator>(const char* string) const { return Compare(string) > 0; }
	bool operator!=(const char* string) const { return Compare(string) != 0; }
	int Compare(const BString& string) const;
	int Compare(const char* string) const;
	int Compare(const BString& string, int32 length) const;
	int Compare(const char* string, int32 length) const;
	int ICompare(const BString& string) const;
	int ICompare(const char* string) const;
	int ICompare(const BString& string, int32 length) const;
	int ICompare(const char* string, int32 length) const;

	// Searching: the offset of the match, or B_ERROR when there is none. With
	// beforeOffset, FindLast of a string only takes a match that ends at or
	// before it; FindLast of a character looks at beforeOffset itself too.
	int32 FindFirst(const BString& string) const;
	int32 FindFirst(const char* string) const;
	int32 FindFirst(const BString& string, int32 fromOffset) const;
	int32 FindFirst(const char* string, int32 fromOffset) const;
	int32 FindFirst(char c) const;
	int32 FindFirst(char c, int32 fromOffset) const;
	int32 FindLast(const BString& string) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(const BString& string, int32 beforeOffset) const;
	int32 FindLast(const char* string, int32 beforeOffset) const;
	int32 FindLast(char c) const;
	int32 FindLast(char c, int32 beforeOffset) const;
	int32 IFindFirst(const BString& string) const;
	int32 IFindFirst(const char* string) const;
	int32 IFindFirst(const BString& string, int32 fromOffset) const;
	int32 IFindFirst(const char* string, int32 fromOffset) const;
	int32 IFindLast(const BString& string) const;
	int32 IFindLast(const char* string) const;
	int32 IFindLast(const BString& string, int32 beforeOffset) const;
	int32 IFindLast(const char* string, int32 beforeOffset) const;

	// Replacing
	BString& ReplaceFirst(char replaceThis, char withThis);
	BString& ReplaceLast(char replaceThis, char withThis);
	BString& ReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& Replace(char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset = 0);
	BString& ReplaceFirst(const char* replaceThis, const char* withThis);
	BString& ReplaceLast(const char* replaceThis, const char* withThis);
	BString& ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset = 0);
	BString& Replace(const char* replaceThis, const char* withThis, int32 maxReplaceCount,
	                 int32 fromOffset = 0);
	BString& IReplaceFirst(char replaceThis, char withThis);
	BString& IReplaceLast(char replaceThis, char withThis);
	BString& IReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& IReplace(char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset = 0);
	BString& IReplaceFirst(const char* replaceThis, const char* withThis);
	BString& IReplaceLast(const char* replaceThis, const char* withThis);
	BString& IReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset = 0);
	BString& IReplace(const char* replaceThis, const char* withThis, int32 maxReplaceCount,
	                  int32 fromOffset = 0);
	BString& ReplaceSet(const char* setOfChars, char with);
	BString& ReplaceSet(const char* setOfChars, const char* with);

	// Characters
	char operator[](int32 index) const { return String()[index]; }
	// Writable access; the index must be inside the string (or at its NUL).
	char& operator[](int32 index);
	char ByteAt(int32 index) const;

	// Direct access to the buffer: LockBuffer makes room for maxLength bytes
	// (and a NUL); UnlockBuffer takes the new length, or strlen() with -1.
	char* LockBuffer(int32 maxLength);
	BString& UnlockBuffer(int32 length = -1);

	// Case
	BString& ToLower();
	BString& ToUpper();
	BString& Capitalize();
	BString& CapitalizeEachWord();

	// Escaping
	BString& CharacterEscape(const char* original, const char* setOfCharsToEscape, char escapeWith);
	BString& CharacterEscape(const char* setOfCharsToEscape, char escapeWith);
	BString& CharacterDeescape(const char* original, char escapeChar);
	BString& CharacterDeescape(char escapeChar);

	// Formatted appending
	BString& operator<<(const char* string);
	BString& operator<<(const BString& string);
	BString& operator<<(char c);
	BString& operator<<(int32 value);
	BString& operator<<(uint32 value);
	BString& operator<<(int64 value);
	BString& operator<<(uint64 value);
	BString& operator<<(float value);
	BString& operator<<(double value);

private:
	// Replaces length bytes at offset with insertLength bytes of insert.
	bool _Splice(int32 offset, int32 length, const char* insert, int32 insertLength);
	bool _Reserve(int32 length);
	int32 _Find(const char* string, int32 length, int32 fromOffset, bool ignoreCase) const;
	int32 _FindLast(const char* string, int32 length, int32 beforeOffset, bool ignoreCase) const;
	BString& _ReplaceStrings(const char* replaceThis, const char* withThis, int32 maxCount,
	                         int32 fromOffset, bool ignoreCase);
	BString& _ReplaceChars(char replaceThis, char withThis, int32 maxCount, int32 fromOffset,
	                       bool ignoreCase);
	BString& _ReplaceLast(const char* replaceThis, const char* withThis, bool ignoreCase);

	char* fPrivateData;
	int32 fLength;
	int32 fCapacity;
};

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);
int Compare(const BString* a, const BString* b);
int ICompare(const BString* a, const BString* b);

inline bool operator<(const char* a, const BString& b)
{
	return b > a;
}
inline bool operator<=(const char* a, const BString& b)
{
	return b >= a;
}
inline bool operator==(const char* a, const BString& b)
{
	return b == a;
}
inline bool operator>(const char* a, const BString& b)
{
	return b < a;
}
inline bool operator>=(const char* a, const BString& b)
{
	return b <= a;
}
inline bool operator!=(const char* a, const BString& b)
{
	return b != a;
}

#endif // _B_STRING_H
