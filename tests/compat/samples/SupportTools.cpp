// The support kit's tools in one program: a locked counter, a stop watch,
// byte order for a file header, class information, a flattenable in a
// message, a buffered stream and a block cache.
#include <AppKit.h>
#include <StorageKit.h>
#include <SupportKit.h>

#include <stdio.h>
#include <string.h>

class Counter {
public:
	Counter() : fLock("counter"), fValue(0) {}
	void Add(int32 amount)
	{
		BAutolock autolock(fLock);
		if (autolock.IsLocked())
			fValue += amount;
	}
	int32 Value()
	{
		BAutolock autolock(&fLock);
		return fValue;
	}

private:
	BLocker fLock;
	int32 fValue;
};

// A version number kept big-endian on disk.
class Version : public BFlattenable {
public:
	Version(uint32 number = 0) : fNumber(number) {}
	virtual bool IsFixedSize() const { return true; }
	virtual type_code TypeCode() const { return 'VERS'; }
	virtual ssize_t FlattenedSize() const { return sizeof(uint32); }
	virtual status_t Flatten(void* buffer, ssize_t size) const
	{
		if (size < (ssize_t)sizeof(uint32))
			return B_BAD_VALUE;
		uint32 big = B_HOST_TO_BENDIAN_INT32(fNumber);
		memcpy(buffer, &big, sizeof(big));
		return B_OK;
	}
	virtual status_t Unflatten(type_code code, const void* buffer, ssize_t size)
	{
		if (code != 'VERS' || size != (ssize_t)sizeof(uint32))
			return B_BAD_VALUE;
		uint32 big;
		memcpy(&big, buffer, sizeof(big));
		fNumber = B_BENDIAN_TO_HOST_INT32(big);
		return B_OK;
	}
	uint32 Number() const { return fNumber; }

private:
	uint32 fNumber;
};

static int32 AddMany(void* data)
{
	Counter* counter = (Counter*)data;
	for (int32 i = 0; i < 1000; i++)
		counter->Add(1);
	return B_OK;
}

int main()
{
	int failures = 0;

	BStopWatch watch("support tools", true);
	Counter counter;
	thread_id threads[4];
	for (int32 i = 0; i < 4; i++) {
		threads[i] = spawn_thread(AddMany, "adder", B_NORMAL_PRIORITY, &counter);
		resume_thread(threads[i]);
	}
	for (int32 i = 0; i < 4; i++) {
		status_t result;
		wait_for_thread(threads[i], &result);
	}
	if (counter.Value() != 4000)
		failures++;
	watch.Lap();

	uint16 header[2] = {B_HOST_TO_BENDIAN_INT16(0x1234), B_HOST_TO_BENDIAN_INT16(0x5678)};
	if (swap_data(B_UINT16_TYPE, header, sizeof(header), B_SWAP_BENDIAN_TO_HOST) != B_OK ||
	    header[0] != 0x1234 || header[1] != 0x5678)
		failures++;
	if (!is_type_swapped(B_INT32_TYPE))
		failures++;

	BMessage message('vers');
	Version version(0x01020304);
	message.AddFlat("version", &version);
	Version found;
	if (message.FindFlat("version", &found) != B_OK || found.Number() != 0x01020304)
		failures++;
	if (!is_kind_of(&found, BFlattenable) || strcmp(class_name(&found), "Version") != 0)
		failures++;

	BMallocIO* memory = new BMallocIO;
	{
		BBufferIO buffered(memory, 1024, false);
		buffered.Write("buffered", 8);
		buffered.Flush();
	}
	if (memory->BufferLength() != 8)
		failures++;
	delete memory;

	BBlockCache cache(4, 128, B_OBJECT_CACHE);
	void* block = cache.Get(128);
	if (block == NULL)
		failures++;
	cache.Save(block, 128);

	printf("%s in %lld us, %d failures\n", watch.Name(), (long long)watch.ElapsedTime(), failures);
	return failures == 0 ? 0 : 1;
}
