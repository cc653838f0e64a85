#include "ShelfEditor.h"

#include <Roster.h>

#include "support/private/AtomicFile.h"
#include "support/private/PathNames.h"
#include "support/private/RuntimeDirs.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using BPrivate::ShelfStore;

namespace {

struct HostOfFile {
	const char* leaf;
	const char* program;
	const char* signature;
};

const HostOfFile kHosts[] = {
    {"Desktop", "kesto-tracker", "application/x-vnd.Be-TRAK"},
    {"Deskbar", "kesto-deskbar", "application/x-vnd.Be-TSKB"},
};

// The path with its folder resolved, so that two spellings of one file
// compare equal; the file itself need not exist.
std::string canonical(const std::string& path)
{
	std::string folder = BPrivate::parent_of(path);
	std::string leaf = BPrivate::leaf_of(path);
	char resolved[PATH_MAX];
	if (realpath(folder.c_str(), resolved) == NULL)
		return path;
	return std::string(resolved) + "/" + leaf;
}

std::string time_stamp()
{
	char stamp[32];
	time_t now = time(NULL);
	struct tm local;
	localtime_r(&now, &local);
	strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
	return stamp;
}

// Whether the team is a process that still runs: a host that crashed may
// linger as a zombie until its parent reaps it, and holds nothing then.
bool team_runs(team_id team)
{
	std::string path = "/proc/" + std::to_string((long)team) + "/stat";
	FILE* file = fopen(path.c_str(), "re");
	if (file == NULL)
		return kill((pid_t)team, 0) == 0 || errno == EPERM;
	char line[512];
	size_t got = fread(line, 1, sizeof(line) - 1, file);
	fclose(file);
	line[got] = '\0';
	// The state follows the command name, which ends at the last ')'.
	const char* close = strrchr(line, ')');
	if (close == NULL || close[1] != ' ')
		return true;
	return close[2] != 'Z' && close[2] != 'X';
}

bool same_shelf(const ShelfStore& a, const ShelfStore& b)
{
	if (a.CountReplicants() != b.CountReplicants() || a.NextId() != b.NextId())
		return false;
	for (int32 i = 0; i < a.CountReplicants(); i++) {
		const ShelfStore::Replicant* x = a.ReplicantAt(i);
		const ShelfStore::Replicant* y = b.ReplicantAt(i);
		if (x->id != y->id || x->archive.FlattenedSize() != y->archive.FlattenedSize())
			return false;
	}
	return true;
}

// Backup temporaries of earlier versions: "<leaf>.bak-<time>.<12 hex digits>".
bool is_old_backup_temporary(const char* name, const std::string& prefix)
{
	if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	const char* dot = strrchr(name + prefix.size(), '.');
	return dot != NULL && strlen(dot + 1) == 12 && strspn(dot + 1, "0123456789abcdef") == 12;
}

void remove_old_backup_temporaries(const std::string& path)
{
	size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
	std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".bak-";
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		if (is_old_backup_temporary(entry->d_name, prefix))
			unlinkat(dirfd(dir), entry->d_name, 0);
	}
	closedir(dir);
}

} // namespace

ShelfEditor::ShelfEditor(const std::string& path) : fPath(path)
{
	std::string real;
	if (BPrivate::resolve_shelf_path(path, &real) == B_OK)
		fPath = real;
	else
		fBrokenLink = true;
}

bool ShelfEditor::ReadBytes()
{
	std::string why;
	status_t status = BPrivate::read_shelf_file_bytes(fPath.c_str(), &fBytes, &why);
	if (status == B_ENTRY_NOT_FOUND) {
		fExists = false;
		fBytes.clear();
		return true;
	}
	if (status != B_OK) {
		fprintf(stderr, "shelfedit: %s: %s\n", fPath.c_str(), why.c_str());
		return false;
	}
	fExists = true;
	struct stat st;
	if (stat(fPath.c_str(), &st) == 0) {
		fDevice = st.st_dev;
		fNode = st.st_ino;
	}
	return true;
}

bool ShelfEditor::Unchanged() const
{
	struct stat st;
	if (stat(fPath.c_str(), &st) != 0)
		return !fExists && errno == ENOENT;
	if (!fExists || st.st_dev != fDevice || st.st_ino != fNode)
		return false;
	std::vector<uint8> now;
	std::string why;
	return BPrivate::read_shelf_file_bytes(fPath.c_str(), &now, &why) == B_OK && now == fBytes;
}

bool ShelfEditor::Read(bool missingIsEmpty)
{
	if (!ReadBytes())
		return false;
	if (!fExists) {
		if (!missingIsEmpty) {
			fprintf(stderr, "shelfedit: %s: no such file\n", fPath.c_str());
			return false;
		}
		fStore = ShelfStore();
		fChanged = fStore;
		return true;
	}
	std::string why;
	if (BPrivate::read_shelf_bytes(fBytes.data(), fBytes.size(), &fStore, &why) != B_OK) {
		fprintf(stderr,
		        "shelfedit: %s: the shelf file is damaged (%s); `shelfedit salvage %s` keeps "
		        "every replicant that reads intact\n",
		        fPath.c_str(), why.c_str(), fPath.c_str());
		return false;
	}
	fChanged = fStore;
	return true;
}

std::string ShelfEditor::RunningHost() const
{
	std::string settings = BPrivate::settings_dir();
	if (settings.empty())
		return std::string();
	std::string file = canonical(fPath);
	for (const HostOfFile& host : kHosts) {
		std::string hostFile = settings + "/shelves/" + host.leaf;
		BPrivate::resolve_shelf_path(hostFile, &hostFile);
		if (canonical(hostFile) != file)
			continue;
		app_info info;
		if (be_roster->GetAppInfo(host.signature, &info) != B_OK || !team_runs(info.team))
			return std::string();
		return std::string(host.program) + " (" + host.signature + ", team " +
		       std::to_string((long)info.team) + ")";
	}
	return std::string();
}

bool ShelfEditor::MayChange(bool force)
{
	if (fBrokenLink) {
		fprintf(stderr, "shelfedit: %s: a link to nothing; nothing changed\n", fPath.c_str());
		return false;
	}
	std::string host = RunningHost();
	std::string holder;
	status_t status = B_OK;
	if (host.empty()) {
		status = fLock.Acquire(fPath, BPrivate::ShelfLock::kForEdit, &holder);
		if (status == B_BUSY)
			host = holder;
		else if (status != B_OK) {
			fprintf(stderr, "shelfedit: %s: cannot lock the file (%s.lock, error 0x%08x)\n",
			        fPath.c_str(), fPath.c_str(), (unsigned)status);
			return false;
		}
	}
	if (host.empty()) {
		// Under the lock nobody else writes here: what is left is a leftover.
		BPrivate::remove_stale_shelf_temporaries(fPath.c_str());
		remove_old_backup_temporaries(fPath);
		return true;
	}
	if (force) {
		fprintf(stderr,
		        "shelfedit: %s: warning: %s runs and holds this shelf; changing the file anyway "
		        "(--force). The host does not see the change and writes its own shelf over "
		        "the file at its next change: end it (kill it) before it does, then start it "
		        "again\n",
		        fPath.c_str(), host.c_str());
		fHeldByAnother = true;
		return true;
	}
	fprintf(stderr,
	        "shelfedit: %s: refused: %s runs and holds this shelf, which would write over the "
	        "change; change a running shelf through kestovar's window or bescript, or quit the "
	        "host first (--force is only for a host known to be hung)\n",
	        fPath.c_str(), host.c_str());
	return false;
}

bool ShelfEditor::Backup(std::string* backupPath)
{
	std::string base = fPath + ".bak-" + time_stamp();
	std::string candidate = base;
	struct stat st;
	for (int i = 1; lstat(candidate.c_str(), &st) == 0; i++) {
		if (i > 999) {
			fprintf(stderr, "shelfedit: %s: no free name for a backup\n", fPath.c_str());
			return false;
		}
		candidate = base + "-" + std::to_string(i);
	}
	// A fixed temporary per process, which later edits and the host remove
	// when this one is killed halfway.
	int error = BPrivate::atomic_write_file(candidate, BPrivate::shelf_backup_temporary(fPath),
	                                        fBytes.data(), fBytes.size(), 0600);
	if (error != 0) {
		fprintf(stderr, "shelfedit: %s: cannot write the backup %s: %s\n", fPath.c_str(),
		        candidate.c_str(), strerror(error));
		return false;
	}
	*backupPath = candidate;
	return true;
}

bool ShelfEditor::Commit()
{
	if (fChanged.NextId() < fStore.NextId()) {
		fprintf(stderr, "shelfedit: %s: refused: the id counter would go down\n", fPath.c_str());
		return false;
	}
	for (int32 i = 0; i < fChanged.CountReplicants(); i++) {
		const ShelfStore::Replicant* replicant = fChanged.ReplicantAt(i);
		int32 before = fStore.IndexOfId(replicant->id);
		if (before >= 0 && fStore.ReplicantAt(before)->archive.FlattenedSize() !=
		                       replicant->archive.FlattenedSize()) {
			fprintf(stderr, "shelfedit: %s: refused: id %u would change its replicant\n",
			        fPath.c_str(), (unsigned)replicant->id);
			return false;
		}
	}

	std::string backup;
	if (fExists && !Backup(&backup))
		return false;

	bool replaced = false;
	status_t status = BPrivate::write_shelf_file_checked(fPath.c_str(), fChanged, [&] {
		replaced = !Unchanged();
		return replaced ? ESTALE : 0;
	});
	if (replaced) {
		fprintf(stderr,
		        "shelfedit: %s: refused: another program changed the file since it was read; it "
		        "is left as that program wrote it (run shelfedit again)\n",
		        fPath.c_str());
		if (!backup.empty())
			unlink(backup.c_str());
		return false;
	}
	if (status != B_OK) {
		fprintf(stderr, "shelfedit: %s: cannot write the shelf file (error 0x%08x)%s\n",
		        fPath.c_str(), (unsigned)status,
		        status == B_BAD_DATA ? ": it would not load back" : "");
		if (!backup.empty())
			unlink(backup.c_str());
		return false;
	}

	ShelfStore check;
	std::string why;
	status = BPrivate::read_shelf_file(fPath.c_str(), &check, &why);
	if (status != B_OK || !same_shelf(check, fChanged)) {
		fprintf(stderr, "shelfedit: %s: the file written does not read back as it should (%s)",
		        fPath.c_str(), status != B_OK ? why.c_str() : "another shelf");
		if (fExists) {
			int error = BPrivate::atomic_write_file(fPath, std::string(), fBytes.data(),
			                                        fBytes.size(), 0600);
			if (error == 0)
				fprintf(stderr, "; put the old file back\n");
			else
				fprintf(stderr, "; the old file is in the backup %s\n", backup.c_str());
		} else {
			unlink(fPath.c_str());
			fprintf(stderr, "; removed it\n");
		}
		return false;
	}
	if (!backup.empty())
		printf("backup: %s\n", backup.c_str());
	fStore = fChanged;
	// Later commits of this edit compare with what this one wrote.
	if (!ReadBytes())
		return false;
	return true;
}
