#ifndef _SLIDER_TRACK_H
#define _SLIDER_TRACK_H

#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

#include <math.h>

namespace BPrivate {

// Where a point lies along a slider's track, from 0 at the minimum end (the
// left, or the bottom of an upright track) to 1, held to that span.
inline float track_position(BRect track, BPoint where, orientation posture)
{
	float position;
	if (posture == B_HORIZONTAL)
		position = track.Width() > 0 ? (where.x - track.left) / track.Width() : 0;
	else
		position = track.Height() > 0 ? (track.bottom - where.y) / track.Height() : 0;
	if (!(position > 0))
		position = 0;
	if (position > 1)
		position = 1;
	return position;
}

// The value at a position of track_position()'s, rounded to the nearest.
inline int32 value_at_position(float position, int32 minimum, int32 maximum)
{
	return (int32)(minimum + floor(position * (double(maximum) - minimum) + 0.5));
}

} // namespace BPrivate

#endif // _SLIDER_TRACK_H
