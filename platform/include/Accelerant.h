// The platform keeps this header in its folder, add-ons/graphics/; a program
// that names it without the folder is led there.
#include <add-ons/graphics/Accelerant.h>
