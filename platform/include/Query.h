// The platform keeps this header in its kit's folder, storage/; a program
// that names it without the folder is led there.
#include <storage/Query.h>
