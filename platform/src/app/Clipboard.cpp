#include <Clipboard.h>

#include <Application.h>

#include "app/private/ClipboardBridge.h"
#include "support/private/AtomicFile.h"
#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

// Each clipboard is three files in the runtime folder's "clipboards"
// folder: its state (one flattened message: the commit count, the source
// and the data), its watchers (a message of messengers), and a lock file
// whose lock, taken with flock(), is the clipboard's lock across teams.

BClipboard* be_clipboard = new BClipboard("system");

namespace {

std::atomic<const BPrivate::ClipboardBridge*> sBridge{NULL};

const char kSystemName[] = "system";
const char kTextType[] = "text/plain";

bool is_system(const char* name)
{
	return strcmp(name, kSystemName) == 0;
}

const char kCountField[] = "count";
const char kSourceField[] = "source";
const char kDataField[] = "data";
const char kWatcherField[] = "target";
// What a clipboard file may hold; anything larger is not read.
const off_t kMaxFileSize = 64 * 1024 * 1024;

// A file name for any clipboard name: the characters that are not plain
// go as %XX, so that no name reaches outside the folder.
std::string file_name_for(const char* name)
{
	std::string file = "clip-";
	for (const char* p = name; *p != '\0'; p++) {
		unsigned char c = (unsigned char)*p;
		if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
		    c == '-' || c == '_') {
			file += (char)c;
		} else {
			char escaped[4];
			snprintf(escaped, sizeof(escaped), "%%%02X", c);
			file += escaped;
		}
	}
	return file;
}

// The clipboards folder, opened and checked; -1 when it cannot be.
int open_folder()
{
	std::string runtime;
	if (BPrivate::runtime_dir(&runtime) != B_OK)
		return -1;
	status_t status;
	int runtimeFd =
	    BPrivate::open_private_directory(AT_FDCWD, runtime.c_str(), runtime, false, &status);
	if (runtimeFd < 0)
		return -1;
	int folder = BPrivate::open_private_directory(runtimeFd, "clipboards", runtime + "/clipboards",
	                                              true, &status);
	close(runtimeFd);
	return folder;
}

// Reads a message file; an empty message when there is none or it is bad.
void read_message(int folder, const std::string& name, BMessage* message)
{
	message->MakeEmpty();
	int error = 0;
	int fd = BPrivate::open_regular_file(folder, name.c_str(), O_RDONLY, true, &error);
	if (fd < 0)
		return;
	struct stat info;
	if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= kMaxFileSize) {
		std::vector<char> bytes((size_t)info.st_size);
		ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
		if (got == (ssize_t)bytes.size() &&
		    message->Unflatten(bytes.data(), (ssize_t)bytes.size()) != B_OK)
			message->MakeEmpty();
	}
	close(fd);
}

status_t write_message(int folder, const std::string& name, const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::vector<char> bytes((size_t)size);
	status_t status = message.Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	int error = BPrivate::atomic_write_file_at(folder, name, std::string(), bytes.data(),
	                                           bytes.size(), 0600);
	return error == 0 ? B_OK : B_ERROR;
}

} // namespace

struct BClipboard::Private {
	std::string file;
	int folder = -1;
	// The descriptor whose flock() is held while this object is locked.
	int lockFd = -1;
	BMessage data;
	BMessenger source;
	uint32 localCount = 0;

	bool Open()
	{
		if (folder < 0)
			folder = open_folder();
		if (folder >= 0 && lockFd < 0)
			lockFd = openat(folder, (file + ".lock").c_str(),
			                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
		return lockFd >= 0;
	}

	void Load()
	{
		BMessage state;
		read_message(folder, file, &state);
		int32 count = 0;
		state.FindInt32(kCountField, &count);
		localCount = (uint32)count;
		source = BMessenger();
		state.FindMessenger(kSourceField, &source);
		data.MakeEmpty();
		if (state.FindMessage(kDataField, &data) != B_OK)
			data.MakeEmpty();
	}

	// Runs the change on the watchers' list under the clipboard's lock:
	// fd is locked already when the caller holds the clipboard.
	template <typename Change> status_t ChangeWatchers(bool locked, Change change)
	{
		if (!Open())
			return B_ERROR;
		int fd = lockFd;
		if (!locked) {
			fd = openat(folder, (file + ".lock").c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
			if (fd < 0 || flock(fd, LOCK_EX) != 0) {
				if (fd >= 0)
					close(fd);
				return B_ERROR;
			}
		}
		BMessage watchers;
		read_message(folder, file + ".watchers", &watchers);
		status_t status = change(&watchers);
		if (status == B_OK)
			status = write_message(folder, file + ".watchers", watchers);
		if (!locked)
			close(fd);
		return status;
	}
};

BClipboard::BClipboard(const char* name, bool)
    : fPrivate(new Private), fName(strdup(name != NULL ? name : "system")), fLock("clipboard")
{
	fPrivate->file = file_name_for(fName);
	fPrivate->data.what = 0;
}

BClipboard::~BClipboard()
{
	if (fPrivate->lockFd >= 0)
		close(fPrivate->lockFd);
	if (fPrivate->folder >= 0)
		close(fPrivate->folder);
	delete fPrivate;
	free(fName);
}

const char* BClipboard::Name() const
{
	return fName;
}

uint32 BClipboard::LocalCount() const
{
	return fPrivate->localCount;
}

uint32 BClipboard::SystemCount() const
{
	int folder = fPrivate->folder >= 0 ? fPrivate->folder : open_folder();
	if (folder < 0)
		return 0;
	BMessage state;
	read_message(folder, fPrivate->file, &state);
	if (folder != fPrivate->folder)
		close(folder);
	int32 count = 0;
	state.FindInt32(kCountField, &count);
	return (uint32)count;
}

status_t BClipboard::StartWatching(BMessenger target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	return fPrivate->ChangeWatchers(IsLocked(), [&](BMessage* watchers) {
		BMessenger known;
		for (int32 i = 0; watchers->FindMessenger(kWatcherField, i, &known) == B_OK; i++) {
			if (known == target)
				return (status_t)B_OK;
		}
		return watchers->AddMessenger(kWatcherField, target);
	});
}

status_t BClipboard::StopWatching(BMessenger target)
{
	bool found = false;
	status_t status = fPrivate->ChangeWatchers(IsLocked(), [&](BMessage* watchers) {
		BMessenger known;
		for (int32 i = 0; watchers->FindMessenger(kWatcherField, i, &known) == B_OK; i++) {
			if (known == target) {
				found = true;
				return watchers->RemoveData(kWatcherField, i);
			}
		}
		return (status_t)B_OK;
	});
	if (status != B_OK)
		return status;
	return found ? B_OK : B_BAD_VALUE;
}

bool BClipboard::Lock()
{
	if (!fLock.Lock())
		return false;
	if (fLock.CountLocks() > 1)
		return true;
	if (!fPrivate->Open() || flock(fPrivate->lockFd, LOCK_EX) != 0) {
		fLock.Unlock();
		return false;
	}
	fPrivate->Load();
	// Text another program put on the display's clipboard is what the
	// system clipboard holds now.
	const BPrivate::ClipboardBridge* bridge = sBridge.load();
	std::string text;
	if (bridge != NULL && is_system(fName) && bridge->fetch(&text)) {
		fPrivate->data.MakeEmpty();
		fPrivate->data.AddData(kTextType, B_MIME_TYPE, text.data(), (ssize_t)text.size());
	}
	return true;
}

void BClipboard::Unlock()
{
	if (!fLock.IsLocked())
		return;
	if (fLock.CountLocks() == 1)
		flock(fPrivate->lockFd, LOCK_UN);
	fLock.Unlock();
}

bool BClipboard::IsLocked() const
{
	return fLock.IsLocked();
}

status_t BClipboard::Clear()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	fPrivate->data.MakeEmpty();
	return B_OK;
}

status_t BClipboard::Commit()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	BMessage state;
	read_message(fPrivate->folder, fPrivate->file, &state);
	int32 count = 0;
	state.FindInt32(kCountField, &count);
	count++;

	BMessage written;
	written.AddInt32(kCountField, count);
	BMessenger source = be_app_messenger;
	if (source.IsValid())
		written.AddMessenger(kSourceField, source);
	written.AddMessage(kDataField, &fPrivate->data);
	status_t status = write_message(fPrivate->folder, fPrivate->file, written);
	if (status != B_OK)
		return status;
	fPrivate->localCount = (uint32)count;
	fPrivate->source = source;
	const BPrivate::ClipboardBridge* bridge = sBridge.load();
	if (bridge != NULL && is_system(fName)) {
		const void* text = NULL;
		ssize_t length = 0;
		if (fPrivate->data.FindData(kTextType, B_MIME_TYPE, &text, &length) == B_OK)
			bridge->committed((const char*)text, (size_t)length);
		else
			bridge->committed(NULL, 0);
	}

	// Every watcher hears of it; one that is gone is forgotten.
	BMessage watchers;
	read_message(fPrivate->folder, fPrivate->file + ".watchers", &watchers);
	bool forgot = false;
	BMessenger target;
	for (int32 i = 0; watchers.FindMessenger(kWatcherField, i, &target) == B_OK;) {
		BMessage notice(B_CLIPBOARD_CHANGED);
		status_t sent = target.IsValid() ? target.SendMessage(&notice, (BHandler*)NULL, 0)
		                                 : (status_t)B_BAD_PORT_ID;
		if (sent == B_BAD_PORT_ID || sent == B_BAD_TEAM_ID) {
			watchers.RemoveData(kWatcherField, i);
			forgot = true;
		} else {
			i++;
		}
	}
	if (forgot)
		write_message(fPrivate->folder, fPrivate->file + ".watchers", watchers);
	return B_OK;
}

status_t BClipboard::Revert()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	fPrivate->Load();
	return B_OK;
}

BMessenger BClipboard::DataSource() const
{
	return fPrivate->source;
}

BMessage* BClipboard::Data() const
{
	return IsLocked() ? &fPrivate->data : NULL;
}

void BPrivate::set_clipboard_bridge(const ClipboardBridge* bridge)
{
	sBridge.store(bridge);
}
