// The platform's headers sit in one folder per kit; this path leads to the
// same header as <MenuField.h>.
#include <MenuField.h>
