#ifndef _RC_DEFINITION_H
#define _RC_DEFINITION_H

#include "storage/private/ResourceFormat.h"

#include <string>
#include <vector>

// Reads a resource definition: a text of statements
//
//   resource TYPE ID ["name"] VALUE
//
// in the order the block lists them. TYPE is four characters (APPF) or a
// number; VALUE is one of
//
//   int8|int16|int32|int64|uint8|uint16|uint32|uint64 N   little-endian
//   bool true|false, float F, double F
//   string "text"       the text and its NUL
//   text "text"         the text alone
//   hex "00 1f ..."     bytes in hexadecimal
//   file "path"         a file's bytes
//   picture W H "path"  a W x H grid of colour-map indices (0..255, in rows
//                       top to bottom), read from a grid file
//   picture W H { ... } the same grid given in place
//   version { app ... system ... }   the two 340-byte version records; each
//                       record takes the keys major, middle, minor, variety
//                       (a number or development, alpha, beta, gamma,
//                       golden_master, final), internal, short "..." and
//                       long "...", in any order, missing keys being 0 or ""
//   message WHAT { FIELD... }  a flattened message; WHAT is a number or a
//                       four-character constant. A field is
//                         string|int8|int16|int32|int64|bool|float|double
//                           "name" value
//                         rect "name" L T R B,  point "name" X Y
//                         raw "name" VALUE        (raw data of any VALUE)
//                         data TYPE "name" VALUE  (the same, of type TYPE)
//                         message "name" WHAT { FIELD... }
//                       a name given twice adds a second item.
//
// Paths are relative to the definition's folder. "#" starts a comment that
// runs to the end of the line; strings know the escapes \" \\ \n \t \xHH.
namespace rc {

// On failure, *error holds "file:line: what is wrong".
bool read_definition(const std::string& path,
                     std::vector<BPrivate::ResourceFormat::ResourceItem>* items,
                     std::string* error);

bool parse_definition(const std::string& text, const std::string& name,
                      const std::string& baseDirectory,
                      std::vector<BPrivate::ResourceFormat::ResourceItem>* items,
                      std::string* error);

} // namespace rc

#endif // _RC_DEFINITION_H
