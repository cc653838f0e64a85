// Mounts a small file system and unmounts it again, in a mount namespace of
// its own, and checks that a looper watching mounts hears of both. Exits 0
// when it did, 77 when this machine lets it mount nothing, 1 otherwise.

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <NodeMonitor.h>
#include <OS.h>
#include <VolumeRoster.h>

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

class MountWatcher : public BLooper {
public:
	MountWatcher() : BLooper("mount watcher"), fArrived(create_sem(0, "arrived")) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != B_NODE_MONITOR) {
			BLooper::MessageReceived(message);
			return;
		}
		{
			std::lock_guard<std::mutex> guard(fLock);
			fMessages.push_back(*message);
		}
		release_sem(fArrived);
	}

	// Waits (with a generous deadline) for a message that matches.
	template <typename Match> bool WaitFor(Match match)
	{
		for (;;) {
			{
				std::lock_guard<std::mutex> guard(fLock);
				for (const BMessage& message : fMessages) {
					if (match(message))
						return true;
				}
			}
			if (acquire_sem_etc(fArrived, 1, B_RELATIVE_TIMEOUT, 60000000) != B_OK)
				return false;
		}
	}

private:
	sem_id fArrived;
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};

} // namespace

int main()
{
	// Alone in its namespace, and nothing it mounts is seen outside.
	if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) {
		perror("unshare");
		return 77;
	}
	char pattern[] = "/tmp/kesto-mount-XXXXXX";
	const char* dir = mkdtemp(pattern);
	if (dir == NULL)
		return 1;
	const std::string point = std::string(dir) + "/point";
	mkdir(point.c_str(), 0700);
	struct stat covered, parent;
	stat(point.c_str(), &covered);
	stat(dir, &parent);

	// One told through the node monitor, one through a volume roster.
	MountWatcher* watcher = new MountWatcher;
	watcher->Run();
	MountWatcher* rosterWatcher = new MountWatcher;
	rosterWatcher->Run();
	BVolumeRoster roster;
	int result = 1;
	if (watch_node(NULL, B_WATCH_MOUNT, BMessenger(watcher)) != B_OK) {
		fprintf(stderr, "watch_node failed\n");
	} else if (roster.StartWatching(BMessenger(rosterWatcher)) != B_OK) {
		fprintf(stderr, "BVolumeRoster::StartWatching failed\n");
	} else if (mount("kesto", point.c_str(), "tmpfs", 0, "size=64k") != 0) {
		perror("mount");
		result = 77;
	} else {
		struct stat mounted;
		stat(point.c_str(), &mounted);
		auto isMounted = [&](const BMessage& m) {
			return m.FindInt32("opcode") == B_DEVICE_MOUNTED &&
			       m.FindInt32("new device") == (int32)mounted.st_dev &&
			       m.FindInt32("device") == (int32)parent.st_dev &&
			       m.FindInt64("directory") == (int64)covered.st_ino;
		};
		bool toldMounted = watcher->WaitFor(isMounted);
		toldMounted = rosterWatcher->WaitFor(isMounted) && toldMounted;
		if (umount(point.c_str()) != 0)
			perror("umount");
		auto isUnmounted = [&](const BMessage& m) {
			return m.FindInt32("opcode") == B_DEVICE_UNMOUNTED &&
			       m.FindInt32("device") == (int32)mounted.st_dev;
		};
		bool toldUnmounted = watcher->WaitFor(isUnmounted);
		toldUnmounted = rosterWatcher->WaitFor(isUnmounted) && toldUnmounted;
		if (toldMounted && toldUnmounted)
			result = 0;
		else
			fprintf(stderr, "mounted told: %s, unmounted told: %s\n", toldMounted ? "yes" : "no",
			        toldUnmounted ? "yes" : "no");
	}
	stop_watching(BMessenger(watcher));
	roster.StopWatching();
	watcher->Lock();
	watcher->Quit();
	rosterWatcher->Lock();
	rosterWatcher->Quit();
	rmdir(point.c_str());
	rmdir(dir);
	return result;
}
