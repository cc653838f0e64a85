// The platform keeps this header in its kit's folder, kernel/; a program
// that names it without the folder is led there.
#include <kernel/image.h>
