#include <MessageFilter.h>

#include <Message.h>

#include "app/private/MessageFilterPrivate.h"

BMessageFilter::BMessageFilter(uint32 what, filter_hook func)
    : fFiltersAny(false), fWhat(what), fDelivery(B_ANY_DELIVERY), fSource(B_ANY_SOURCE),
      fLooper(NULL), fFilterFunction(func)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, filter_hook func)
    : fFiltersAny(true), fWhat(0), fDelivery(delivery), fSource(source), fLooper(NULL),
      fFilterFunction(func)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, uint32 what,
                               filter_hook func)
    : fFiltersAny(false), fWhat(what), fDelivery(delivery), fSource(source), fLooper(NULL),
      fFilterFunction(func)
{
}

BMessageFilter::BMessageFilter(const BMessageFilter& filter)
    : fFiltersAny(filter.fFiltersAny), fWhat(filter.fWhat), fDelivery(filter.fDelivery),
      fSource(filter.fSource), fLooper(NULL), fFilterFunction(filter.fFilterFunction)
{
}

BMessageFilter::BMessageFilter(const BMessageFilter* filter)
    : fFiltersAny(true), fWhat(0), fDelivery(B_ANY_DELIVERY), fSource(B_ANY_SOURCE), fLooper(NULL),
      fFilterFunction(NULL)
{
	if (filter != NULL)
		*this = *filter;
}

BMessageFilter::~BMessageFilter() {}

BMessageFilter& BMessageFilter::operator=(const BMessageFilter& from)
{
	// The copy belongs to no looper until it is added somewhere.
	fFiltersAny = from.fFiltersAny;
	fWhat = from.fWhat;
	fDelivery = from.fDelivery;
	fSource = from.fSource;
	fFilterFunction = from.fFilterFunction;
	return *this;
}

filter_result BMessageFilter::Filter(BMessage* /*message*/, BHandler** /*target*/)
{
	return B_DISPATCH_MESSAGE;
}

message_delivery BMessageFilter::MessageDelivery() const
{
	return fDelivery;
}

message_source BMessageFilter::MessageSource() const
{
	return fSource;
}

uint32 BMessageFilter::Command() const
{
	return fWhat;
}

bool BMessageFilter::FiltersAnyCommand() const
{
	return fFiltersAny;
}

BLooper* BMessageFilter::Looper() const
{
	return fLooper;
}

// #pragma mark - applying filters

filter_result BMessageFilter::Private::Apply(BMessage* message, BHandler** target) const
{
	const BMessageFilter* f = fFilter;
	if (!f->fFiltersAny && message->what != f->fWhat)
		return B_DISPATCH_MESSAGE;
	bool dropped = message->WasDropped();
	if ((f->fDelivery == B_DROPPED_DELIVERY && !dropped) ||
	    (f->fDelivery == B_PROGRAMMED_DELIVERY && dropped))
		return B_DISPATCH_MESSAGE;
	bool remote = message->IsSourceRemote();
	if ((f->fSource == B_REMOTE_SOURCE && !remote) || (f->fSource == B_LOCAL_SOURCE && remote))
		return B_DISPATCH_MESSAGE;
	if (f->fFilterFunction != NULL)
		return f->fFilterFunction(message, target, fFilter);
	return fFilter->Filter(message, target);
}

namespace BPrivate {

BHandler* apply_filters(BList* filters, BMessage* message, BHandler* target)
{
	if (filters == NULL)
		return target;
	// A filter may remove itself or others while it runs: walk a copy.
	BList copy(*filters);
	for (int32 i = 0; i < copy.CountItems() && target != NULL; i++) {
		BMessageFilter* filter = (BMessageFilter*)copy.ItemAt(i);
		if (filter == NULL || !filters->HasItem(filter))
			continue;
		if (BMessageFilter::Private(filter).Apply(message, &target) == B_SKIP_MESSAGE)
			target = NULL;
	}
	return target;
}

BHandler* filter_for_looper(BLooper* looper, BList* commonFilters, BMessage* message,
                            BHandler* target)
{
	// The looper's common filters first, then the target's own; a filter
	// that hands the message to another handler has that handler's filters
	// run in turn, until the target stays the same.
	target = apply_filters(commonFilters, message, target);
	BHandler* previous = NULL;
	while (target != NULL && target != previous) {
		if (target->Looper() != looper)
			return NULL;
		previous = target;
		target = apply_filters(target->FilterList(), message, target);
	}
	if (target != NULL && target->Looper() != looper)
		return NULL;
	return target;
}

} // namespace BPrivate
