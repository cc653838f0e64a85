#include "CommandLine.h"

#include <string.h>

#ifndef KESTO_VERSION
#error "KESTO_VERSION must be defined by the build"
#endif

namespace kesto {

int standard_option(const char* arg, const char* program, UsagePrinter usage)
{
	if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
		usage(stdout);
		return 0;
	}
	if (strcmp(arg, "--version") == 0) {
		printf("%s %s\n", program, KESTO_VERSION);
		return 0;
	}
	return -1;
}

int unknown_option(const char* arg, const char* program, UsagePrinter usage)
{
	fprintf(stderr, "%s: unknown option %s\n", program, arg);
	usage(stderr);
	return 2;
}

} // namespace kesto
