// A replicant provider whose view takes down the program that makes it: when
// it is instantiated, or when it first draws (the archive's "crash" says
// which). Run as a program, it registers its app hint and writes the archive.
#include <Application.h>
#include <Message.h>
#include <View.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

class _EXPORT CrashingView : public BView {
public:
	CrashingView(BRect frame, const char* when)
	    : BView(frame, "Crasher", B_FOLLOW_NONE, B_WILL_DRAW), fWhen(when)
	{
	}
	CrashingView(BMessage* archive) : BView(archive), fWhen(archive->FindString("crash")) {}

	static BArchivable* Instantiate(BMessage* archive);
	status_t Archive(BMessage* archive, bool deep = true) const override
	{
		status_t status = BView::Archive(archive, deep);
		if (status == B_OK)
			status = archive->AddString("crash", fWhen);
		if (status == B_OK)
			status = archive->AddString("add_on", "application/x-vnd.kesto-crashing");
		return status;
	}
	void Draw(BRect) override
	{
		if (fWhen != NULL && strcmp(fWhen, "draw") == 0)
			abort();
	}

private:
	const char* fWhen;
};

BArchivable* CrashingView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "CrashingView"))
		return NULL;
	const char* when = archive->FindString("crash");
	if (when != NULL && strcmp(when, "instantiate") == 0)
		abort();
	return new CrashingView(archive);
}

int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: crashing_provider instantiate|draw ARCHIVE\n");
		return 2;
	}
	BApplication app("application/x-vnd.kesto-crashing");
	CrashingView view(BRect(20, 20, 99, 59), argv[1]);
	BMessage archive(B_ARCHIVED_OBJECT);
	view.Archive(&archive);
	std::vector<char> bytes(archive.FlattenedSize());
	archive.Flatten(bytes.data(), bytes.size());
	int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
	if (fd >= 0)
		close(fd);
	return written ? 0 : 1;
}
