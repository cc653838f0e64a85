#ifndef _HANDLER_PRIVATE_H
#define _HANDLER_PRIVATE_H

#include <Handler.h>

class BHandler::Private {
public:
	explicit Private(const BHandler* handler) : fHandler(handler) {}

	int32 Token() const { return fHandler->fToken; }
	// The kits' own linking of views and windows, which is not held to the
	// checks SetNextHandler() makes of a program's calls.
	void SetNextHandler(BHandler* next) const
	{
		const_cast<BHandler*>(fHandler)->fNextHandler = next;
	}

private:
	const BHandler* fHandler;
};

#endif // _HANDLER_PRIVATE_H
