// shelfedit: lists and repairs the shelf files the shelf hosts keep, while
// their host is down: the way back from a replicant that crashes its host at
// every start.

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <Path.h>

#include "ShelfEditor.h"
#include "app/private/MessagePrivate.h"
#include "interface/private/ShelfJournal.h"
#include "interface/private/ShelfTrash.h"
#include "support/private/AtomicFile.h"
#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef KESTO_VERSION
#define KESTO_VERSION "0.1.0"
#endif

using BPrivate::ShelfSalvage;
using BPrivate::ShelfStore;

namespace {

const char kQuarantineSuffix[] = ".quarantine";

void usage(FILE* out)
{
	fprintf(out, "usage: shelfedit list [--long] [FILE|desktop|deskbar]\n"
	             "       shelfedit remove [--force] FILE ID...\n"
	             "       shelfedit keep [--force] FILE ID...\n"
	             "       shelfedit extract FILE ID -o ARCHIVE\n"
	             "       shelfedit add [--force] FILE ARCHIVE [--position X,Y]\n"
	             "       shelfedit move [--force] SOURCE ID DESTINATION\n"
	             "       shelfedit salvage [--force] FILE\n"
	             "       shelfedit --quarantine-unknown [--force] FILE\n"
	             "       shelfedit restore [--force] FILE\n"
	             "       shelfedit marks [FILE|desktop|deskbar]\n"
	             "       shelfedit clear-mark [--force] FILE [ID...]\n"
	             "       shelfedit trash [FILE|desktop|deskbar]\n"
	             "       shelfedit undelete [--force] FILE ID\n"
	             "       shelfedit --help | --version\n"
	             "Lists and changes the shelf files of the shelf hosts while the host is down.\n"
	             "FILE is a shelf file, or desktop or deskbar for the hosts' own files under\n"
	             "$BEAPI_SETTINGS_DIR/shelves. Every change refuses a file whose host runs (use\n"
	             "kestovar's window or bescript then; --force is for a hung host only), backs\n"
	             "the file up to FILE.bak-<time>, replaces it atomically and reads it back.\n"
	             "Ids never change and the id counter never goes down.\n"
	             "marks lists the replicants that took their host down when their view was\n"
	             "made (the host keeps them as zombies); clear-mark lets the host try them again\n"
	             "(all of them without IDs). trash lists the newest replicants removed from a\n"
	             "shelf; undelete puts one back under its own id.\n"
	             "Exit status: 0 done, 1 failed, 2 usage.\n");
}

struct Arguments {
	std::string command;
	std::vector<std::string> positional;
	bool longList = false;
	bool force = false;
	bool hasOutput = false;
	std::string output;
	bool hasPosition = false;
	BPoint position;
};

std::string shelf_path(const std::string& name)
{
	if (name != "desktop" && name != "deskbar")
		return name;
	std::string settings = BPrivate::settings_dir();
	if (settings.empty())
		return std::string();
	return settings + "/shelves/" + (name == "desktop" ? "Desktop" : "Deskbar");
}

bool parse_id(const std::string& text, uint32* id)
{
	if (text.empty() || text.size() > 10 ||
	    text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	unsigned long long value = strtoull(text.c_str(), NULL, 10);
	if (value < 1 || value > (unsigned long long)INT32_MAX)
		return false;
	*id = (uint32)value;
	return true;
}

bool parse_position(const std::string& text, BPoint* point)
{
	char* end = NULL;
	errno = 0;
	float x = strtof(text.c_str(), &end);
	if (end == text.c_str() || *end != ',' || errno != 0)
		return false;
	const char* rest = end + 1;
	float y = strtof(rest, &end);
	if (end == rest || *end != '\0' || errno != 0 || x != x || y != y)
		return false;
	*point = BPoint(x, y);
	return true;
}

const char* name_of(const BMessage& archive)
{
	const char* name = NULL;
	return archive.FindString("_name", &name) == B_OK ? name : NULL;
}

// Whether the MIME database knows an application for the provider: an app
// hint whose file exists. "-" when the archive names no provider.
const char* provider_state(const BMessage& archive)
{
	const char* signature = NULL;
	if (archive.FindString("add_on", &signature) != B_OK || signature == NULL)
		return "-";
	BMimeType type(signature);
	entry_ref ref;
	if (type.InitCheck() != B_OK || type.GetAppHint(&ref) != B_OK)
		return "unknown";
	BPath path(&ref);
	struct stat st;
	if (path.InitCheck() != B_OK || stat(path.Path(), &st) != 0)
		return "unknown";
	return "known";
}

bool same_archive(const BMessage& a, const BMessage& b)
{
	ssize_t size = a.FlattenedSize();
	if (size <= 0 || size != b.FlattenedSize())
		return false;
	std::vector<char> x((size_t)size), y((size_t)size);
	return a.Flatten(x.data(), size) == B_OK && b.Flatten(y.data(), size) == B_OK && x == y;
}

std::string describe(const ShelfStore::Replicant& replicant)
{
	const char* name = name_of(replicant.archive);
	std::string text = "id " + std::to_string(replicant.id);
	if (name != NULL)
		text += " '" + std::string(name) + "'";
	return text;
}

// Runs each(file) for every shelf a listing covers: the one named, or both
// of the user's. 2, with the usage, when more are named; else 1 when any
// failed.
template <typename Each> int each_listed_shelf(const Arguments& args, Each each)
{
	if (args.positional.size() > 1) {
		usage(stderr);
		return 2;
	}
	std::vector<std::string> files = args.positional;
	if (files.empty())
		files = {"desktop", "deskbar"};
	int status = 0;
	for (const std::string& file : files) {
		if (!each(file))
			status = 1;
	}
	return status;
}

int list(const Arguments& args)
{
	return each_listed_shelf(args, [&](const std::string& file) {
		std::string path = shelf_path(file);
		if (path.empty()) {
			fprintf(stderr, "shelfedit: %s: no settings folder ($BEAPI_SETTINGS_DIR or $HOME)\n",
			        file.c_str());
			return false;
		}
		ShelfEditor editor(path);
		if (!editor.Read(args.positional.empty()))
			return false;
		const ShelfStore& store = editor.Store();
		printf("# %s: %d replicant%s, next id %u%s\n", path.c_str(), (int)store.CountReplicants(),
		       store.CountReplicants() == 1 ? "" : "s", (unsigned)store.NextId(),
		       editor.Exists() ? "" : " (no file)");
		if (store.CountReplicants() == 0)
			return true;
		printf("%-6s %-20s %-20s %-36s %-8s %-14s %s\n", "ID", "NAME", "CLASS", "PROVIDER", "APP",
		       "POSITION", "SIZE");
		for (int32 i = 0; i < store.CountReplicants(); i++) {
			const ShelfStore::Replicant* replicant = store.ReplicantAt(i);
			const BMessage& archive = replicant->archive;
			const char* name = name_of(archive);
			const char* className = NULL;
			archive.FindString("class", &className);
			const char* signature = NULL;
			archive.FindString("add_on", &signature);
			char position[64];
			snprintf(position, sizeof(position), "%g,%g", replicant->position.x,
			         replicant->position.y);
			printf("%-6u %-20s %-20s %-36s %-8s %-14s %ld\n", (unsigned)replicant->id,
			       name != NULL ? ("'" + std::string(name) + "'").c_str() : "-",
			       className != NULL ? className : "-", signature != NULL ? signature : "-",
			       provider_state(archive), position, (long)archive.FlattenedSize());
			if (args.longList)
				BPrivate::print_message(archive, stdout, 1);
		}
		return true;
	});
}

// The ids named on the command line, each on the shelf.
bool shelf_ids(const ShelfEditor& editor, const std::vector<std::string>& texts,
               std::vector<uint32>* ids)
{
	for (const std::string& text : texts) {
		uint32 id = 0;
		if (!parse_id(text, &id)) {
			fprintf(stderr, "shelfedit: %s: not an id\n", text.c_str());
			return false;
		}
		if (editor.Store().IndexOfId(id) < 0) {
			fprintf(stderr, "shelfedit: %s: no replicant with the id %u\n", editor.Path().c_str(),
			        (unsigned)id);
			return false;
		}
		ids->push_back(id);
	}
	return true;
}

int remove_or_keep(const Arguments& args, bool keep)
{
	if (args.positional.size() < 2) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	std::vector<uint32> ids;
	if (!editor.MayChange(args.force) || !editor.Read(false) ||
	    !shelf_ids(editor,
	               std::vector<std::string>(args.positional.begin() + 1, args.positional.end()),
	               &ids))
		return 1;
	ShelfStore& changed = editor.Changed();
	int removed = 0;
	for (int32 i = changed.CountReplicants() - 1; i >= 0; i--) {
		const ShelfStore::Replicant* replicant = changed.ReplicantAt(i);
		bool named = false;
		for (uint32 id : ids)
			named = named || id == replicant->id;
		if (named == keep)
			continue;
		printf("removed %s\n", describe(*replicant).c_str());
		changed.RemoveAt(i);
		removed++;
	}
	if (removed == 0) {
		printf("%s: nothing to remove\n", editor.Path().c_str());
		return 0;
	}
	return editor.Commit() ? 0 : 1;
}

int extract(const Arguments& args)
{
	if (args.positional.size() != 2 || !args.hasOutput) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	std::vector<uint32> ids;
	if (!editor.Read(false) ||
	    !shelf_ids(editor, std::vector<std::string>(1, args.positional[1]), &ids))
		return 1;
	const ShelfStore::Replicant* replicant =
	    editor.Store().ReplicantAt(editor.Store().IndexOfId(ids[0]));
	ssize_t size = replicant->archive.FlattenedSize();
	std::vector<char> bytes(size > 0 ? (size_t)size : 0);
	if (size <= 0 || replicant->archive.Flatten(bytes.data(), size) != B_OK) {
		fprintf(stderr, "shelfedit: %s: id %u cannot be flattened\n", editor.Path().c_str(),
		        (unsigned)ids[0]);
		return 1;
	}
	int error =
	    BPrivate::atomic_write_file(args.output, std::string(), bytes.data(), bytes.size(), 0600);
	if (error != 0) {
		fprintf(stderr, "shelfedit: %s: cannot write it: %s\n", args.output.c_str(),
		        strerror(error));
		return 1;
	}
	printf("extracted %s to %s (%ld bytes)\n", describe(*replicant).c_str(), args.output.c_str(),
	       (long)size);
	return 0;
}

bool read_archive(const std::string& path, BMessage* archive)
{
	std::vector<uint8> bytes;
	std::string why;
	status_t status = BPrivate::read_shelf_file_bytes(path.c_str(), &bytes, &why);
	if (status != B_OK) {
		fprintf(stderr, "shelfedit: %s: %s\n", path.c_str(),
		        status == B_ENTRY_NOT_FOUND ? "no such file" : why.c_str());
		return false;
	}
	if (archive->Unflatten((const char*)bytes.data(), (ssize_t)bytes.size()) != B_OK) {
		fprintf(stderr, "shelfedit: %s: not a flattened message\n", path.c_str());
		return false;
	}
	if (!BPrivate::is_replicant_archive(*archive)) {
		fprintf(stderr, "shelfedit: %s: not a replicant archive (it needs a \"class\")\n",
		        path.c_str());
		return false;
	}
	return true;
}

BPoint archived_location(const BMessage& archive)
{
	BRect frame;
	if (archive.FindRect("_frame", &frame) == B_OK)
		return frame.LeftTop();
	return BPoint(0, 0);
}

// Adds to the changed shelf; false with the reason on standard error.
bool add_to(ShelfEditor* editor, const BMessage& archive, BPoint position, uint32* id)
{
	status_t status = editor->Changed().Add(archive, position, id);
	if (status == B_ERROR)
		fprintf(stderr, "shelfedit: %s: the shelf has given out all its ids\n",
		        editor->Path().c_str());
	else if (status != B_OK)
		fprintf(stderr, "shelfedit: %s: cannot add the replicant (error 0x%08x)\n",
		        editor->Path().c_str(), (unsigned)status);
	return status == B_OK;
}

int add(const Arguments& args)
{
	if (args.positional.size() != 2) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	BMessage archive;
	if (!editor.MayChange(args.force) || !editor.Read(true) ||
	    !read_archive(args.positional[1], &archive))
		return 1;
	uint32 id = 0;
	if (!add_to(&editor, archive, args.hasPosition ? args.position : archived_location(archive),
	            &id))
		return 1;
	if (!editor.Commit())
		return 1;
	printf("added %s as id %u\n", args.positional[1].c_str(), (unsigned)id);
	return 0;
}

// Puts a file back as it was after a later step of a two-file change failed.
void undo(const ShelfEditor& editor, const std::vector<uint8>& bytes, bool existed)
{
	int error = existed ? BPrivate::atomic_write_file(editor.Path(), std::string(), bytes.data(),
	                                                  bytes.size(), 0600)
	                    : (unlink(editor.Path().c_str()) == 0 ? 0 : errno);
	if (error == 0)
		fprintf(stderr, "shelfedit: %s: put back as it was\n", editor.Path().c_str());
	else
		fprintf(stderr,
		        "shelfedit: %s: cannot be put back as it was (%s); its backup is beside it\n",
		        editor.Path().c_str(), strerror(error));
}

int move(const Arguments& args)
{
	if (args.positional.size() != 3) {
		usage(stderr);
		return 2;
	}
	ShelfEditor source(shelf_path(args.positional[0]));
	ShelfEditor destination(shelf_path(args.positional[2]));
	std::vector<uint32> ids;
	char a[PATH_MAX], b[PATH_MAX];
	if (realpath(source.Path().c_str(), a) != NULL &&
	    realpath(destination.Path().c_str(), b) != NULL && strcmp(a, b) == 0) {
		fprintf(stderr, "shelfedit: %s: source and destination are the same file\n",
		        source.Path().c_str());
		return 1;
	}
	// Both locks in one order, so that two opposite moves never hold one each.
	bool sourceFirst = source.Path() < destination.Path();
	ShelfEditor& first = sourceFirst ? source : destination;
	ShelfEditor& second = sourceFirst ? destination : source;
	if (!first.MayChange(args.force) || !second.MayChange(args.force) || !source.Read(false) ||
	    !shelf_ids(source, std::vector<std::string>(1, args.positional[1]), &ids))
		return 1;
	if (destination.HeldByAnother()) {
		// Its host would write over the replicant, which would then be on
		// no shelf at all.
		fprintf(stderr,
		        "shelfedit: %s: refused: not even --force moves a replicant onto a shelf whose "
		        "host runs\n",
		        destination.Path().c_str());
		return 1;
	}
	if (!destination.Read(true))
		return 1;
	int32 index = source.Store().IndexOfId(ids[0]);
	const ShelfStore::Replicant replicant = *source.Store().ReplicantAt(index);
	uint32 newId = 0;
	if (!add_to(&destination, replicant.archive, replicant.position, &newId))
		return 1;
	source.Changed().RemoveAt(index);
	// The destination first: a failure in between leaves the replicant on
	// both shelves, never on none.
	std::vector<uint8> destinationBytes = destination.Bytes();
	bool destinationExisted = destination.Exists();
	if (!destination.Commit())
		return 1;
	if (!source.Commit()) {
		undo(destination, destinationBytes, destinationExisted);
		return 1;
	}
	printf("moved %s of %s to %s as id %u\n", describe(replicant).c_str(), source.Path().c_str(),
	       destination.Path().c_str(), (unsigned)newId);
	return 0;
}

int salvage(const Arguments& args)
{
	if (args.positional.size() != 1) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	if (!editor.MayChange(args.force) || !editor.ReadBytes())
		return 1;
	if (!editor.Exists()) {
		fprintf(stderr, "shelfedit: %s: no such file\n", editor.Path().c_str());
		return 1;
	}
	ShelfStore sound;
	std::string why;
	if (BPrivate::read_shelf_bytes(editor.Bytes().data(), editor.Bytes().size(), &sound, &why) ==
	    B_OK) {
		printf("%s: sound, %d replicants, next id %u; nothing to salvage\n", editor.Path().c_str(),
		       (int)sound.CountReplicants(), (unsigned)sound.NextId());
		return 0;
	}
	printf("%s: damaged (%s)\n", editor.Path().c_str(), why.c_str());
	ShelfStore salvaged;
	ShelfSalvage report;
	if (BPrivate::salvage_shelf_bytes(editor.Bytes().data(), editor.Bytes().size(), &salvaged,
	                                  &report) != B_OK) {
		fprintf(stderr, "shelfedit: %s: out of memory\n", editor.Path().c_str());
		return 1;
	}
	for (int32 i = 0; i < salvaged.CountReplicants(); i++)
		printf("kept %s\n", describe(*salvaged.ReplicantAt(i)).c_str());
	for (const ShelfSalvage::Lost& lost : report.lost) {
		printf("lost replicant %d", (int)lost.index);
		if (lost.id > 0)
			printf(" (id %u)", (unsigned)lost.id);
		printf(": %s\n", lost.why.c_str());
	}
	int32 unaccounted = report.LostCount() - (int32)report.lost.size();
	if (unaccounted > 0)
		printf("lost %d more: the file ends before them\n", (int)unaccounted);
	if (!report.counterRead)
		printf("the id counter cannot be read: it is set above every id seen\n");
	editor.SetChanged(salvaged);
	if (!editor.Commit())
		return 1;
	printf("%s: %s, next id %u\n", editor.Path().c_str(), report.Summary().c_str(),
	       (unsigned)salvaged.NextId());
	return 0;
}

int quarantine(const Arguments& args)
{
	if (args.positional.size() != 1) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	ShelfEditor held(editor.Path() + kQuarantineSuffix);
	if (!editor.MayChange(args.force) || !editor.Read(false) || !held.Read(true))
		return 1;
	int moved = 0;
	ShelfStore& changed = editor.Changed();
	for (int32 i = changed.CountReplicants() - 1; i >= 0; i--) {
		const ShelfStore::Replicant replicant = *changed.ReplicantAt(i);
		if (strcmp(provider_state(replicant.archive), "unknown") != 0)
			continue;
		status_t status =
		    held.Changed().Insert(replicant.id, replicant.archive, replicant.position);
		if (status != B_OK) {
			fprintf(stderr, "shelfedit: %s: already holds a replicant with the id %u\n",
			        held.Path().c_str(), (unsigned)replicant.id);
			return 1;
		}
		changed.RemoveAt(i);
		printf("quarantined %s (%s): no application is known for it\n", describe(replicant).c_str(),
		       replicant.archive.FindString("add_on"));
		moved++;
	}
	if (moved == 0) {
		printf("%s: every provider is known; nothing to quarantine\n", editor.Path().c_str());
		return 0;
	}
	std::vector<uint8> heldBytes = held.Bytes();
	bool heldExisted = held.Exists();
	if (!held.Commit())
		return 1;
	if (!editor.Commit()) {
		undo(held, heldBytes, heldExisted);
		return 1;
	}
	printf("%s: %d replicant%s moved to %s; `shelfedit restore %s` puts them back\n",
	       editor.Path().c_str(), moved, moved == 1 ? "" : "s", held.Path().c_str(),
	       args.positional[0].c_str());
	return 0;
}

int restore(const Arguments& args)
{
	if (args.positional.size() != 1) {
		usage(stderr);
		return 2;
	}
	ShelfEditor editor(shelf_path(args.positional[0]));
	ShelfEditor held(editor.Path() + kQuarantineSuffix);
	if (!editor.MayChange(args.force) || !held.ReadBytes())
		return 1;
	if (!held.Exists()) {
		printf("%s: no %s; nothing to restore\n", editor.Path().c_str(), held.Path().c_str());
		return 0;
	}
	if (!held.Read(false) || !editor.Read(true))
		return 1;
	const ShelfStore& quarantined = held.Store();
	int32 restored = 0;
	for (int32 i = 0; i < quarantined.CountReplicants(); i++) {
		const ShelfStore::Replicant* replicant = quarantined.ReplicantAt(i);
		// Restored by an earlier run that kept the quarantine file.
		int32 index = editor.Changed().IndexOfId(replicant->id);
		if (index >= 0 &&
		    same_archive(editor.Changed().ReplicantAt(index)->archive, replicant->archive)) {
			printf("%s is on the shelf already\n", describe(*replicant).c_str());
			continue;
		}
		restored++;
		// Ids are never given out twice on a shelf, so the id is free,
		// unless the file was replaced meanwhile.
		if (editor.Changed().Insert(replicant->id, replicant->archive, replicant->position) ==
		    B_OK) {
			printf("restored %s\n", describe(*replicant).c_str());
			continue;
		}
		uint32 id = 0;
		if (!add_to(&editor, replicant->archive, replicant->position, &id))
			return 1;
		printf("restored %s as id %u: its id is taken\n", describe(*replicant).c_str(),
		       (unsigned)id);
	}
	if (restored > 0 && !editor.Commit())
		return 1;
	if (editor.HeldByAnother()) {
		// The running host may write its shelf over the restored ones: the
		// quarantine file keeps them until a restore with the host down.
		printf("%s: %d replicant%s restored; %s is kept, as the host runs: run `shelfedit "
		       "restore %s` again once it is down\n",
		       editor.Path().c_str(), (int)restored, restored == 1 ? "" : "s", held.Path().c_str(),
		       args.positional[0].c_str());
		return 0;
	}
	// The quarantine file goes, kept as its backup.
	std::string backup;
	if (!held.Backup(&backup) || unlink(held.Path().c_str()) != 0) {
		fprintf(stderr, "shelfedit: %s: cannot be removed; its replicants are back on %s\n",
		        held.Path().c_str(), editor.Path().c_str());
		return 1;
	}
	printf("backup: %s\n", backup.c_str());
	printf("%s: %d replicant%s restored\n", editor.Path().c_str(), (int)restored,
	       restored == 1 ? "" : "s");
	return 0;
}

int marks(const Arguments& args)
{
	return each_listed_shelf(args, [](const std::string& file) {
		std::string path = shelf_path(file);
		BPrivate::ShelfJournal journal;
		if (path.empty() || BPrivate::read_shelf_journal(path, &journal) != B_OK) {
			fprintf(stderr, "shelfedit: %s: the journal does not read\n",
			        BPrivate::shelf_journal_path(path).c_str());
			return false;
		}
		ShelfEditor editor(path);
		editor.Read(true);
		printf("# %s: %d marked replicant%s\n", path.c_str(), (int)journal.marked.size(),
		       journal.marked.size() == 1 ? "" : "s");
		for (uint32 id : journal.marked) {
			int32 index = editor.Store().IndexOfId(id);
			const char* name =
			    index >= 0 ? name_of(editor.Store().ReplicantAt(index)->archive) : NULL;
			printf("%u %s\n", (unsigned)id,
			       index < 0 ? "(no longer on the shelf)"
			                 : (name != NULL ? ("'" + std::string(name) + "'").c_str() : "-"));
		}
		return true;
	});
}

int clear_mark(const Arguments& args)
{
	if (args.positional.empty()) {
		usage(stderr);
		return 2;
	}
	std::string path = shelf_path(args.positional[0]);
	ShelfEditor editor(path);
	if (path.empty() || !editor.MayChange(args.force))
		return 1;
	BPrivate::ShelfJournal journal;
	if (BPrivate::read_shelf_journal(path, &journal) != B_OK)
		fprintf(stderr, "shelfedit: %s: the journal does not read; it is cleared\n",
		        BPrivate::shelf_journal_path(path).c_str());
	std::vector<uint32> ids;
	for (size_t i = 1; i < args.positional.size(); i++) {
		uint32 id = 0;
		if (!parse_id(args.positional[i], &id)) {
			fprintf(stderr, "shelfedit: %s: not an id\n", args.positional[i].c_str());
			return 2;
		}
		if (!journal.IsMarked(id)) {
			fprintf(stderr, "shelfedit: %s: replicant %u is not marked\n", path.c_str(),
			        (unsigned)id);
			return 1;
		}
		ids.push_back(id);
	}
	size_t before = journal.marked.size();
	if (ids.empty())
		journal.marked.clear();
	for (uint32 id : ids)
		journal.marked.erase(std::find(journal.marked.begin(), journal.marked.end(), id));
	// A host that is down makes nothing: what it was making is no mark.
	journal.pending.clear();
	status_t status = BPrivate::write_shelf_journal(path, journal);
	if (status != B_OK) {
		fprintf(stderr, "shelfedit: %s: cannot write the journal (error 0x%08x)\n", path.c_str(),
		        (unsigned)status);
		return 1;
	}
	printf("%s: %d mark%s cleared\n", path.c_str(), (int)(before - journal.marked.size()),
	       before - journal.marked.size() == 1 ? "" : "s");
	return 0;
}

// Reads the trash of the shelf at path; false, saying so, when it does not read.
bool read_trash(const std::string& path, std::vector<BPrivate::TrashEntry>* entries)
{
	if (path.empty() || BPrivate::read_shelf_trash(path, entries) != B_OK) {
		fprintf(stderr, "shelfedit: %s: the trash does not read\n",
		        BPrivate::shelf_trash_path(path).c_str());
		return false;
	}
	return true;
}

int trash(const Arguments& args)
{
	return each_listed_shelf(args, [](const std::string& file) {
		std::string path = shelf_path(file);
		std::vector<BPrivate::TrashEntry> entries;
		if (!read_trash(path, &entries))
			return false;
		printf("# %s: %d replicant%s in the trash\n", path.c_str(), (int)entries.size(),
		       entries.size() == 1 ? "" : "s");
		if (entries.empty())
			return true;
		printf("%-6s %-20s %-20s %s\n", "ID", "NAME", "REMOVED", "CLASS");
		for (const BPrivate::TrashEntry& entry : entries) {
			char when[32] = "-";
			time_t seconds = (time_t)entry.time;
			struct tm local;
			if (localtime_r(&seconds, &local) != NULL)
				strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &local);
			const char* className = NULL;
			entry.archive.FindString("class", &className);
			printf("%-6u %-20s %-20s %s\n", (unsigned)entry.id,
			       entry.name.empty() ? "-" : ("'" + entry.name + "'").c_str(), when,
			       className != NULL ? className : "-");
		}
		return true;
	});
}

int undelete(const Arguments& args)
{
	uint32 id = 0;
	if (args.positional.size() != 2) {
		usage(stderr);
		return 2;
	}
	if (!parse_id(args.positional[1], &id)) {
		fprintf(stderr, "shelfedit: %s: not an id\n", args.positional[1].c_str());
		return 2;
	}
	std::string path = shelf_path(args.positional[0]);
	ShelfEditor editor(path);
	if (path.empty() || !editor.MayChange(args.force) || !editor.Read(true))
		return 1;
	std::vector<BPrivate::TrashEntry> entries;
	if (!read_trash(path, &entries))
		return 1;
	for (size_t i = entries.size(); i-- > 0;) {
		if (entries[i].id != id)
			continue;
		ShelfStore changed(editor.Store());
		if (changed.Insert(id, entries[i].archive, entries[i].position) != B_OK) {
			fprintf(stderr, "shelfedit: %s: replicant %u is on the shelf already\n", path.c_str(),
			        (unsigned)id);
			return 1;
		}
		editor.SetChanged(changed);
		// The shelf first: a crash between the two leaves the replicant in
		// both, never in neither.
		if (!editor.Commit())
			return 1;
		entries.erase(entries.begin() + i);
		if (BPrivate::write_shelf_trash(path, entries) != B_OK)
			fprintf(stderr,
			        "shelfedit: %s: the replicant is back, but the trash cannot be "
			        "written; it still lists it\n",
			        path.c_str());
		printf("%s: replicant %u is back\n", path.c_str(), (unsigned)id);
		return 0;
	}
	fprintf(stderr, "shelfedit: %s: no replicant of id %u in the trash\n", path.c_str(),
	        (unsigned)id);
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	Arguments args;
	bool optionsEnded = false;
	for (int i = 1; i < argc; i++) {
		std::string arg = argv[i];
		if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
			if (args.command.empty())
				args.command = arg;
			else
				args.positional.push_back(arg);
			continue;
		}
		if (arg == "--") {
			optionsEnded = true;
		} else if (arg == "--help" || arg == "-h") {
			usage(stdout);
			return 0;
		} else if (arg == "--version") {
			printf("shelfedit %s\n", KESTO_VERSION);
			return 0;
		} else if (arg == "--long" || arg == "-l") {
			args.longList = true;
		} else if (arg == "--force") {
			args.force = true;
		} else if (arg == "--quarantine-unknown") {
			if (!args.command.empty())
				args.positional.insert(args.positional.begin(), args.command);
			args.command = "quarantine";
		} else if ((arg == "-o" || arg == "--position") && i + 1 < argc) {
			std::string value = argv[++i];
			if (arg == "-o") {
				args.hasOutput = true;
				args.output = value;
			} else if (!parse_position(value, &args.position)) {
				fprintf(stderr, "shelfedit: %s: not a position (X,Y)\n", value.c_str());
				return 2;
			} else
				args.hasPosition = true;
		} else {
			fprintf(stderr, "shelfedit: unknown option %s\n", arg.c_str());
			usage(stderr);
			return 2;
		}
	}

	if (args.command.empty()) {
		usage(stderr);
		return 2;
	}
	if ((args.hasOutput && args.command != "extract") ||
	    (args.hasPosition && args.command != "add") || (args.longList && args.command != "list")) {
		usage(stderr);
		return 2;
	}
	if (args.command == "list")
		return list(args);
	if (args.command == "remove")
		return remove_or_keep(args, false);
	if (args.command == "keep")
		return remove_or_keep(args, true);
	if (args.command == "extract")
		return extract(args);
	if (args.command == "add")
		return add(args);
	if (args.command == "move")
		return move(args);
	if (args.command == "salvage")
		return salvage(args);
	if (args.command == "quarantine")
		return quarantine(args);
	if (args.command == "restore")
		return restore(args);
	if (args.command == "marks")
		return marks(args);
	if (args.command == "clear-mark")
		return clear_mark(args);
	if (args.command == "trash")
		return trash(args);
	if (args.command == "undelete")
		return undelete(args);
	fprintf(stderr, "shelfedit: unknown command %s\n", args.command.c_str());
	usage(stderr);
	return 2;
}
