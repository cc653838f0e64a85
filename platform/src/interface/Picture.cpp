#include <Picture.h>

#include <DataIO.h>
#include <Message.h>

#include "private/PictureData.h"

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

status_t BPicture::Flatten(BDataIO* stream)
{
	return BPrivate::flatten_picture(fData->ops, stream);
}

status_t BPicture::Unflatten(BDataIO* stream)
{
	return BPrivate::unflatten_picture(stream, &fData->ops);
}
