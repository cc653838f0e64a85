#ifndef COLORS_H
#define COLORS_H

#include <GraphicsDefs.h>

// The colours of kestovar's list rows; all opaque.
extern const rgb_color kBlack;
extern const rgb_color kMedGrey;
extern const rgb_color kHighlight;
extern const rgb_color kWhite;
extern const rgb_color kFirstGreen;
extern const rgb_color kSecondGreen;

#endif // COLORS_H
