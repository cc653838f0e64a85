// A producer and a consumer thread that hand numbers over a port, count them
// with a semaphore and total them in an area, as a program of the platform
// divides its work.
#include <KernelKit.h>
#include <SupportKit.h>

#include <stdio.h>
#include <string.h>

struct Totals {
	int32 count;
	int32 sum;
};

static const int32 kNumbers = 100;

static port_id sPort = -1;
static sem_id sDone = -1;
static Totals* sTotals = NULL;

static int32 Producer(void*)
{
	for (int32 i = 1; i <= kNumbers; i++) {
		if (write_port(sPort, 'numb', &i, sizeof(i)) != B_OK)
			return B_ERROR;
	}
	return write_port(sPort, 'done', NULL, 0);
}

static int32 Consumer(void*)
{
	while (true) {
		int32 code;
		int32 number = 0;
		ssize_t size = read_port(sPort, &code, &number, sizeof(number));
		if (size < 0)
			return size;
		if (code == 'done')
			break;
		sTotals->count++;
		sTotals->sum += number;
	}
	release_sem(sDone);
	return B_OK;
}

int main()
{
	void* address = NULL;
	area_id area = create_area("totals", &address, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK,
	                           B_READ_AREA | B_WRITE_AREA);
	if (area < B_OK)
		return 1;
	sTotals = (Totals*)address;
	sPort = create_port(10, "numbers");
	sDone = create_sem(0, "consumer done");
	if (sPort < B_OK || sDone < B_OK)
		return 1;

	thread_id consumer = spawn_thread(Consumer, "consumer", B_NORMAL_PRIORITY, NULL);
	thread_id producer = spawn_thread(Producer, "producer", B_LOW_PRIORITY, NULL);
	resume_thread(consumer);
	resume_thread(producer);

	status_t result = acquire_sem_etc(sDone, 1, B_RELATIVE_TIMEOUT, 60000000);
	status_t producerResult, consumerResult;
	wait_for_thread(producer, &producerResult);
	wait_for_thread(consumer, &consumerResult);

	printf("%ld numbers, sum %ld\n", (long)sTotals->count, (long)sTotals->sum);
	bool right = result == B_OK && producerResult == B_OK && consumerResult == B_OK &&
	             sTotals->count == kNumbers && sTotals->sum == kNumbers * (kNumbers + 1) / 2;
	delete_sem(sDone);
	delete_port(sPort);
	delete_area(area);
	return right ? 0 : 1;
}
