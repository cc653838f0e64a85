// A program built with the layer, loaded as an add-on by the image tests: it
// runs as a program, and another team finds what it exports by name.
#include <Application.h>
#include <SupportDefs.h>

#include <stdio.h>

extern "C" {
_EXPORT int32 image_probe_value = 42;
_EXPORT int32 image_probe_answer()
{
	return image_probe_value + 1;
}
}

int main()
{
	printf("image probe %d\n", (int)image_probe_answer());
	return 0;
}
