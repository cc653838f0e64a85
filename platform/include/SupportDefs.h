#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H

#include <BeBuild.h>
#include <Errors.h>

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef volatile int8 vint8;
typedef volatile uint8 vuint8;
typedef volatile int16 vint16;
typedef volatile uint16 vuint16;
typedef volatile int32 vint32;
typedef volatile uint32 vuint32;
typedef volatile int64 vint64;
typedef volatile uint64 vuint64;

typedef unsigned char uchar;
typedef unsigned short unichar;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;

typedef int32 team_id;
typedef int32 port_id;
typedef int32 thread_id;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// Atomic updates; each returns the value before the change.
int32 atomic_add(vint32* value, int32 addValue);
int32 atomic_and(vint32* value, int32 andValue);
int32 atomic_or(vint32* value, int32 orValue);
int64 atomic_add64(vint64* value, int64 addValue);
int64 atomic_and64(vint64* value, int64 andValue);
int64 atomic_or64(vint64* value, int64 orValue);

#ifndef NULL
#define NULL 0
#endif

#ifndef B_INFINITE_TIMEOUT
#define B_INFINITE_TIMEOUT ((bigtime_t)0x7FFFFFFFFFFFFFFFLL)
#endif

#ifndef min_c
#define min_c(a, b) ((a) > (b) ? (b) : (a))
#define max_c(a, b) ((a) > (b) ? (a) : (b))
#endif

#endif // _SUPPORT_DEFS_H
