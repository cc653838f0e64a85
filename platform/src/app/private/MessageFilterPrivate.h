#ifndef _MESSAGE_FILTER_PRIVATE_H
#define _MESSAGE_FILTER_PRIVATE_H

#include <List.h>
#include <MessageFilter.h>

class BMessageFilter::Private {
public:
	explicit Private(BMessageFilter* filter) : fFilter(filter) {}

	void SetLooper(BLooper* looper) { fFilter->fLooper = looper; }
	// Runs the filter on message when its delivery, source and command match.
	filter_result Apply(BMessage* message, BHandler** target) const;

private:
	BMessageFilter* fFilter;
};

namespace BPrivate {

// The target left after each filter of the list ran (NULL: skipped).
BHandler* apply_filters(BList* filters, BMessage* message, BHandler* target);
// The looper's whole filter step: its common filters, then the handlers'.
BHandler* filter_for_looper(BLooper* looper, BList* commonFilters, BMessage* message,
                            BHandler* target);

} // namespace BPrivate

#endif // _MESSAGE_FILTER_PRIVATE_H
