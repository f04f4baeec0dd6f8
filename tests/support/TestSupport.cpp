/*
 * Stands in for what a test cannot have for real: a user answering questions, a running task, a
 * file without write rights, a process killed in mid-work. Most of the helpers change state of the
 * whole process in their constructor and put it back in their destructor, so their lifetimes
 * should nest. The waiting functions turn the event loop in the calling thread.
 */
#include "TestSupport.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <utility>

#include "core/App.h"

void ScriptedMessages::ShowMsg(QObject*, const QString& message, const QString& explanation) {
  shown.push_back({QStringLiteral("msg"), QString(), message, explanation});
}

bool ScriptedMessages::YesNo(QObject*, const QString& title, const QString& message, const QString& explanation) {
  shown.push_back({QStringLiteral("yesno"), title, message, explanation});
  // The hook is emptied before it runs, so a question asked inside it does not start it again. It
  // runs before the script is looked at, so it may still add the answer to this question.
  if (whileAsked) std::exchange(whileAsked, nullptr)();
  if (yesNoAnswers.empty()) return false;
  const bool a = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return a;
}

int ScriptedMessages::Ask(QObject*, const QString& title, const QString& message, const QString& explanation,
                          const QString&, const QString&, const QString&) {
  shown.push_back({QStringLiteral("ask"), title, message, explanation});
  if (whileAsked) std::exchange(whileAsked, nullptr)();
  if (askAnswers.empty()) return -1;
  const int a = askAnswers.front();
  askAnswers.pop_front();
  return a;
}

QStringList ScriptedMessages::Texts() const {
  QStringList out;
  for (const auto& s : shown) out << s.message;
  return out;
}

TaskUnderWay::TaskUnderWay(TaskKind kind) : TaskState(kind) {
  if (kind == TaskKind::Import) {
    // ImportLog is looked up at each error, so a log set or removed after the task began counts.
    ErrorLog = [](const QString& line) {
      if (App().ImportLog) App().ImportLog(line, QString(), 1, 0);
    };
  }
  Enter();
}

MessageRecorder::MessageRecorder() {
  auto owned = std::make_unique<ScriptedMessages>();
  // The service takes ownership below; this plain pointer serves the test's access until the
  // destructor replaces the service.
  messages_ = owned.get();
  SetMessageService(std::move(owned));
}

MessageRecorder::~MessageRecorder() { SetMessageService(nullptr); }

TempDocuments::TempDocuments() { App().SetDocumentsFolder(dir_.path()); }

TempDocuments::~TempDocuments() { App().SetDocumentsFolder(QString()); }

ReadOnlyFile::ReadOnlyFile(const QString& path) : path_(path) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  if (::geteuid() != 0) return;
  // The ordinary user must reach the file through its folder.
  QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                            QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                            QFile::ExeGroup);
  // Only the effective user changes, so the destructor can become root again. The rights are set
  // before this, while the process may still change them.
  asUser_ = ::seteuid(65534) == 0;
}

ReadOnlyFile::~ReadOnlyFile() {
  // Root comes back first, since the ordinary user may not change the rights of a file it does not
  // own.
  if (asUser_) (void)::seteuid(0);
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

qint64 KillChildAtProgress(const QString& test, const QProcessEnvironment& extra, qint64 killAt, QString* output) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(extra);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test});
  if (!child.waitForStarted()) return -1;
  qint64 progress = 0;
  bool killed = false;
  while (child.state() == QProcess::Running && !killed) {
    child.waitForReadyRead(100);
    while (child.canReadLine()) {
      const QByteArray line = child.readLine().trimmed();
      if (line.startsWith("progress ")) progress = line.mid(9).toLongLong();
    }
    if (progress >= killAt) {
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
      killed = true;
    }
  }
  child.waitForFinished();
  // A child that ended by itself just before the signal has no crash status and counts as not
  // killed.
  if (killed && child.exitStatus() == QProcess::CrashExit) return progress;
  if (output) *output = QString::fromUtf8(child.readAllStandardOutput());
  return -1;
}

void WaitForFileCheck() {
  while (App().FileCheckRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool TurnEventLoopUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  // Wakes the wait when nothing else would.
  QTimer wake;
  // Without these ticks an idle loop would block in processEvents and the minute's limit would not
  // be looked at.
  wake.start(50);
  while (!done()) {
    if (waited.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
