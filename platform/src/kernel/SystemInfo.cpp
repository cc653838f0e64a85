// What get_system_info tells of the machine, read from Linux's /proc.
#include <OS.h>

#include "kernel/private/SharedTable.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

using namespace BPrivate;

namespace {

// As much of text as fits in size bytes, with its terminating NUL.
void copy_cut(char* to, size_t size, const char* text)
{
	size_t length = strnlen(text, size - 1);
	memcpy(to, text, length);
	to[length] = '\0';
}

int64 read_number(const char* path)
{
	FILE* file = fopen(path, "re");
	if (file == NULL)
		return 0;
	long long value = 0;
	if (fscanf(file, "%lld", &value) != 1)
		value = 0;
	fclose(file);
	return value;
}

void read_cpu(system_info* info)
{
	info->cpu_type = B_CPU_X86;
	FILE* file = fopen("/proc/cpuinfo", "re");
	if (file == NULL)
		return;
	char line[512];
	while (fgets(line, sizeof(line), file) != NULL) {
		if (strncmp(line, "vendor_id", 9) == 0) {
			if (strstr(line, "GenuineIntel") != NULL)
				info->cpu_type = B_CPU_INTEL_X86;
			else if (strstr(line, "AuthenticAMD") != NULL)
				info->cpu_type = B_CPU_AMD_X86;
		} else if (strncmp(line, "cpu MHz", 7) == 0 && info->cpu_clock_speed == 0) {
			const char* colon = strchr(line, ':');
			if (colon != NULL)
				info->cpu_clock_speed = (int64)(atof(colon + 1) * 1000000.0);
		} else if (strncmp(line, "model\t", 6) == 0 && info->cpu_revision == 0) {
			const char* colon = strchr(line, ':');
			if (colon != NULL)
				info->cpu_revision = atoi(colon + 1);
		}
	}
	fclose(file);
}

// The time each processor has spent working, from /proc/stat.
void read_cpu_times(system_info* info)
{
	FILE* file = fopen("/proc/stat", "re");
	if (file == NULL)
		return;
	long ticks = sysconf(_SC_CLK_TCK);
	if (ticks <= 0)
		ticks = 100;
	char line[512];
	while (fgets(line, sizeof(line), file) != NULL) {
		int cpu;
		unsigned long long user, nice, system, idle, iowait, irq, softirq;
		if (sscanf(line, "cpu%d %llu %llu %llu %llu %llu %llu %llu", &cpu, &user, &nice, &system,
		           &idle, &iowait, &irq, &softirq) != 8)
			continue;
		if (cpu < 0 || cpu >= B_MAX_CPU_COUNT)
			continue;
		unsigned long long busy = user + nice + system + irq + softirq;
		info->cpu_infos[cpu].active_time =
		    (bigtime_t)(busy * 1000000ULL / (unsigned long long)ticks);
	}
	fclose(file);
}

int32 count_teams()
{
	DIR* folder = opendir("/proc");
	if (folder == NULL)
		return 0;
	int32 count = 0;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
			count++;
	}
	closedir(folder);
	return count;
}

} // namespace

status_t get_system_info(system_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	memset(info, 0, sizeof(*info));

	FILE* machine = fopen("/etc/machine-id", "re");
	if (machine != NULL) {
		char text[64] = {};
		if (fgets(text, sizeof(text), machine) != NULL) {
			char part[9] = {};
			memcpy(part, text, 8);
			info->id[0] = (int32)strtoul(part, NULL, 16);
			memcpy(part, text + 8, 8);
			info->id[1] = (int32)strtoul(part, NULL, 16);
		}
		fclose(machine);
	}
	info->boot_time = real_time_clock_usecs() - system_time();
	long processors = sysconf(_SC_NPROCESSORS_ONLN);
	info->cpu_count = (int32)(processors < 1                 ? 1
	                          : processors > B_MAX_CPU_COUNT ? B_MAX_CPU_COUNT
	                                                         : processors);
	read_cpu(info);
	read_cpu_times(info);
	info->platform_type = B_AT_CLONE_PLATFORM;

	struct sysinfo memory;
	if (sysinfo(&memory) == 0) {
		uint64 unit = memory.mem_unit != 0 ? memory.mem_unit : 1;
		info->max_pages = (int32)(memory.totalram * unit / B_PAGE_SIZE);
		info->used_pages = (int32)((memory.totalram - memory.freeram) * unit / B_PAGE_SIZE);
		info->used_threads = (int32)memory.procs;
	}
	FILE* vmstat = fopen("/proc/vmstat", "re");
	if (vmstat != NULL) {
		char line[256];
		while (fgets(line, sizeof(line), vmstat) != NULL) {
			if (strncmp(line, "pgfault ", 8) == 0)
				info->page_faults = (int32)strtoull(line + 8, NULL, 10);
		}
		fclose(vmstat);
	}
	info->max_threads = (int32)read_number("/proc/sys/kernel/threads-max");
	info->max_teams = (int32)read_number("/proc/sys/kernel/pid_max");
	info->used_teams = count_teams();

	info->max_sems = kMaxSems;
	info->max_ports = kMaxPorts;
	status_t status;
	SharedTable* table = shared_table(&status);
	if (table != NULL) {
		TableLock lock(table);
		for (const SemSlot& slot : table->sems)
			info->used_sems += slot.id != 0;
		for (const PortSlot& slot : table->ports)
			info->used_ports += slot.id != 0;
	}

	struct utsname name;
	if (uname(&name) == 0) {
		snprintf(info->kernel_name, sizeof(info->kernel_name), "%s %s", name.sysname, name.machine);
		// The release and the build line, cut to the fields' length.
		copy_cut(info->kernel_build_date, sizeof(info->kernel_build_date), name.release);
		copy_cut(info->kernel_build_time, sizeof(info->kernel_build_time), name.version);
		int major = 0, minor = 0, patch = 0;
		sscanf(name.release, "%d.%d.%d", &major, &minor, &patch);
		info->kernel_version = (int64)major * 1000000 + minor * 1000 + patch;
	}
	return B_OK;
}

int32 is_computer_on()
{
	return 1;
}

double is_computer_on_fire()
{
	return 0.0;
}
