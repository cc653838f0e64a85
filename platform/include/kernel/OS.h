#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32

// Thread priorities
#define B_IDLE_PRIORITY 0
#define B_LOWEST_ACTIVE_PRIORITY 1
#define B_LOW_PRIORITY 5
#define B_NORMAL_PRIORITY 10
#define B_DISPLAY_PRIORITY 15
#define B_URGENT_DISPLAY_PRIORITY 20
#define B_REAL_TIME_DISPLAY_PRIORITY 100
#define B_URGENT_PRIORITY 110
#define B_REAL_TIME_PRIORITY 120

// A loaded executable image (an application, library or add-on).
typedef int32 image_id;

// Microseconds since an arbitrary, fixed point (the machine's boot).
bigtime_t system_time();

// Sleeps for the given number of microseconds.
status_t snooze(bigtime_t microseconds);

// The running team (process) and thread.
team_id current_team();
thread_id find_thread(const char* name);

// Stops the team with the message; here: the message on standard error,
// then abort(), so that a debugger or a core file catches the team.
void debugger(const char* message);

typedef int32 sem_id;
typedef int32 area_id;

// #pragma mark - threads

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

typedef struct {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

typedef int32 (*thread_func)(void*);
#define THREAD_FUNC int32

// A new thread starts suspended: resume_thread() (or wait_for_thread())
// sets it going.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t suspend_thread(thread_id thread);
status_t kill_thread(thread_id thread);
void exit_thread(status_t status);
status_t wait_for_thread(thread_id thread, status_t* returnValue);
status_t on_exit_thread(void (*callback)(void*), void* data);
status_t rename_thread(thread_id thread, const char* name);
// The previous priority, or an error.
status_t set_thread_priority(thread_id thread, int32 priority);

// One message in each thread's mailbox: send_data waits while it is full.
status_t send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize);
int32 receive_data(thread_id* sender, void* buffer, size_t bufferSize);
bool has_data(thread_id thread);

#define get_thread_info(thread, info) _get_thread_info((thread), (info), sizeof(*(info)))
#define get_next_thread_info(team, cookie, info)                                                   \
	_get_next_thread_info((team), (cookie), (info), sizeof(*(info)))
status_t _get_thread_info(thread_id thread, thread_info* info, size_t size);
status_t _get_next_thread_info(team_id team, int32* cookie, thread_info* info, size_t size);

// #pragma mark - semaphores

typedef struct sem_info {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
} sem_info;

// Flags of acquire_sem_etc, release_sem_etc and the *_etc port calls.
enum {
	B_CAN_INTERRUPT = 0x01,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_CHECK_PERMISSION = 0x04,
	B_TIMEOUT = 0x08,
	B_RELATIVE_TIMEOUT = 0x08,
	B_ABSOLUTE_TIMEOUT = 0x10
};

sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id sem);
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
status_t get_sem_count(sem_id sem, int32* count);
status_t set_sem_owner(sem_id sem, team_id team);

#define get_sem_info(sem, info) _get_sem_info((sem), (info), sizeof(*(info)))
#define get_next_sem_info(team, cookie, info)                                                      \
	_get_next_sem_info((team), (cookie), (info), sizeof(*(info)))
status_t _get_sem_info(sem_id sem, sem_info* info, size_t size);
status_t _get_next_sem_info(team_id team, int32* cookie, sem_info* info, size_t size);

// #pragma mark - ports

typedef struct port_info {
	port_id port;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 capacity;
	int32 queue_count;
	int32 total_count;
} port_info;

port_id create_port(int32 capacity, const char* name);
port_id find_port(const char* name);
status_t write_port(port_id port, int32 code, const void* buffer, size_t bufferSize);
status_t write_port_etc(port_id port, int32 code, const void* buffer, size_t bufferSize,
                        uint32 flags, bigtime_t timeout);
// The size of the message read, or an error.
ssize_t read_port(port_id port, int32* code, void* buffer, size_t bufferSize);
ssize_t read_port_etc(port_id port, int32* code, void* buffer, size_t bufferSize, uint32 flags,
                      bigtime_t timeout);
// The size of the next message, waiting for one.
ssize_t port_buffer_size(port_id port);
ssize_t port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout);
ssize_t port_count(port_id port);
status_t set_port_owner(port_id port, team_id team);
status_t close_port(port_id port);
status_t delete_port(port_id port);

#define get_port_info(port, info) _get_port_info((port), (info), sizeof(*(info)))
#define get_next_port_info(team, cookie, info)                                                     \
	_get_next_port_info((team), (cookie), (info), sizeof(*(info)))
status_t _get_port_info(port_id port, port_info* info, size_t size);
status_t _get_next_port_info(team_id team, int32* cookie, port_info* info, size_t size);

// #pragma mark - areas

#define B_PAGE_SIZE 4096

// Locking
#define B_NO_LOCK 0
#define B_LAZY_LOCK 1
#define B_FULL_LOCK 2
#define B_CONTIGUOUS 3
#define B_LOMEM 4

// Address specifications
#define B_ANY_ADDRESS 0
#define B_EXACT_ADDRESS 1
#define B_BASE_ADDRESS 2
#define B_CLONE_ADDRESS 3
#define B_ANY_KERNEL_ADDRESS 4

// Protection
#define B_READ_AREA 1
#define B_WRITE_AREA 2

typedef struct area_info {
	area_id area;
	char name[B_OS_NAME_LENGTH];
	size_t size;
	uint32 lock;
	uint32 protection;
	team_id team;
	uint32 ram_size;
	uint32 copy_count;
	uint32 in_count;
	uint32 out_count;
	void* address;
} area_info;

area_id create_area(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                    uint32 lock, uint32 protection);
area_id clone_area(const char* name, void** destAddress, uint32 addressSpec, uint32 protection,
                   area_id source);
area_id find_area(const char* name);
area_id area_for(void* address);
status_t delete_area(area_id area);
status_t resize_area(area_id area, size_t newSize);
status_t set_area_protection(area_id area, uint32 newProtection);

#define get_area_info(area, info) _get_area_info((area), (info), sizeof(*(info)))
#define get_next_area_info(team, cookie, info)                                                     \
	_get_next_area_info((team), (cookie), (info), sizeof(*(info)))
status_t _get_area_info(area_id area, area_info* info, size_t size);
status_t _get_next_area_info(team_id team, int32* cookie, area_info* info, size_t size);

// #pragma mark - teams

#define B_SYSTEM_TEAM 2

typedef struct {
	team_id team;
	int32 thread_count;
	int32 image_count;
	int32 area_count;
	thread_id debugger_nub_thread;
	port_id debugger_nub_port;
	int32 argc;
	char args[64];
	uid_t uid;
	gid_t gid;
} team_info;

status_t kill_team(team_id team);

#define get_team_info(team, info) _get_team_info((team), (info), sizeof(*(info)))
#define get_next_team_info(cookie, info) _get_next_team_info((cookie), (info), sizeof(*(info)))
status_t _get_team_info(team_id team, team_info* info, size_t size);
status_t _get_next_team_info(int32* cookie, team_info* info, size_t size);

// #pragma mark - time

// Time bases of snooze_etc and snooze_until.
#define B_SYSTEM_TIMEBASE 0

status_t snooze_etc(bigtime_t microseconds, int timeBase, uint32 flags);
// Sleeps until system_time() reaches the time.
status_t snooze_until(bigtime_t time, int timeBase);

// Seconds since 1970-01-01 00:00 UTC.
uint32 real_time_clock();
bigtime_t real_time_clock_usecs();
void set_real_time_clock(uint32 secondsSince1970);
status_t set_timezone(char* timezone);

// The alarm sends the team SIGALRM.
enum { B_ONE_SHOT_ABSOLUTE_ALARM = 1, B_ONE_SHOT_RELATIVE_ALARM, B_PERIODIC_ALARM };
// The time left on the alarm it replaces, 0 when there was none.
bigtime_t set_alarm(bigtime_t when, uint32 flags);

// #pragma mark - the machine

#define B_MAX_CPU_COUNT 8

typedef enum cpu_types {
	B_CPU_PPC_601 = 1,
	B_CPU_PPC_603 = 2,
	B_CPU_PPC_603e = 3,
	B_CPU_PPC_604 = 4,
	B_CPU_PPC_604e = 5,
	B_CPU_PPC_750 = 6,
	B_CPU_PPC_686 = 13,
	B_CPU_X86 = 0x1000,
	B_CPU_INTEL_X86 = 0x1000,
	B_CPU_INTEL_PENTIUM = 0x1051,
	B_CPU_INTEL_PENTIUM_PRO = 0x1061,
	B_CPU_INTEL_PENTIUM_II = 0x1063,
	B_CPU_INTEL_PENTIUM_III = 0x1067,
	B_CPU_AMD_X86 = 0x1100,
	B_CPU_AMD_K6 = 0x1156,
	B_CPU_AMD_ATHLON = 0x1161,
	B_CPU_CYRIX_X86 = 0x1200,
	B_CPU_IDT_X86 = 0x1300,
	B_CPU_RISE_X86 = 0x1400,
	B_CPU_X86_VENDOR_MASK = 0xff00
} cpu_type;

typedef enum platform_types {
	B_BEBOX_PLATFORM = 0,
	B_MAC_PLATFORM,
	B_AT_CLONE_PLATFORM,
	B_ENIAC_PLATFORM,
	B_APPLE_II_PLATFORM,
	B_CRAY_PLATFORM,
	B_LISA_PLATFORM,
	B_TI_994A_PLATFORM,
	B_TIMEX_SINCLAIR_PLATFORM,
	B_ORAC_1_PLATFORM,
	B_HAL_PLATFORM,
	B_BESM_6_PLATFORM,
	B_MK_61_PLATFORM,
	B_NINTENDO_64_PLATFORM
} platform_type;

typedef struct {
	bigtime_t active_time;
} cpu_info;

typedef int32 machine_id[2];

typedef struct {
	machine_id id;
	bigtime_t boot_time;
	int32 cpu_count;
	enum cpu_types cpu_type;
	int32 cpu_revision;
	cpu_info cpu_infos[B_MAX_CPU_COUNT];
	int64 cpu_clock_speed;
	int64 bus_clock_speed;
	enum platform_types platform_type;
	int32 max_pages;
	int32 used_pages;
	int32 page_faults;
	int32 max_sems;
	int32 used_sems;
	int32 max_ports;
	int32 used_ports;
	int32 max_threads;
	int32 used_threads;
	int32 max_teams;
	int32 used_teams;
	char kernel_name[256];
	char kernel_build_date[B_OS_NAME_LENGTH];
	char kernel_build_time[B_OS_NAME_LENGTH];
	int64 kernel_version;
	bigtime_t _busy_wait_time;
	int32 pad[4];
} system_info;

status_t get_system_info(system_info* info);
int32 is_computer_on();
double is_computer_on_fire();

#endif // _OS_H
