#ifndef _PICTURE_DATA_H
#define _PICTURE_DATA_H

#include <Picture.h>

#include <GraphicsDefs.h>

#include <string>
#include <vector>

class BDataIO;
class BMessage;

namespace BPrivate {

// One recorded instruction: its geometry and values as numbers, a string for
// text and font names, bytes for colours, shape operations and pixels.
struct PictureOp {
	uint32 code = 0;
	pattern fill = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
	std::vector<float> numbers;
	std::string text;
	std::vector<uint8> bytes;
};

// The instructions; each names the BView call it was recorded from.
enum picture_op_code : uint32 {
	kPicMovePenTo = 1,   // x y
	kPicSetHighColor,    // bytes: r g b a
	kPicSetLowColor,     // bytes: r g b a
	kPicSetDrawingMode,  // mode
	kPicSetBlendingMode, // source alpha, alpha function
	kPicSetPenSize,      // size
	kPicSetFont,         // text: family '\n' style; size shear rotation face flags
	kPicPushState,       //
	kPicPopState,        //
	kPicClip,            // none: no clip; else left top right bottom per rect
	kPicStrokeLine,      // x0 y0 x1 y1
	kPicStrokeRect,      // l t r b
	kPicFillRect,        // l t r b
	kPicInvertRect,      // l t r b
	kPicStrokeRoundRect, // l t r b rx ry
	kPicFillRoundRect,   // l t r b rx ry
	kPicStrokeEllipse,   // l t r b
	kPicFillEllipse,     // l t r b
	kPicStrokeArc,       // l t r b start arc
	kPicFillArc,         // l t r b start arc
	kPicStrokeTriangle,  // three points
	kPicFillTriangle,    // three points
	kPicStrokePolygon,   // closed, then the points
	kPicFillPolygon,     // the points
	kPicStrokeBezier,    // four points
	kPicFillBezier,      // four points
	kPicStrokeShape,     // the points; bytes: the operation words, little-endian
	kPicFillShape,       // as kPicStrokeShape
	kPicDrawString,      // x y; text
	kPicLineArray,       // per line x0 y0 x1 y1; bytes: r g b a per line
	kPicDrawBitmap,      // src l t r b, dst l t r b, width height bytesPerRow space; bytes
	kPicFillRegion,      // left top right bottom per rect
	kPicSetOrigin,       // x y
	kPicSetScale,        // scale
	kPicSetLineMode,     // cap join miter limit
	kPicLastCode = kPicSetLineMode
};

// The flattened form: "PICT", a version, the count of instructions, then
// each: code, pattern, numbers, text and bytes, counts before contents, all
// little-endian. Reading checks every count against what is left.
status_t flatten_picture(const std::vector<PictureOp>& ops, BDataIO* stream);
status_t unflatten_picture(BDataIO* stream, std::vector<PictureOp>* ops);

// The archive a recorded shape instruction makes its BShape from again: the
// operation words and the points, moved by offset.
void recorded_shape_archive(const PictureOp& op, BPoint offset, BMessage* archive);

} // namespace BPrivate

struct BPicture::Data {
	std::vector<BPrivate::PictureOp> ops;
};

#endif // _PICTURE_DATA_H
