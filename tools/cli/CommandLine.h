#ifndef KESTO_COMMAND_LINE_H
#define KESTO_COMMAND_LINE_H

#include <stdio.h>

namespace kesto {

// Prints a program's usage: what it is, what it does, its options.
typedef void (*UsagePrinter)(FILE* out);

// --help and -h print the usage on stdout, --version prints "<program>
// <version>"; both then want the program to exit with status 0, which is
// returned. Any other argument returns -1 and prints nothing.
int standard_option(const char* arg, const char* program, UsagePrinter usage);

// Says that arg is not an option of program, then prints the usage, all on
// stderr; returns 2, the exit status for a usage error.
int unknown_option(const char* arg, const char* program, UsagePrinter usage);

} // namespace kesto

#endif // KESTO_COMMAND_LINE_H
