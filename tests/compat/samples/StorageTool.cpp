// A command-line tool over the storage kit.
#include <StorageKit.h>
#include <posix/stdio.h>
#include <posix/stdlib.h>
#include <posix/sys/stat.h>

int main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: %s file\n", argv[0]);
		return 1;
	}
	// The true follows a symbolic link, so the size and type printed are those of its target.
	BEntry entry(argv[1], true);
	entry_ref ref;
	if (entry.GetRef(&ref) != B_OK)
		return 1;
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return 1;
	off_t size = 0;
	file.GetSize(&size);
	BNodeInfo info(&file);
	char type[B_MIME_TYPE_LENGTH];
	// A file without a type is still reported, with an empty type, instead of ending the tool.
	if (info.GetType(type) != B_OK)
		type[0] = '\0';
	BPath path(&entry);
	printf("%s: %lld bytes, type '%s'\n", path.Path(), (long long)size, type);
	return 0;
}
