#ifndef _ICON_DATA_H
#define _ICON_DATA_H

#include <Mime.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

class BBitmap;
class BNode;

namespace BPrivate {

// B_OK when icon is a bitmap the icon fits: B_CMAP8 with bounds
// (0, 0, 15, 15) for B_MINI_ICON, (0, 0, 31, 31) for B_LARGE_ICON; else
// B_BAD_VALUE.
status_t check_icon_bitmap(const BBitmap* icon, icon_size which);
// The same, but a B_RGB32 or B_RGBA32 bitmap of those bounds will do as
// well: copy_icon converts into it.
status_t check_icon_target(const BBitmap* icon, icon_size which);

// The attribute name, type code and size of an icon: "BEOS:M:STD_ICON",
// 'MICN', 256 for the mini icon; "BEOS:L:STD_ICON", 'ICON', 1024 for the
// large one. prefix is "BEOS" for files, "META" for the MIME database.
std::string icon_attribute(const char* prefix, const char* which, icon_size size);
type_code icon_type(icon_size size);
size_t icon_length(icon_size size);

// Copies raw B_CMAP8 icon bytes (exactly icon_length(which) of them) into a
// bitmap that passed check_icon_target. B_BAD_DATA when the size is wrong.
status_t copy_icon(const std::vector<uint8>& data, BBitmap* icon, icon_size which);

// The other way: the raw B_CMAP8 bytes (icon_length(which) of them) of a
// bitmap that passed check_icon_bitmap.
std::vector<uint8> icon_bytes(const BBitmap* icon, icon_size which);

// Reads an attribute of the file at node. On the platform an application's
// resources become its file's attributes when the system sets its type; our
// layer has no such step and Linux files carry no such attributes, so the
// user extended attribute is used where present and otherwise, for an ELF
// file, the resource that step would have copied (the same name, of the
// type the platform gives it: 'MICN' for "BEOS:M:...", 'ICON' for
// "BEOS:L:...", 'APPF', 'APPV', 'MSGG' for the file types, else 'MIMS').
// B_ENTRY_NOT_FOUND when neither holds it.
// fd is the node's open descriptor.
status_t read_node_attribute(const BNode* node, int fd, const char* name,
                             std::vector<uint8>* value);

} // namespace BPrivate

#endif // _ICON_DATA_H
