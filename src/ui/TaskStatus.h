#pragma once
// What a page shows of its cooperative task (a maintenance routine, a bulk
// action of the relative list, an import): the task's progress in the
// status line, "<name> :  Saving changes..." or "<name> :  Undoing
// changes..." while its commit or rollback runs beside the window, and the
// outcome after it. From Begin to End the wait cursor shows and the page
// and the menu bar stay disabled, so that the window paints but takes no
// command while the task holds the connection.

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class PageHost;
class QObject;
class QWidget;

namespace ui {

class TaskStatus {
 public:
  enum class Update { Progress, Saving, Undoing, Other };
  using ProgressText = std::function<QString(const QVariantMap&)>;

  // name: the task's name in the status line, until an update names it
  // ("UpdateType"). frame and inert (either may be null): the menu
  // bar and the widget disabled until End.
  void Begin(const QString& name, ProgressText progress, PageHost* frame, QWidget* inert);
  // Shows one posted update: its progress in the task's words, or the
  // saving or undoing text. Other updates (the end, a question) are the
  // page's; they show nothing here.
  Update Show(const QVariantMap& set);
  // The status line says outcome while what Begin disabled stays so, for
  // the page's own end step in a later turn; End follows it.
  void Outcome(const QString& outcome);
  // Enables what Begin disabled; the status line says outcome (none: left).
  void End(const QString& outcome);
  bool Active() const { return active_; }
  const QString& Name() const { return name_; }
  // One task at a time holds the connection's transaction: while an import
  // or another task is under way, the words that refuse one more (empty
  // while none is).
  static QString OtherTaskRefusal();
  // The same, also while something else holds the project (a commit or the
  // Vacuum beside the window): the words of other work under way.
  static QString HeldProjectRefusal();
  // A click's write that would go into the transaction of the task holding
  // the project is refused: says so in a message and answers true.
  static bool RefuseWhileHeld();
  // A short commit beside the window (a merge's, the segment map's) holds
  // the project and nothing else does: `again` runs once its loan and its
  // hold, which ends just after the loan, are both gone, after the commands
  // asked before it; other work holding the project by then refuses it in
  // plain words. True when put off. Asked again under the same key while it
  // waits, only the last asked runs.
  static bool PutOffForCommit(QObject* context, std::function<void()> again, const char* key = nullptr);
  // A click's write, before its question: refused on a read-only project
  // or while other work holds the project, or put off while the connection
  // is lent or a commit beside the window holds it, `again` then running
  // once it is back (AfterLoan, PutOffForCommit). True when the write is not
  // to go on now.
  static bool RefusedOrPutOff(QObject* context, std::function<void()> again);
  // A write of the program's own (typed text saved as it loses the focus)
  // met while other work holds the project: kept, in the order given, and
  // run once nothing holds the project, so that text the page then replaces
  // is not lost. StoreKeptWrites runs what is kept now, ahead of a newer
  // write of the same text, and at the close once the work has stopped.
  static void StoreOnceFree(QObject* context, std::function<void()> write);
  static void StoreKeptWrites();

 private:
  void SetEnabled(bool enabled);

  bool active_ = false;
  QString name_;
  ProgressText progress_;
  QPointer<QWidget> inert_;
  PageHost* frame_ = nullptr;
};

}  // namespace ui
