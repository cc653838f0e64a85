#ifndef _MIME_DATABASE_H
#define _MIME_DATABASE_H

#include <Message.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

// The MIME database: $BEAPI_SETTINGS_DIR/mime/<supertype>/<subtype>, one
// file per type holding a flattened message whose fields are the type's
// attributes under the platform's names ("META:TYPE", "META:PPATH" the app
// hint, "META:PREF_APP", "META:S:DESC", "META:L:DESC", "META:M:STD_ICON",
// "META:L:STD_ICON", "META:M:<type>" ...). A supertype is its folder; its own
// attributes are in the file "@" inside it, a name no subtype can have.
// Names are stored lower-case: types are case-insensitive. Every write is a
// whole new file renamed into place.
namespace BPrivate {
namespace MimeDatabase {

// Whether type is a valid MIME type: a supertype, optionally "/" and a
// subtype, of printable ASCII without spaces and the MIME separators, shorter
// than B_MIME_TYPE_LENGTH, neither part being "." or "..".
bool is_valid_type(const char* type);

// The file of type's entry (the supertype's "@" file for a supertype).
// B_ENTRY_NOT_FOUND when its folder is not there; B_NOT_ALLOWED when the
// database's folders are refused (not ours, or writable by others).
status_t entry_path(const char* type, std::string* path);

bool is_installed(const char* type);

// Creates the entry (and the supertype's folder). B_FILE_EXISTS when it is
// already there.
status_t install(const char* type);

// Removes the entry; a supertype's folder goes only when empty.
status_t remove(const char* type);

// An entry's attributes from the bytes of its file (empty: no attributes).
// B_BAD_DATA, with entry left empty, when they are damaged.
status_t parse_entry(const void* bytes, size_t size, BMessage* entry);

// The entry's attributes. B_ENTRY_NOT_FOUND when the type is not installed,
// B_BAD_DATA when its file is damaged or is not a regular file (a FIFO, a
// device or a symbolic link in its place is never opened for reading).
status_t read_entry(const char* type, BMessage* entry);

// Replaces one attribute (value NULL removes it), installing the type first
// when needed.
status_t set_attribute(const char* type, const char* name, type_code valueType, const void* value,
                       size_t length);
status_t get_attribute(const char* type, const char* name, type_code valueType,
                       std::vector<uint8>* value);
status_t get_string(const char* type, const char* name, std::string* value);

// The installed supertypes, and the installed subtypes of one (full types,
// "super/sub"), as the database names them (lower-case), sorted.
status_t list_supertypes(std::vector<std::string>* supertypes);
status_t list_subtypes(const char* supertype, std::vector<std::string>* types);

} // namespace MimeDatabase
} // namespace BPrivate

#endif // _MIME_DATABASE_H
