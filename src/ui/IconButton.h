#pragma once
// A picture used as a button: a press that is not a contextual click is
// taken, and the release after it is a click.

#include <QLabel>
#include <QPixmap>

class IconButton : public QLabel {
  Q_OBJECT

 public:
  IconButton(const QPixmap& picture, const QString& tip, QWidget* parent);

 Q_SIGNALS:
  void Clicked();
  void ContextMenuAsked(const QPoint& global);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  bool pressed_ = false;
};
