#include "SampleAbout.h"

#include <Alert.h>
#include <String.h>

void show_sample_about(const char* name, const char* what)
{
	BString title("About ");
	title << name;
	BString text(name);
	text << "\n\n"
	     << what
	     << "\n\nDrag its handle onto the Desktop or the Deskbar to leave a live copy there.";
	BAlert* alert = new BAlert(title.String(), text.String(), "OK");
	// Not waited for: the window, or the shelf that runs the view, goes on.
	alert->Go(NULL);
}
