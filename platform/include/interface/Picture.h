#ifndef _PICTURE_H
#define _PICTURE_H

#include <Archivable.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BDataIO;
class BView;

// A recorded sequence of drawing instructions: made by a view between
// BeginPicture() and EndPicture(), drawn again by DrawPicture().
class BPicture : public BArchivable {
public:
	BPicture();
	BPicture(const BPicture& original);
	BPicture(BMessage* data);
	virtual ~BPicture();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;
	virtual status_t Perform(perform_code d, void* arg);

	status_t Play(void** callBackTable, int32 tableEntries, void* userData);

	status_t Flatten(BDataIO* stream);
	status_t Unflatten(BDataIO* stream);

private:
	friend class BView;
	BPicture& operator=(const BPicture&);

	struct Data;
	Data* fData;
};

#endif // _PICTURE_H
