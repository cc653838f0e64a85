#ifndef _ARCHIVABLE_CLASSES_H
#define _ARCHIVABLE_CLASSES_H

#include <Archivable.h>

namespace BPrivate {

// The layer's own archivable classes, which find_instantiation_func finds
// by name: a program does not export them. The support kit names none of
// them; each kit adds its own as a program starts, so that a program links
// only the kits it uses. False when the table is full.
bool register_archivable_class(const char* name, instantiation_func function);
instantiation_func find_archivable_class(const char* name);

} // namespace BPrivate

#endif // _ARCHIVABLE_CLASSES_H
