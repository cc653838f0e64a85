#include <Cursor.h>

#include <AppDefs.h>
#include <Message.h>

#include "app/private/CursorState.h"

#include <string.h>

BCursor::BCursor(const void* cursorData) : fDefault(!BPrivate::valid_cursor_data(cursorData))
{
	// Data not in the cursor form gives the system's arrow.
	memcpy(fData, fDefault ? B_HAND_CURSOR : cursorData, sizeof(fData));
}

BCursor::BCursor(BMessage* data) : BArchivable(data), fDefault(true)
{
	memcpy(fData, B_HAND_CURSOR, sizeof(fData));
	const void* bytes;
	ssize_t size;
	if (data != NULL && data->FindData("_data", B_RAW_TYPE, &bytes, &size) == B_OK &&
	    size == (ssize_t)sizeof(fData) && BPrivate::valid_cursor_data(bytes)) {
		memcpy(fData, bytes, sizeof(fData));
		fDefault = false;
	}
}

BCursor::~BCursor() {}

BArchivable* BCursor::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BCursor"))
		return NULL;
	return new BCursor(data);
}

status_t BCursor::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status == B_OK && !fDefault)
		status = into->AddData("_data", B_RAW_TYPE, fData, sizeof(fData));
	return status;
}

status_t BCursor::Perform(perform_code d, void* arg)
{
	return BArchivable::Perform(d, arg);
}

static const BCursor sSystemDefault((const void*)NULL);
static const BCursor sIBeam(B_I_BEAM_CURSOR);

const BCursor* B_CURSOR_SYSTEM_DEFAULT = &sSystemDefault;
const BCursor* B_CURSOR_I_BEAM = &sIBeam;
