#ifndef _KERNEL_THREAD_CONTROL_H
#define _KERNEL_THREAD_CONTROL_H

#include <OS.h>

#include <pthread.h>

namespace BPrivate {

// For a wait of the kernel kit that a signal interrupted: ends the calling
// thread when it was killed (and then does not return); true when the signal
// was the layer's own (a suspension), which interrupts no wait.
bool interruption_is_internal();

// Ends the calling thread when it was killed (and then does not return): for
// a wait that ended for another reason, since a kill's signal that came just
// before the wait began interrupts nothing.
void exit_if_killed();

// What get_thread_info shows while the calling thread waits in the kit.
void set_waiting_state(thread_state state, sem_id sem);

// The kit's waits and sleeps run with cancellation off: a killed thread
// leaves them through its own code (pthread_exit), never from inside a
// signal.
struct NoCancel {
	int previous;
	NoCancel() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous); }
	~NoCancel() { pthread_setcancelstate(previous, NULL); }
};

} // namespace BPrivate

#endif // _KERNEL_THREAD_CONTROL_H
