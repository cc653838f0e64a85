// The later platform keeps BDeskbar with the Interface Kit; this path leads
// to the same header as <be_apps/Deskbar/Deskbar.h>.
#include <Deskbar.h>
