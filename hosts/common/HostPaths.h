#ifndef KESTO_HOST_PATHS_H
#define KESTO_HOST_PATHS_H

#include <string>

// The shelf file of the shelf called name: <settings>/shelves/<name>, its
// folder made when missing. Empty, with a line on standard error, when there
// is no settings folder to keep it in.
std::string shelf_file_path(const char* name);

// Takes the shelf file's lock for the rest of this process's life, so that no
// other host of the shelf (of any runtime folder or login session) and no
// shelfedit writes it meanwhile; waits for an edit under way to end. A path
// that is a symbolic link is replaced by the file it points to. False, with
// the reason on standard error, when the file is held by another host.
bool hold_shelf_file(std::string* path);

#endif // KESTO_HOST_PATHS_H
