// Another team for the kernel kit's cross-team tests. Each command does one
// thing with an object whose id (or name) it is given, prints what it saw
// on standard output, and exits 0, or 1 with the status it got.
//
//   sem-acquire ID               waits for the semaphore; prints the status
//   sem-release ID COUNT
//   port-write ID CODE TEXT
//   port-read NAME               finds the port, reads one message: "CODE TEXT"
//   area-clone ID TEXT           clones the area, prints what it holds, writes TEXT
//   leave-objects                makes a semaphore, a port and an area, prints
//                                their ids, then waits on standard input and
//                                ends without deleting them (killed or at EOF)

#include <OS.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

int fail(const char* what, status_t status)
{
	printf("%s: %s\n", what, strerror(status));
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	const char* command = argv[1];
	if (strcmp(command, "sem-acquire") == 0 && argc == 3) {
		status_t status = acquire_sem(atoi(argv[2]));
		printf("%d\n", (int)status);
		return status == B_OK ? 0 : 1;
	}
	if (strcmp(command, "sem-release") == 0 && argc == 4) {
		status_t status = release_sem_etc(atoi(argv[2]), atoi(argv[3]), 0);
		return status == B_OK ? 0 : fail("release_sem_etc", status);
	}
	if (strcmp(command, "port-write") == 0 && argc == 5) {
		status_t status = write_port(atoi(argv[2]), atoi(argv[3]), argv[4], strlen(argv[4]));
		return status == B_OK ? 0 : fail("write_port", status);
	}
	if (strcmp(command, "port-read") == 0 && argc == 3) {
		port_id port = find_port(argv[2]);
		if (port < 0)
			return fail("find_port", port);
		char buffer[256];
		int32 code;
		ssize_t size = read_port(port, &code, buffer, sizeof(buffer) - 1);
		if (size < 0)
			return fail("read_port", (status_t)size);
		buffer[size] = '\0';
		printf("%d %s\n", (int)code, buffer);
		return 0;
	}
	if (strcmp(command, "area-clone") == 0 && argc == 4) {
		void* address = NULL;
		area_id area = clone_area("peer clone", &address, B_ANY_ADDRESS, B_READ_AREA | B_WRITE_AREA,
		                          atoi(argv[2]));
		if (area < 0)
			return fail("clone_area", area);
		printf("%s\n", (const char*)address);
		strcpy((char*)address, argv[3]);
		return delete_area(area) == B_OK ? 0 : 1;
	}
	if (strcmp(command, "leave-objects") == 0) {
		void* address = NULL;
		sem_id sem = create_sem(0, "left sem");
		port_id port = create_port(4, "left port");
		area_id area = create_area("left area", &address, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK,
		                           B_READ_AREA | B_WRITE_AREA);
		printf("%d %d %d\n", (int)sem, (int)port, (int)area);
		fflush(stdout);
		char byte;
		while (read(0, &byte, 1) > 0) {
		}
		_exit(0);
	}
	return 2;
}
