#ifndef KESTO_HOST_PATHS_H
#define KESTO_HOST_PATHS_H

#include <string>

// The shelf file of the shelf called name: <settings>/shelves/<name>, its
// folder made when missing. Empty, with a line on standard error, when there
// is no settings folder to keep it in.
std::string shelf_file_path(const char* name);

#endif // KESTO_HOST_PATHS_H
