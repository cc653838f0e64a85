#ifndef _APP_FILE_INFO_H
#define _APP_FILE_INFO_H

#include <NodeInfo.h>
#include <SupportDefs.h>

class BBitmap;
class BFile;
class BMessage;
class BMimeType;
class BResources;

// Where a BAppFileInfo reads and writes an application's records.
enum info_location { B_USE_ATTRIBUTES = 0x1, B_USE_RESOURCES = 0x2, B_USE_BOTH_LOCATIONS = 0x3 };

enum version_kind { B_APP_VERSION_KIND, B_SYSTEM_VERSION_KIND };

// The variety of a version_info.
enum {
	B_APPV_DEVELOPMENT,
	B_APPV_ALPHA,
	B_APPV_BETA,
	B_APPV_GAMMA,
	B_APPV_GOLDEN_MASTER,
	B_APPV_FINAL
};

struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};

// An application file's signature, flags, versions, supported types and
// icons, kept in its resources ("BEOS:APP_SIG", "BEOS:APP_FLAGS", ...) and in
// its attributes of the same names. With both locations (the default) a
// record is read from the attributes first, then the resources, and
// written to both.
class BAppFileInfo : public BNodeInfo {
public:
	BAppFileInfo();
	BAppFileInfo(BFile* file);
	virtual ~BAppFileInfo();

	status_t SetTo(BFile* file);

	virtual status_t GetType(char* type) const;
	virtual status_t SetType(const char* type);

	status_t GetSignature(char* signature) const;
	status_t SetSignature(const char* signature);

	status_t GetAppFlags(uint32* flags) const;
	status_t SetAppFlags(uint32 flags);

	status_t GetSupportedTypes(BMessage* types) const;
	// Also sets them in the MIME database's entry of the signature, when the
	// signature is installed there.
	status_t SetSupportedTypes(const BMessage* types, bool syncAll);
	status_t SetSupportedTypes(const BMessage* types);
	// Our layer's convenience, as later systems have it: one type added to or
	// removed from the list.
	status_t AddSupportedType(const char* type);
	status_t RemoveSupportedType(const char* type);
	// True for a type on the list, a type whose supertype is on it, and any
	// type when "application/octet-stream" is on it.
	bool IsSupportedType(const char* type) const;
	// True only for a type on the list itself.
	bool Supports(BMimeType* type) const;

	virtual status_t GetIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;
	virtual status_t SetIcon(const BBitmap* icon, icon_size which = B_LARGE_ICON);

	status_t GetVersionInfo(version_info* info, version_kind kind) const;
	status_t SetVersionInfo(const version_info* info, version_kind kind);

	status_t GetIconForType(const char* type, BBitmap* icon, icon_size which) const;
	status_t SetIconForType(const char* type, const BBitmap* icon, icon_size which);

	void SetInfoLocation(info_location location);
	bool IsUsingAttributes() const;
	bool IsUsingResources() const;

private:
	BAppFileInfo(const BAppFileInfo&);
	BAppFileInfo& operator=(const BAppFileInfo&);

	status_t _Read(type_code type, int32 id, const char* name, void** data, size_t* length) const;
	status_t _Write(type_code type, int32 id, const char* name, const void* data, size_t length);
	status_t _Remove(type_code type, const char* name);
	status_t _ReadMimeString(int32 id, const char* name, char* text) const;
	status_t _WriteMimeString(int32 id, const char* name, const char* text);

	BResources* fResources;
	info_location fWhere;
};

#endif // _APP_FILE_INFO_H
