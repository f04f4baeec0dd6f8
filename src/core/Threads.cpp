/*
 * Starts threads, or throws a system_error in their place while RefuseForTests is set, and tells
 * whether the caller runs on the application object's thread.
 */
#include "core/Threads.h"

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <system_error>

namespace Threads {

std::thread Start(std::function<void()> work) {
  if (RefuseForTests.load()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
  return std::thread(std::move(work));
}

bool OnEventLoopThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace Threads
