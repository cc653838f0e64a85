#ifndef _HANDLER_PRIVATE_H
#define _HANDLER_PRIVATE_H

#include <Handler.h>

class BHandler::Private {
public:
	explicit Private(const BHandler* handler) : fHandler(handler) {}

	int32 Token() const { return fHandler->fToken; }

private:
	const BHandler* fHandler;
};

#endif // _HANDLER_PRIVATE_H
