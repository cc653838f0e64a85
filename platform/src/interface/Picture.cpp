#include <Picture.h>

#include <Bitmap.h>
#include <DataIO.h>
#include <Message.h>
#include <Shape.h>

#include "interface/private/PictureData.h"

#include <string.h>

#include <algorithm>

using BPrivate::PictureOp;

namespace {

const char kMagic[4] = {'P', 'I', 'C', 'T'};
const uint32 kVersion = 1;

// Limits on what a flattened picture from elsewhere may make us hold.
const uint32 kMaxOps = 1 << 20;
const size_t kMaxTotalBytes = size_t(256) << 20;
const size_t kChunk = 64 * 1024;

void put32(std::vector<uint8>* out, uint32 v)
{
	for (int i = 0; i < 4; i++)
		out->push_back(uint8(v >> (8 * i)));
}

class Reader {
public:
	explicit Reader(BDataIO* stream) : fStream(stream) {}

	bool Bytes(void* buffer, size_t size)
	{
		if (size > kMaxTotalBytes - fTotal)
			return false;
		uint8* p = (uint8*)buffer;
		while (size > 0) {
			ssize_t got = fStream->Read(p, size);
			if (got <= 0)
				return false;
			p += got;
			size -= size_t(got);
			fTotal += size_t(got);
		}
		return true;
	}

	bool U32(uint32* v)
	{
		uint8 b[4];
		if (!Bytes(b, 4))
			return false;
		*v = uint32(b[0]) | (uint32(b[1]) << 8) | (uint32(b[2]) << 16) | (uint32(b[3]) << 24);
		return true;
	}

	// Reads count bytes in pieces, so that a count that lies costs no more
	// memory than the bytes that are really there.
	bool Vector(size_t count, std::vector<uint8>* out)
	{
		out->clear();
		while (count > 0) {
			size_t piece = std::min(count, kChunk);
			size_t at = out->size();
			out->resize(at + piece);
			if (!Bytes(out->data() + at, piece))
				return false;
			count -= piece;
		}
		return true;
	}

private:
	BDataIO* fStream;
	size_t fTotal = 0;
};

} // namespace

namespace BPrivate {

status_t flatten_picture(const std::vector<PictureOp>& ops, BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> out(kMagic, kMagic + 4);
	put32(&out, kVersion);
	put32(&out, (uint32)ops.size());
	for (const PictureOp& op : ops) {
		put32(&out, op.code);
		out.insert(out.end(), op.fill.data, op.fill.data + 8);
		put32(&out, (uint32)op.numbers.size());
		for (float f : op.numbers) {
			uint32 bits;
			memcpy(&bits, &f, 4);
			put32(&out, bits);
		}
		put32(&out, (uint32)op.text.size());
		out.insert(out.end(), op.text.begin(), op.text.end());
		put32(&out, (uint32)op.bytes.size());
		out.insert(out.end(), op.bytes.begin(), op.bytes.end());
	}
	ssize_t written = stream->Write(out.data(), out.size());
	if (written < 0)
		return (status_t)written;
	return size_t(written) == out.size() ? B_OK : B_IO_ERROR;
}

status_t unflatten_picture(BDataIO* stream, std::vector<PictureOp>* ops)
{
	if (stream == NULL || ops == NULL)
		return B_BAD_VALUE;
	Reader reader(stream);
	char magic[4];
	uint32 version, count;
	if (!reader.Bytes(magic, 4) || !reader.U32(&version) || !reader.U32(&count))
		return B_BAD_DATA;
	if (memcmp(magic, kMagic, 4) != 0 || version != kVersion || count > kMaxOps)
		return B_BAD_DATA;
	std::vector<PictureOp> result;
	std::vector<uint8> raw;
	for (uint32 i = 0; i < count; i++) {
		PictureOp op;
		uint32 n;
		if (!reader.U32(&op.code) || op.code == 0 || op.code > kPicLastCode ||
		    !reader.Bytes(op.fill.data, 8) || !reader.U32(&n) ||
		    !reader.Vector(size_t(n) * 4, &raw))
			return B_BAD_DATA;
		op.numbers.resize(n);
		for (uint32 k = 0; k < n; k++) {
			uint32 bits = uint32(raw[4 * k]) | (uint32(raw[4 * k + 1]) << 8) |
			              (uint32(raw[4 * k + 2]) << 16) | (uint32(raw[4 * k + 3]) << 24);
			memcpy(&op.numbers[k], &bits, 4);
		}
		if (!reader.U32(&n) || !reader.Vector(n, &raw))
			return B_BAD_DATA;
		op.text.assign(raw.begin(), raw.end());
		if (!reader.U32(&n) || !reader.Vector(n, &op.bytes))
			return B_BAD_DATA;
		result.push_back(std::move(op));
	}
	ops->swap(result);
	return B_OK;
}

void recorded_shape_archive(const PictureOp& op, BPoint offset, BMessage* archive)
{
	archive->AddString("class", "BShape");
	for (size_t i = 0; i + 4 <= op.bytes.size(); i += 4) {
		uint32 word = uint32(op.bytes[i]) | (uint32(op.bytes[i + 1]) << 8) |
		              (uint32(op.bytes[i + 2]) << 16) | (uint32(op.bytes[i + 3]) << 24);
		archive->AddInt32("ops", (int32)word);
	}
	for (size_t i = 0; i + 2 <= op.numbers.size(); i += 2)
		archive->AddPoint("pts", BPoint(op.numbers[i] + offset.x, op.numbers[i + 1] + offset.y));
}

} // namespace BPrivate

BPicture::BPicture() : fData(new Data) {}

BPicture::BPicture(const BPicture& original) : BArchivable(), fData(new Data(*original.fData)) {}

BPicture::BPicture(BMessage* data) : BArchivable(data), fData(new Data)
{
	const void* bytes;
	ssize_t size;
	if (data == NULL || data->FindData("_data", B_RAW_TYPE, &bytes, &size) != B_OK)
		return;
	BMemoryIO io(bytes, size_t(size));
	if (BPrivate::unflatten_picture(&io, &fData->ops) != B_OK)
		fData->ops.clear();
}

BPicture::~BPicture()
{
	delete fData;
}

BArchivable* BPicture::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BPicture"))
		return NULL;
	return new BPicture(data);
}

status_t BPicture::Archive(BMessage* data, bool deep) const
{
	status_t status = BArchivable::Archive(data, deep);
	if (status != B_OK)
		return status;
	BMallocIO io;
	status = BPrivate::flatten_picture(fData->ops, &io);
	if (status != B_OK)
		return status;
	status = data->AddInt32("_ver", (int32)kVersion);
	if (status == B_OK)
		status = data->AddData("_data", B_RAW_TYPE, io.Buffer(), io.BufferLength());
	return status;
}

status_t BPicture::Perform(perform_code d, void* arg)
{
	return BArchivable::Perform(d, arg);
}

namespace {

// The callbacks Play() calls, by their place in the table.
enum {
	kPlayMovePenBy = 1,
	kPlayStrokeLine,
	kPlayStrokeRect,
	kPlayFillRect,
	kPlayStrokeRoundRect,
	kPlayFillRoundRect,
	kPlayStrokeBezier,
	kPlayFillBezier,
	kPlayStrokeArc,
	kPlayFillArc,
	kPlayStrokeEllipse,
	kPlayFillEllipse,
	kPlayStrokePolygon,
	kPlayFillPolygon,
	kPlayStrokeShape,
	kPlayFillShape,
	kPlayDrawString,
	kPlayDrawPixels,
	kPlaySetClippingRects = 20,
	kPlayClipToPicture,
	kPlayPushState,
	kPlayPopState,
	kPlayEnterStateChange,
	kPlayExitStateChange,
	kPlayEnterFontState,
	kPlayExitFontState,
	kPlaySetOrigin,
	kPlaySetPenLocation,
	kPlaySetDrawingMode,
	kPlaySetLineMode,
	kPlaySetPenSize,
	kPlaySetForeColor,
	kPlaySetBackColor,
	kPlaySetStipplePattern,
	kPlaySetScale,
	kPlaySetFontFamily,
	kPlaySetFontStyle,
	kPlaySetFontSpacing,
	kPlaySetFontSize,
	kPlaySetFontRotate,
	kPlaySetFontEncoding,
	kPlaySetFontFlags,
	kPlaySetFontShear,
	kPlaySetFontFace = 46,
	kPlaySetBlendingMode
};

// Calls the table's entries with the arguments each takes; an entry past
// the table's end or NULL is skipped.
class Player {
public:
	Player(void** table, int32 entries, void* user) : fTable(table), fEntries(entries), fUser(user)
	{
	}

	template <typename... Args> void Call(int32 index, Args... args)
	{
		if (index < 0 || index >= fEntries || fTable[index] == NULL)
			return;
		typedef void (*callback)(void*, Args...);
		reinterpret_cast<callback>(fTable[index])(fUser, args...);
	}

	// The pattern goes before the drawing that uses it, when it changed.
	void Pattern(const pattern& p)
	{
		if (memcmp(&p, &fPattern, sizeof(pattern)) == 0)
			return;
		fPattern = p;
		Call(kPlaySetStipplePattern, p);
	}

private:
	void** fTable;
	int32 fEntries;
	void* fUser;
	pattern fPattern = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
};

float number(const PictureOp& op, size_t i)
{
	return i < op.numbers.size() ? op.numbers[i] : 0;
}

BPoint point(const PictureOp& op, size_t i)
{
	return BPoint(number(op, i), number(op, i + 1));
}

BRect rect(const PictureOp& op, size_t i)
{
	return BRect(number(op, i), number(op, i + 1), number(op, i + 2), number(op, i + 3));
}

rgb_color color(const PictureOp& op, size_t i)
{
	rgb_color c = {0, 0, 0, 255};
	if (op.bytes.size() >= i + 4)
		c = {op.bytes[i], op.bytes[i + 1], op.bytes[i + 2], op.bytes[i + 3]};
	return c;
}

BPoint centre(BRect r)
{
	return BPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

BPoint radii(BRect r)
{
	return BPoint((r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

} // namespace

status_t BPicture::Play(void** callBackTable, int32 tableEntries, void* userData)
{
	if (callBackTable == NULL || tableEntries < 0)
		return B_BAD_VALUE;
	Player player(callBackTable, tableEntries, userData);
	// A copy: a callback may record into this picture.
	std::vector<PictureOp> ops = fData->ops;
	for (const PictureOp& op : ops) {
		switch (op.code) {
		case BPrivate::kPicMovePenTo:
			player.Call(kPlaySetPenLocation, point(op, 0));
			break;
		case BPrivate::kPicSetHighColor:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetForeColor, color(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetLowColor:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetBackColor, color(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetDrawingMode:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetDrawingMode, (drawing_mode)(int32)number(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetBlendingMode:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetBlendingMode, (source_alpha)(int32)number(op, 0),
			            (alpha_function)(int32)number(op, 1));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetPenSize:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetPenSize, number(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetFont: {
			std::string family = op.text.substr(0, op.text.find('\n'));
			std::string style = op.text.find('\n') == std::string::npos
			                        ? ""
			                        : op.text.substr(op.text.find('\n') + 1);
			player.Call(kPlayEnterStateChange);
			player.Call(kPlayEnterFontState);
			player.Call(kPlaySetFontFamily, (char*)family.c_str());
			player.Call(kPlaySetFontStyle, (char*)style.c_str());
			player.Call(kPlaySetFontSize, number(op, 0));
			player.Call(kPlaySetFontShear, number(op, 1));
			player.Call(kPlaySetFontRotate, number(op, 2));
			player.Call(kPlaySetFontFace, (int32)number(op, 3));
			player.Call(kPlaySetFontFlags, (int32)number(op, 4));
			player.Call(kPlayExitFontState);
			player.Call(kPlayExitStateChange);
			break;
		}
		case BPrivate::kPicSetOrigin:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetOrigin, point(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetScale:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetScale, number(op, 0));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicSetLineMode:
			player.Call(kPlayEnterStateChange);
			player.Call(kPlaySetLineMode, (cap_mode)(int32)number(op, 0),
			            (join_mode)(int32)number(op, 1), number(op, 2));
			player.Call(kPlayExitStateChange);
			break;
		case BPrivate::kPicPushState:
			player.Call(kPlayPushState);
			break;
		case BPrivate::kPicPopState:
			player.Call(kPlayPopState);
			break;
		case BPrivate::kPicClip: {
			std::vector<BRect> rects;
			for (size_t i = 1; i + 4 <= op.numbers.size(); i += 4)
				rects.push_back(rect(op, i));
			player.Call(kPlaySetClippingRects, rects.data(), (uint32)rects.size());
			break;
		}
		case BPrivate::kPicStrokeLine:
			player.Pattern(op.fill);
			player.Call(kPlayStrokeLine, point(op, 0), point(op, 2));
			break;
		case BPrivate::kPicStrokeRect:
		case BPrivate::kPicFillRect:
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeRect ? kPlayStrokeRect : kPlayFillRect,
			            rect(op, 0));
			break;
		case BPrivate::kPicInvertRect:
			// Inverting is filling in the invert mode.
			player.Call(kPlayPushState);
			player.Call(kPlaySetDrawingMode, B_OP_INVERT);
			player.Call(kPlayFillRect, rect(op, 0));
			player.Call(kPlayPopState);
			break;
		case BPrivate::kPicStrokeRoundRect:
		case BPrivate::kPicFillRoundRect:
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeRoundRect ? kPlayStrokeRoundRect
			                                                     : kPlayFillRoundRect,
			            rect(op, 0), point(op, 4));
			break;
		case BPrivate::kPicStrokeEllipse:
		case BPrivate::kPicFillEllipse:
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeEllipse ? kPlayStrokeEllipse
			                                                   : kPlayFillEllipse,
			            centre(rect(op, 0)), radii(rect(op, 0)));
			break;
		case BPrivate::kPicStrokeArc:
		case BPrivate::kPicFillArc:
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeArc ? kPlayStrokeArc : kPlayFillArc,
			            centre(rect(op, 0)), radii(rect(op, 0)), number(op, 4), number(op, 5));
			break;
		case BPrivate::kPicStrokeTriangle:
		case BPrivate::kPicFillTriangle:
		case BPrivate::kPicStrokePolygon:
		case BPrivate::kPicFillPolygon: {
			bool stroke =
			    op.code == BPrivate::kPicStrokeTriangle || op.code == BPrivate::kPicStrokePolygon;
			bool closed = op.code != BPrivate::kPicStrokePolygon || number(op, 0) != 0;
			size_t first = op.code == BPrivate::kPicStrokePolygon ? 1 : 0;
			std::vector<BPoint> points;
			for (size_t i = first; i + 2 <= op.numbers.size(); i += 2)
				points.push_back(point(op, i));
			player.Pattern(op.fill);
			player.Call(stroke ? kPlayStrokePolygon : kPlayFillPolygon, (int32)points.size(),
			            points.data(), closed);
			break;
		}
		case BPrivate::kPicStrokeBezier:
		case BPrivate::kPicFillBezier: {
			BPoint curve[4];
			for (int i = 0; i < 4; i++)
				curve[i] = point(op, 2 * i);
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeBezier ? kPlayStrokeBezier : kPlayFillBezier,
			            curve);
			break;
		}
		case BPrivate::kPicStrokeShape:
		case BPrivate::kPicFillShape: {
			BMessage archive(B_ARCHIVED_OBJECT);
			BPrivate::recorded_shape_archive(op, B_ORIGIN, &archive);
			BShape shape(&archive);
			player.Pattern(op.fill);
			player.Call(op.code == BPrivate::kPicStrokeShape ? kPlayStrokeShape : kPlayFillShape,
			            &shape);
			break;
		}
		case BPrivate::kPicDrawString:
			player.Call(kPlaySetPenLocation, point(op, 0));
			player.Call(kPlayDrawString, (char*)op.text.c_str(), 0.0f, 0.0f);
			break;
		case BPrivate::kPicLineArray: {
			size_t count = std::min(op.numbers.size() / 4, op.bytes.size() / 4);
			player.Call(kPlayPushState);
			for (size_t i = 0; i < count; i++) {
				player.Call(kPlaySetForeColor, color(op, 4 * i));
				player.Call(kPlayStrokeLine, point(op, 4 * i), point(op, 4 * i + 2));
			}
			player.Call(kPlayPopState);
			break;
		}
		case BPrivate::kPicDrawBitmap:
			player.Call(kPlayDrawPixels, rect(op, 0), rect(op, 4), (int32)number(op, 8),
			            (int32)number(op, 9), (int32)number(op, 10), (int32)number(op, 11),
			            (int32)0, (void*)op.bytes.data());
			break;
		case BPrivate::kPicFillRegion:
			player.Pattern(op.fill);
			for (size_t i = 0; i + 4 <= op.numbers.size(); i += 4)
				player.Call(kPlayFillRect, rect(op, i));
			break;
		default:
			break;
		}
	}
	return B_OK;
}

status_t BPicture::Flatten(BDataIO* stream)
{
	return BPrivate::flatten_picture(fData->ops, stream);
}

status_t BPicture::Unflatten(BDataIO* stream)
{
	return BPrivate::unflatten_picture(stream, &fData->ops);
}
