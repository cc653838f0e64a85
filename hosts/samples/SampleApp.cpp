#include "SampleApp.h"

#include "SampleAbout.h"

SampleApp::SampleApp(const char* signature, const char* name, const char* what)
    : BApplication(signature), fName(name), fWhat(what)
{
}

void SampleApp::AboutRequested()
{
	show_sample_about(fName, fWhat);
}
