#ifndef _MIME_TYPE_H
#define _MIME_TYPE_H

#include <Entry.h>
#include <File.h>
#include <Messenger.h>
#include <Mime.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BBitmap;
class BMessage;
class BString;
struct entry_ref;

// What a B_META_MIME_CHANGED notice's "be:which" says changed.
enum {
	B_ICON_CHANGED = 0x00000001,
	B_PREFERRED_APP_CHANGED = 0x00000002,
	B_ATTR_INFO_CHANGED = 0x00000004,
	B_FILE_EXTENSIONS_CHANGED = 0x00000008,
	B_SHORT_DESCRIPTION_CHANGED = 0x00000010,
	B_LONG_DESCRIPTION_CHANGED = 0x00000020,
	B_ICON_FOR_TYPE_CHANGED = 0x00000040,
	B_APP_HINT_CHANGED = 0x00000080,
	B_MIME_TYPE_CREATED = 0x00000100,
	B_MIME_TYPE_DELETED = 0x00000200,
	B_SNIFFER_RULE_CHANGED = 0x00000400,
	B_SUPPORTED_TYPES_CHANGED = 0x00000800,
	B_EVERYTHING_CHANGED = (int)0xFFFFFFFF
};

// The MIME type supertype applications belong to
extern const char* B_APP_MIME_TYPE;
extern const char* B_PEF_APP_MIME_TYPE;
extern const char* B_PE_APP_MIME_TYPE;
extern const char* B_ELF_APP_MIME_TYPE;
extern const char* B_RESOURCE_MIME_TYPE;
extern const char* B_FILE_MIME_TYPE;

// A MIME type and its entry in the MIME database.
class BMimeType {
public:
	BMimeType();
	BMimeType(const char* mimeType);
	virtual ~BMimeType();

	status_t SetTo(const char* mimeType);
	// The older name of SetTo().
	status_t SetType(const char* mimeType);
	void Unset();
	status_t InitCheck() const;

	const char* Type() const;
	bool IsValid() const;
	bool IsSupertypeOnly() const;
	status_t GetSupertype(BMimeType* superType) const;
	bool Contains(const BMimeType* type) const;

	bool operator==(const BMimeType& type) const;
	bool operator==(const char* type) const;

	// The database
	bool IsInstalled() const;
	status_t Install();
	status_t Delete();

	status_t GetIcon(BBitmap* icon, icon_size size) const;
	status_t SetIcon(const BBitmap* icon, icon_size size);
	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);
	status_t GetShortDescription(char* description) const;
	status_t SetShortDescription(const char* description);
	status_t GetLongDescription(char* description) const;
	status_t SetLongDescription(const char* description);

	// Where the application of this signature lives (its file).
	status_t GetAppHint(entry_ref* ref) const;
	status_t SetAppHint(const entry_ref* ref);

	// An application's icon for one of the types it handles
	status_t GetIconForType(const char* type, BBitmap* icon, icon_size which) const;
	status_t SetIconForType(const char* type, const BBitmap* icon, icon_size which);

	// The attributes files of the type carry ("attr:name", "attr:type"...),
	// and its file name extensions ("extensions"); each answer also holds
	// the type in "type".
	status_t GetAttrInfo(BMessage* info) const;
	status_t SetAttrInfo(const BMessage* info);
	status_t GetFileExtensions(BMessage* extensions) const;
	status_t SetFileExtensions(const BMessage* extensions);

	// For an application's signature: the types it handles ("types").
	status_t GetSupportedTypes(BMessage* types);
	status_t SetSupportedTypes(const BMessage* types, bool fullSync = true);
	// The signatures of the applications that handle this type
	// ("applications"): first those that name it ("be:sub" of them), then
	// those that name its supertype ("be:super").
	status_t GetSupportingApps(BMessage* signatures) const;

	// The rule content is recognised by (see CheckSnifferRule()).
	status_t GetSnifferRule(BString* result) const;
	status_t SetSnifferRule(const char* rule);

	static bool IsValid(const char* mimeType);

	static status_t GetInstalledSupertypes(BMessage* supertypes);
	static status_t GetInstalledTypes(BMessage* types);
	static status_t GetInstalledTypes(const char* supertype, BMessage* subtypes);
	// Applications that handle any type (those that name
	// application/octet-stream).
	static status_t GetWildcardApps(BMessage* wildcardApps);

	// A rule: a priority from 0 to 1, then one or more pattern lists that
	// must all match, each "(" patterns ")" with an optional byte range
	// before it ("[4]" or "[0:32]"), patterns separated by "|", each a
	// quoted string, a 0x hex string or a bare word, optionally "& mask" of
	// the same length; "-i" first in a list compares letters in any case.
	// B_BAD_MIME_SNIFFER_RULE with a line about the fault when it is not one.
	static status_t CheckSnifferRule(const char* rule, BString* parseError);
	// The type of a file (from its contents, then its name), of bytes, or
	// of a file name; application/octet-stream when nothing says more.
	static status_t GuessMimeType(const entry_ref* file, BMimeType* type);
	static status_t GuessMimeType(const void* buffer, int32 length, BMimeType* type);
	static status_t GuessMimeType(const char* filename, BMimeType* type);

	// target gets a B_META_MIME_CHANGED notice for every change to the
	// database ("be:type", "be:which", and "be:extra_type" or
	// "be:large_icon" where they apply), from any application of the user.
	static status_t StartWatching(BMessenger target);
	static status_t StopWatching(BMessenger target);

private:
	BMimeType(const BMimeType&);
	BMimeType& operator=(const BMimeType&);

	char* fType;
	status_t fCStatus;
};

#endif // _MIME_TYPE_H
