#pragma once
// What the window's thread does while the project's connection is lent to a
// statement beside the window (a task's commit, the colours' or the map's):
// the reads and writes that follow wait for it from the event loop instead
// of meeting the loan, and the window goes on taking events meanwhile. The
// connection is looked at every few milliseconds; what waits runs once it
// is back, in the order it was asked, work under way before commands asked
// after it.

#include <QObject>
#include <coroutine>
#include <functional>

// Awaited in a Steps (core/Steps.h): goes on once the connection is no
// longer lent to another thread, ahead of the commands waiting. At once when
// it is not lent; off the window's thread it blocks until then.
class LoanReturned {
 public:
  bool await_ready();
  void await_suspend(std::coroutine_handle<> awaiting);
  void await_resume() {}
};
inline LoanReturned LoanBack() { return {}; }

// A command that reads the project runs at once when the connection is not
// lent and no command waits before it; otherwise once it is back, after
// those asked before it. Asked again under the same key while it waits, it
// runs once. It is dropped when context goes, another project is opened or
// the window closes first.
void AfterLoan(QObject* context, std::function<void()> command, const char* key = nullptr);

// The next step of work under way (a list's next part) once the connection
// is back: as an awaited LoanBack, it goes on ahead of the commands waiting
// and is not dropped when another project opens (the work itself ends then).
// It is dropped when context goes or the window closes first.
void ResumeAfterLoan(QObject* context, std::function<void()> step);

// The window closes: the commands that wait are dropped, and so is the
// rest of one under way that waits.
void DropWaitingCommands();
