// Binding a benchmark to one CPU. Where the processes of a benchmark run
// changes its figures more than anything else: on some machines a wake-up
// on another CPU costs tens of microseconds, one on the same CPU a few, and
// left to the scheduler a pair of processes may share a CPU for one figure
// and not for the next. With --one-cpu the benchmark binds itself, before it
// starts any other process or thread (they inherit it), to the CPU it runs
// on, and the figures are what each way costs in CPU time.
#ifndef KESTO_BENCH_ONE_CPU_H
#define KESTO_BENCH_ONE_CPU_H

#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>

// Takes --one-cpu out of argv and binds the process if it was there. False
// when binding failed (the reason is printed).
inline bool bind_to_one_cpu_if_asked(const char* program, int* argc, char** argv)
{
	for (int i = 1; i < *argc; i++) {
		if (strcmp(argv[i], "--one-cpu") != 0)
			continue;
		memmove(argv + i, argv + i + 1, (size_t)(*argc - i) * sizeof(char*));
		(*argc)--;
		int cpu = sched_getcpu();
		cpu_set_t set;
		CPU_ZERO(&set);
		if (cpu >= 0)
			CPU_SET(cpu, &set);
		if (cpu < 0 || sched_setaffinity(0, sizeof(set), &set) != 0) {
			fprintf(stderr, "%s: --one-cpu: %s\n", program, strerror(errno));
			return false;
		}
		fprintf(stderr, "%s: every process of the run on CPU %d\n", program, cpu);
		return true;
	}
	return true;
}

#endif // KESTO_BENCH_ONE_CPU_H
