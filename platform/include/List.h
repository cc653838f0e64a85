// The platform keeps this header in its kit's folder, support/; a program
// that names it without the folder is led there.
#include <support/List.h>
