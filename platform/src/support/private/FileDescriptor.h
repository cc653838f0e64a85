#ifndef _FILE_DESCRIPTOR_H
#define _FILE_DESCRIPTOR_H

#include <unistd.h>

namespace BPrivate {

// Owns one file descriptor and closes it when it goes.
class FileDescriptor {
public:
	explicit FileDescriptor(int fd = -1) : fFd(fd) {}
	~FileDescriptor() { Reset(); }
	FileDescriptor(const FileDescriptor&) = delete;
	FileDescriptor& operator=(const FileDescriptor&) = delete;
	FileDescriptor(FileDescriptor&& other) : fFd(other.Release()) {}
	FileDescriptor& operator=(FileDescriptor&& other)
	{
		if (this != &other)
			Reset(other.Release());
		return *this;
	}

	int Get() const { return fFd; }
	bool IsValid() const { return fFd >= 0; }
	int Release()
	{
		const int fd = fFd;
		fFd = -1;
		return fd;
	}
	void Reset(int fd = -1)
	{
		if (fFd >= 0)
			close(fFd);
		fFd = fd;
	}

private:
	int fFd;
};

} // namespace BPrivate

#endif // _FILE_DESCRIPTOR_H
