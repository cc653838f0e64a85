/*
 * Defines the shared colours once; the header's extern declarations give these constants external
 * linkage.
 */
#include "Colors.h"

const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kMedGrey = {150, 150, 150, 255};
const rgb_color kHighlight = {206, 203, 255, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kFirstGreen = {0, 200, 40, 255};
const rgb_color kSecondGreen = {0, 130, 0, 255};
