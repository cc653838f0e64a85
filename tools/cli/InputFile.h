#ifndef KESTO_INPUT_FILE_H
#define KESTO_INPUT_FILE_H

#include <stddef.h>

#include <string>
#include <vector>

namespace kesto {

// Reads a whole input file named on a tool's command line, of at most limit
// bytes: only a regular file (a folder, a FIFO or a device such as the zero
// device is refused at once, and the open never waits for a FIFO's writer),
// its size checked before anything is read, and never more than limit bytes
// read even when it grows meanwhile. False, with *why a phrase for the error
// line ("is a folder", "is 3221225472 bytes, more than 268435456"), when it
// cannot be read; no memory is taken for a file that is refused.
bool read_input_file(const std::string& path, size_t limit, std::string* contents,
                     std::string* why);
bool read_input_file(const std::string& path, size_t limit, std::vector<unsigned char>* contents,
                     std::string* why);

// The same check alone, on an open descriptor (for a tool that reads the file
// itself): false with *why when it is no regular file of at most limit bytes.
bool check_input_file(int fd, size_t limit, std::string* why);

} // namespace kesto

#endif // KESTO_INPUT_FILE_H
