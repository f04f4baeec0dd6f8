#include "core/Threads.h"

#include <cerrno>
#include <system_error>

namespace Threads {

std::thread Start(std::function<void()> work) {
  if (RefuseForTests.load()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
  return std::thread(std::move(work));
}

}  // namespace Threads
