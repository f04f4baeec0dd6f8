#pragma once
// Starting a thread of the program's own. The system may refuse one (no
// memory for its stack, the process's limit reached): the caller then does
// the work itself.

#include <atomic>
#include <functional>
#include <thread>

namespace Threads {

// A new thread running work; throws std::system_error when the system
// refuses it.
std::thread Start(std::function<void()> work);

// Whether the caller runs on the thread of the application's event loop
// (false before there is an application).
bool OnEventLoopThread();

// While true every Start is refused as the system refuses one; only a test
// that must see that sets it.
inline std::atomic<bool> RefuseForTests{false};

}  // namespace Threads
