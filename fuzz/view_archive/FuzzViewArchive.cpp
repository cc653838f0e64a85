// Feeds any bytes, unflattened, to the archive constructors of the menu
// classes, BMenuField, BBox and BStringView, as a replicant's archive could
// hold them: whatever they make must archive again and be deleted cleanly.

#include <Box.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <StringView.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "SeedOption.h"

namespace {

typedef BArchivable* (*Instantiator)(BMessage*);

struct Class {
	const char* name;
	Instantiator instantiate;
};

const Class kClasses[] = {
    {"BMenu", BMenu::Instantiate},
    {"BPopUpMenu", BPopUpMenu::Instantiate},
    {"BMenuBar", BMenuBar::Instantiate},
    {"BMenuItem", BMenuItem::Instantiate},
    {"BSeparatorItem", BSeparatorItem::Instantiate},
    {"BMenuField", BMenuField::Instantiate},
    {"BBox", BBox::Instantiate},
    {"BStringView", BStringView::Instantiate},
};

void exercise(BMessage* archive)
{
	for (const Class& c : kClasses) {
		// Each class in turn reads the same fields.
		archive->RemoveName("class");
		archive->AddString("class", c.name);
		BArchivable* object = c.instantiate(archive);
		if (object == NULL)
			continue;
		BMessage again;
		object->Archive(&again, true);
		if (BMenu* menu = dynamic_cast<BMenu*>(object)) {
			float width, height;
			menu->GetPreferredSize(&width, &height);
			menu->FindMarked();
			for (int32 i = 0; i < menu->CountItems(); i++)
				menu->ItemAt(i)->Label();
		}
		delete object;
	}
}

int write_seeds(const char* directory)
{
	auto save = [&](const char* name, const BMessage& message) {
		std::vector<char> bytes(message.FlattenedSize());
		if (message.Flatten(bytes.data(), bytes.size()) != B_OK)
			return false;
		return write_seed_file(directory, name, bytes.data(), bytes.size());
	};
	BMenuBar bar(BRect(0, 0, 100, 20), "bar");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("Open", new BMessage('open'), 'O'));
	file->AddSeparatorItem();
	BMenu* recent = new BMenu("Recent");
	recent->AddItem(new BMenuItem("notes", new BMessage('note')));
	file->AddItem(recent);
	bar.AddItem(file);
	BMessage barArchive;
	bar.Archive(&barArchive);
	BPopUpMenu* sizes = new BPopUpMenu("sizes");
	sizes->AddItem(new BMenuItem("Small", NULL));
	BMenuField field(BRect(0, 0, 150, 20), "field", "Size:", sizes);
	BMessage fieldArchive;
	field.Archive(&fieldArchive);
	BBox box(BRect(0, 0, 50, 50), "box");
	box.SetLabel(new BStringView(BRect(0, 0, 30, 12), "label", "Label"));
	BMessage boxArchive;
	box.Archive(&boxArchive);
	bool ok =
	    save("menubar", barArchive) && save("menufield", fieldArchive) && save("box", boxArchive);
	return ok ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<char> bytes((const char*)data, (const char*)data + size);
	BMessage archive;
	if (archive.Unflatten(bytes.data(), (ssize_t)bytes.size()) != B_OK)
		return 0;
	exercise(&archive);
	return 0;
}
