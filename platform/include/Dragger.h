// The platform keeps this header in its kit's folder, interface/; a program
// that names it without the folder is led there.
#include <interface/Dragger.h>
