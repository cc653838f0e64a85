#include "kestovarApp.h"

int main(int /*argc*/, char** /*argv*/)
{
	kestovarApp app;
	app.Run();
	return 0;
}
