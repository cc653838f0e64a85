// Lists a folder: each entry's kind, size and name, then a count. With no
// folder named, it fills a scratch folder in the temporary folder, lists
// that, checks what it found and cleans up.
#include <StorageKit.h>
#include <posix/stdio.h>
#include <posix/string.h>

static status_t ListFolder(BDirectory& folder, int32* files, int32* folders, int32* links)
{
	*files = *folders = *links = 0;
	folder.Rewind();
	BEntry entry;
	while (folder.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		entry.GetName(name);
		off_t size = 0;
		entry.GetSize(&size);
		const char* kind = "file";
		if (entry.IsDirectory()) {
			kind = "folder";
			(*folders)++;
		} else if (entry.IsSymLink()) {
			kind = "link";
			(*links)++;
		} else
			(*files)++;
		printf("%-6s %10lld  %s\n", kind, (long long)size, name);
	}
	printf("%ld entries\n", (long)folder.CountEntries());
	return B_OK;
}

static int SelfTest()
{
	BPath temp;
	if (find_directory(B_COMMON_TEMP_DIRECTORY, &temp, true) != B_OK)
		return 1;
	BDirectory parent(temp.Path());
	BDirectory scratch;
	parent.CreateDirectory("FolderLister", &scratch);
	if (scratch.InitCheck() != B_OK && scratch.SetTo(&parent, "FolderLister") != B_OK)
		return 1;

	BFile file;
	if (scratch.CreateFile("notes.txt", &file) != B_OK)
		return 1;
	const char text[] = "Remember the milk.\n";
	file.Write(text, strlen(text));
	file.Sync();
	scratch.CreateDirectory("pictures", NULL);
	scratch.CreateSymLink("latest", "notes.txt", NULL);

	int32 files, folders, links;
	ListFolder(scratch, &files, &folders, &links);
	const bool right = files == 1 && folders == 1 && links == 1 && scratch.CountEntries() == 3;

	// Clean up, leaving the temporary folder as it was.
	BEntry entry;
	scratch.Rewind();
	while (scratch.GetNextEntry(&entry) == B_OK)
		entry.Remove();
	BEntry self;
	scratch.GetEntry(&self);
	self.Remove();
	return right && !self.Exists() ? 0 : 1;
}

int main(int argc, char** argv)
{
	if (argc < 2)
		return SelfTest();
	BDirectory folder(argv[1]);
	if (folder.InitCheck() != B_OK) {
		fprintf(stderr, "%s: not a folder that can be read (error %ld)\n", argv[1],
		        (long)folder.InitCheck());
		return 1;
	}
	int32 files, folders, links;
	ListFolder(folder, &files, &folders, &links);
	return 0;
}
