// The Deskbar's header lives with the Deskbar, in be_apps/Deskbar/.
#include <be_apps/Deskbar/Deskbar.h>
