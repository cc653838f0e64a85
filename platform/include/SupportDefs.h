#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H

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

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;

typedef int32 team_id;
typedef int32 port_id;
typedef int32 thread_id;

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
