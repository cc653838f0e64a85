#ifndef SAMPLE_ABOUT_H
#define SAMPLE_ABOUT_H

// Shows the sample's About box: an alert naming the sample, with a line on
// what it is, that goes away on its own button. Asked for by the
// application's AboutRequested() and by the replicant's view when its
// dragger's "About" item is chosen, wherever the view runs.
void show_sample_about(const char* name, const char* what);

#endif // SAMPLE_ABOUT_H
