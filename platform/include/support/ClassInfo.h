#ifndef _CLASS_INFO_H
#define _CLASS_INFO_H

#include <typeinfo>

// The class name of the object, as written in its source ("BButton"); the
// string lives as long as the program.
#define class_name(ptr) (__class_name(typeid(*(ptr))))
#define cast_as(ptr, class) (dynamic_cast<class*>(ptr))
#define is_kind_of(ptr, class) (cast_as(ptr, class) != NULL)
#define is_instance_of(ptr, class) (typeid(*(ptr)) == typeid(class))

const char* __class_name(const std::type_info& info);

#endif // _CLASS_INFO_H
