#pragma once
// Helpers shared by the test programs.

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "CurrentProfileSeam.h"
#include "core/Messages.h"
#include "core/TaskState.h"

// Records every message and question; answers questions from a script
// (No / -1 when the script is empty).
class ScriptedMessages : public MessageService {
 public:
  struct Shown {
    QString kind;  // "msg", "yesno" or "ask"
    QString title;
    QString message;
    QString explanation;
  };
  void ShowMsg(QObject*, const QString& message, const QString& explanation) override;
  bool YesNo(QObject*, const QString& title, const QString& message, const QString& explanation) override;
  int Ask(QObject*, const QString& title, const QString& message, const QString& explanation, const QString&,
          const QString&, const QString&) override;

  std::vector<Shown> shown;
  std::deque<bool> yesNoAnswers;
  std::deque<int> askAnswers;
  // Runs while a question is open, before its answer: the program's own
  // work that a real dialog's event loop keeps going.
  std::function<void()> whileAsked;

  QStringList Texts() const;  // the message texts, in order
};

// Installs a ScriptedMessages for the life of the object.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  ScriptedMessages& operator*() { return *messages_; }
  ScriptedMessages* operator->() { return messages_; }

 private:
  ScriptedMessages* messages_;
};

// A task under way without slices, as the window's checks and the error
// reports see one, from its creation to its end: an import's database
// errors go to App().ImportLog (the engine's log), a routine's nowhere.
class TaskUnderWay : public TaskState {
 public:
  explicit TaskUnderWay(TaskKind kind);
};

// A temporary Documents folder that App() uses while the object lives.
class TempDocuments {
 public:
  TempDocuments();
  ~TempDocuments();
  QString Path() const { return dir_.path(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Makes a file read-only for this process while the object lives: its
// rights become r--r--r--, and a test running as root (who may write any
// file) acts as an ordinary user meanwhile, so that the file's folder must
// be readable by that user.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

 private:
  QString path_;
  bool asUser_ = false;
};

// Runs this test program again as a child that runs only the named test (a
// DISABLED_ one) with these variables added to its environment. The child
// prints "progress N" lines; once N reaches killAt it is killed with
// SIGKILL. The progress at the kill, or -1 when the child ended first (what
// it printed is then in output).
qint64 KillChildAtProgress(const QString& test, const QProcessEnvironment& extra, qint64 killAt,
                           QString* output = nullptr);

// Turns the event loop until the check of the whole file that an open after
// an unclean end started beside the window has ended (it may show a message).
void WaitForFileCheck();

// Turns the event loop until done() holds, as after work beside the window
// has returned and what follows it has run. False when it still did not
// after a minute, so that a test fails instead of hanging.
bool TurnEventLoopUntil(const std::function<bool()>& done);

// Starts work that answers through a continuation, start(then), and turns
// the event loop until then(answer) has been called; the answer, or
// otherwise when none came within a minute (the test fails then).
template <typename T, typename Start>
T AnswerOf(Start&& start, T otherwise) {
  auto answer = std::make_shared<std::optional<T>>();
  start([answer](T a) { *answer = a; });
  const bool came = TurnEventLoopUntil([&answer] { return answer->has_value(); });
  EXPECT_TRUE(came) << "no answer came";
  return answer->value_or(otherwise);
}
