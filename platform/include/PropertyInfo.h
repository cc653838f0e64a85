// The platform keeps this header in its kit's folder, app/; a program
// that names it without the folder is led there.
#include <app/PropertyInfo.h>
