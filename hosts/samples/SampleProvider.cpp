// A sample replicant provider. Run as a program it shows its replicant view
// in a window, with the view's dragger and an About box; every start also
// registers its signature's app hint (the application object does so), so
// that shelves can find its icon and its code. For scripts it hands out the
// archive of its replicant view instead, printed or written to a file as a
// flattened message that the scripting tool can send to a shelf. A shelf
// that holds the replicant loads this program as an add-on and makes the
// view from the class it exports.
//
// Built once per sample with SAMPLE_PROGRAM, SAMPLE_SIGNATURE, SAMPLE_VIEW
// (the view's class, declared in SAMPLE_VIEW_HEADER), SAMPLE_NAME,
// SAMPLE_WIDTH and SAMPLE_HEIGHT defined.

#include <AppDefs.h>
#include <Application.h>
#include <Dragger.h>
#include <Message.h>
#include <Point.h>
#include <View.h>

#include SAMPLE_VIEW_HEADER

#include "CommandLine.h"
#include "SampleApp.h"
#include "SampleWindow.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

void usage(FILE* out)
{
	fprintf(out,
	        "usage: " SAMPLE_PROGRAM " [--archive FILE | --print] [--name NAME] [--at X,Y]\n"
	        "       [--add-on SIGNATURE | --no-add-on]\n"
	        "       " SAMPLE_PROGRAM " --help | --version\n" SAMPLE_PROGRAM
	        " is a sample replicant provider for the shelf hosts: an\n"
	        "application with its own mini icon whose replicant (\"" SAMPLE_NAME "\") can be put\n"
	        "on a shelf.\n"
	        "  Registers " SAMPLE_SIGNATURE " and shows the replicant in a window; with\n"
	        "  --archive or --print, hands out its archive instead and ends.\n"
	        "  --archive FILE      write the archive to FILE as a flattened message\n"
	        "  --print             print the archive\n"
	        "  --name NAME         the replicant's name (default \"" SAMPLE_NAME "\")\n"
	        "  --at X,Y            where the replicant's frame starts, or the window's\n"
	        "                      (default 20,20)\n"
	        "  --add-on SIGNATURE  name another provider in \"add_on\"\n"
	        "  --no-add-on         leave \"add_on\" out\n"
	        "  --help              print this and exit\n"
	        "  --version           print the version and exit\n");
}

int write_archive(const BMessage& archive, const char* path)
{
	ssize_t size = archive.FlattenedSize();
	std::vector<char> bytes(size > 0 ? size : 0);
	if (size <= 0 || archive.Flatten(bytes.data(), size) != B_OK) {
		fprintf(stderr, SAMPLE_PROGRAM ": cannot flatten the archive\n");
		return 1;
	}
	int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (fd < 0) {
		fprintf(stderr, SAMPLE_PROGRAM ": cannot write %s: %s\n", path, strerror(errno));
		return 1;
	}
	ssize_t written = write(fd, bytes.data(), bytes.size());
	int closed = close(fd);
	if (written != size || closed != 0) {
		fprintf(stderr, SAMPLE_PROGRAM ": cannot write %s: %s\n", path, strerror(errno));
		return 1;
	}
	return 0;
}

// The view's handle, in its bottom-right corner as the platform's samples
// put it: dragged, it carries the view away as a replicant.
void add_dragger(BView* view)
{
	BRect handle = view->Bounds();
	handle.left = handle.right - 7;
	handle.top = handle.bottom - 7;
	view->AddChild(new BDragger(handle, view, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM));
}

} // namespace

int main(int argc, char** argv)
{
	const char* archivePath = NULL;
	bool print = false;
	const char* name = SAMPLE_NAME;
	const char* addOn = SAMPLE_SIGNATURE;
	float x = 20;
	float y = 20;
	for (int i = 1; i < argc; i++) {
		bool hasValue = i + 1 < argc;
		if (strcmp(argv[i], "--archive") == 0 && hasValue)
			archivePath = argv[++i];
		else if (strcmp(argv[i], "--print") == 0)
			print = true;
		else if (strcmp(argv[i], "--name") == 0 && hasValue)
			name = argv[++i];
		else if (strcmp(argv[i], "--add-on") == 0 && hasValue)
			addOn = argv[++i];
		else if (strcmp(argv[i], "--no-add-on") == 0)
			addOn = NULL;
		else if (strcmp(argv[i], "--at") == 0 && hasValue) {
			if (sscanf(argv[++i], "%f,%f", &x, &y) != 2) {
				fprintf(stderr, SAMPLE_PROGRAM ": --at takes X,Y, not %s\n", argv[i]);
				return 2;
			}
		} else {
			int status = kesto::standard_option(argv[i], SAMPLE_PROGRAM, usage);
			return status >= 0 ? status : kesto::unknown_option(argv[i], SAMPLE_PROGRAM, usage);
		}
	}

	// Running as an application is what makes the signature's app hint name
	// this executable.
	SampleApp app(SAMPLE_SIGNATURE, SAMPLE_NAME, SAMPLE_VIEW::About());
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, SAMPLE_PROGRAM ": cannot start (error 0x%08x)\n",
		        (unsigned)app.InitCheck());
		return 1;
	}

	if (archivePath == NULL && !print) {
		SAMPLE_VIEW* view = new SAMPLE_VIEW(BRect(0, 0, SAMPLE_WIDTH, SAMPLE_HEIGHT), name, addOn);
		add_dragger(view);
		SampleWindow* window = new SampleWindow(BPoint(x, y), name, view);
		window->Show();
		app.Run();
		return 0;
	}

	// The archive a drag of the handle would carry, the handle with it.
	SAMPLE_VIEW view(BRect(x, y, x + SAMPLE_WIDTH, y + SAMPLE_HEIGHT), name, addOn);
	add_dragger(&view);
	BMessage archive(B_ARCHIVED_OBJECT);
	if (view.Archive(&archive) != B_OK) {
		fprintf(stderr, SAMPLE_PROGRAM ": cannot archive the replicant\n");
		return 1;
	}
	if (archivePath == NULL) {
		archive.PrintToStream();
		return 0;
	}
	return write_archive(archive, archivePath);
}
