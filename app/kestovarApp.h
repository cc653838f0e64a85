#ifndef KESTOVAR_APP_H
#define KESTOVAR_APP_H

#include <Application.h>

// The application object: it opens the one main window and otherwise leaves
// everything to the platform's default handling.
class kestovarApp : public BApplication {
public:
	kestovarApp();
	virtual ~kestovarApp();
};

#endif // KESTOVAR_APP_H
