#ifndef KESTO_FIND_PROGRAM_H
#define KESTO_FIND_PROGRAM_H

#include <string>

namespace kesto {

// The path of an executable named name in PATH (/usr/bin:/bin when PATH is
// not set); empty when it is not there.
std::string find_program(const std::string& name);

} // namespace kesto

#endif // KESTO_FIND_PROGRAM_H
