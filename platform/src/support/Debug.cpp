#include <Debug.h>

#include <stdarg.h>
#include <stdio.h>

// Output goes to standard error: there is no serial port to write to, and
// standard output belongs to the program.
bool _rtDebugFlag = true;

bool _debugFlag()
{
	return _rtDebugFlag;
}

bool _setDebugFlag(bool flag)
{
	bool previous = _rtDebugFlag;
	_rtDebugFlag = flag;
	return previous;
}

namespace {

int print_to_stderr(const char* format, va_list args)
{
	int written = vfprintf(stderr, format, args);
	fflush(stderr);
	return written;
}

} // namespace

int _debugPrintf(const char* format, ...)
{
	if (!_rtDebugFlag)
		return 0;
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

int _sPrintf(const char* format, ...)
{
	if (!_rtDebugFlag)
		return 0;
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

int _xdebugPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

int _debuggerAssert(const char* file, int line, const char* expression)
{
	char message[512];
	snprintf(message, sizeof(message), "Assert failed: %s:%d: %s", file, line, expression);
	debugger(message);
	return 0;
}
