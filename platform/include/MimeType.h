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
struct entry_ref;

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

	static bool IsValid(const char* mimeType);

private:
	BMimeType(const BMimeType&);
	BMimeType& operator=(const BMimeType&);

	char* fType;
	status_t fCStatus;
};

#endif // _MIME_TYPE_H
