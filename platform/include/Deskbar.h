// The platform keeps this header with the Deskbar, in be_apps/Deskbar/; a
// program that names it without the folder is led there.
#include <be_apps/Deskbar/Deskbar.h>
