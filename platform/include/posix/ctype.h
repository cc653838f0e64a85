// The platform keeps its C library headers in "posix"; here they are the
// system's own.
#include <ctype.h>
