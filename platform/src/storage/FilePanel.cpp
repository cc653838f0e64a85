#include <FilePanel.h>

// Defined here so that the class's virtual table has one home.
BRefFilter::~BRefFilter() {}
