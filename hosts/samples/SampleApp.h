#ifndef SAMPLE_APP_H
#define SAMPLE_APP_H

#include <Application.h>

// A sample provider's application: its About box, and when it runs as a
// program, its window.
class SampleApp : public BApplication {
public:
	// name is the sample's ("Clock"), what a line on what it is.
	SampleApp(const char* signature, const char* name, const char* what);

	virtual void AboutRequested();

private:
	const char* fName;
	const char* fWhat;
};

#endif // SAMPLE_APP_H
