#ifndef _BUFFER_IO_H
#define _BUFFER_IO_H

#include <DataIO.h>

// A buffer in front of another stream: reads are served from it and writes
// gathered in it until Flush() (or the destructor, or a read or write that
// leaves the buffered range) writes them out.
class BBufferIO : public BPositionIO {
public:
	BBufferIO(BPositionIO* stream, size_t bufferSize = 65536L, bool ownsStream = true);
	virtual ~BBufferIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual status_t SetSize(off_t size);
	virtual status_t Flush();

	BPositionIO* Stream() const;
	size_t BufferSize() const;
	bool OwnsStream() const;
	void SetOwnsStream(bool ownsStream);

	void PrintToStream() const;

private:
	BBufferIO(const BBufferIO&);
	BBufferIO& operator=(const BBufferIO&);

	off_t fBufferStart;
	BPositionIO* fStream;
	char* fBuffer;
	size_t fBufferSize;
	size_t fBufferUsed;
	bool fBufferIsDirty;
	bool fOwnsStream;
};

#endif // _BUFFER_IO_H
