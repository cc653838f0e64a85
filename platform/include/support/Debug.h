#ifndef _DEBUG_H
#define _DEBUG_H

#include <OS.h>
#include <SupportDefs.h>

#include <stdarg.h>
#include <stdio.h>

// Debugging aids: every macro here does nothing unless the program is built
// with DEBUG defined to a non-zero value. PRINT and friends take their
// arguments in parentheses, as printf would: PRINT(("x = %d\n", x)).

extern bool _rtDebugFlag;

bool _debugFlag();
bool _setDebugFlag(bool flag);
int _debugPrintf(const char* format, ...);
int _sPrintf(const char* format, ...);
int _xdebugPrintf(const char* format, ...);
int _debuggerAssert(const char* file, int line, const char* expression);

#if defined(DEBUG) && DEBUG
#define SET_DEBUG_ENABLED(FLAG) _setDebugFlag(FLAG)
#define IS_DEBUG_ENABLED() _debugFlag()

#define SERIAL_PRINT(ARGS) _sPrintf ARGS
#define PRINT(ARGS) _debugPrintf ARGS
#define SPRINT(ARGS) _sPrintf ARGS
#define PRINT_OBJECT(OBJ)                                                                          \
	do {                                                                                           \
		if (_debugFlag()) {                                                                        \
			PRINT(("%s\t", #OBJ));                                                                 \
			(OBJ).PrintToStream();                                                                 \
		}                                                                                          \
	} while (0)
#define TRACE() _debugPrintf("%s:%d: %s\n", __FILE__, __LINE__, __PRETTY_FUNCTION__)
#define SERIAL_TRACE() _sPrintf("%s:%d: %s\n", __FILE__, __LINE__, __PRETTY_FUNCTION__)

#define DEBUGGER(MSG)                                                                              \
	do {                                                                                           \
		if (_debugFlag())                                                                          \
			debugger(MSG);                                                                         \
	} while (0)
#if !defined(ASSERT)
#define ASSERT(E) (!(E) ? _debuggerAssert(__FILE__, __LINE__, #E) : (int)0)
#endif
#define ASSERT_WITH_MESSAGE(E, MSG) (!(E) ? _debuggerAssert(__FILE__, __LINE__, MSG) : (int)0)
#define TRESPASS() DEBUGGER("Should not be here")
#define DEBUG_ONLY(ARG) ARG

#else // DEBUG

#define SET_DEBUG_ENABLED(FLAG) (void)0
#define IS_DEBUG_ENABLED() false
#define SERIAL_PRINT(ARGS) (void)0
#define PRINT(ARGS) (void)0
#define SPRINT(ARGS) (void)0
#define PRINT_OBJECT(OBJ) (void)0
#define TRACE() (void)0
#define SERIAL_TRACE() (void)0
#define DEBUGGER(MSG) (void)0
#if !defined(ASSERT)
#define ASSERT(E) (void)0
#endif
#define ASSERT_WITH_MESSAGE(E, MSG) (void)0
#define TRESPASS() (void)0
#define DEBUG_ONLY(ARG)

#endif // DEBUG

// Checked at compile time, whatever DEBUG says.
#define STATIC_ASSERT(E) static_assert((E), #E)

#endif // _DEBUG_H
