#pragma once
// Records the arrow keys and Escape pressed anywhere in the main window, so
// that the key timer can act on them at its own pace instead of polling the
// keyboard. Keys pressed in other windows (dialogs, message boxes) are
// theirs and are not recorded.

#include <QObject>
#include <QPointer>

class QWidget;

class KeyRecorder : public QObject {
  Q_OBJECT

 public:
  enum Key { Left, Right, Down, Up, Escape, KeyCount };

  // Installs itself on the application for the life of the object.
  explicit KeyRecorder(QWidget* window, QObject* parent = nullptr);
  ~KeyRecorder() override;

  // True once per recorded press of the key (a held key repeats).
  bool Take(Key key);
  bool Pending(Key key) const { return pending_[key]; }
  void Clear();
  // What a key press of this Qt key code records; tests use it directly.
  void Record(int qtKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool pending_[KeyCount] = {false, false, false, false, false};
  const void* lastEvent_ = nullptr;
  quint64 lastTime_ = 0;
  int lastKey_ = 0;
};
