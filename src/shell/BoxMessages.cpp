/*
 * Blocks on a modal QMessageBox for each call and turns the button pressed into a plain result for
 * the caller.
 */
#include "shell/BoxMessages.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
QWidget* Owner(QObject* window) { return qobject_cast<QWidget*>(window); }
// Works on its own copy, so the caller's string keeps its '~' marks: "Saved~Now quit" shows as two
// lines.
QString Lines(QString text) { return text.replace('~', '\n'); }
}  // namespace

void BoxMessages::ShowMsg(QObject* window, const QString& message, const QString& explanation) {
  QMessageBox box(Owner(window));
  box.setText(Lines(message));
  box.setInformativeText(explanation);
  box.addButton(QStringLiteral("Okay"), QMessageBox::AcceptRole);
  box.exec();
}

// The title is ignored. Only a click on Yes gives true; closing the box counts as No.
bool BoxMessages::YesNo(QObject* window, const QString&, const QString& message, const QString& explanation) {
  QMessageBox box(Owner(window));
  box.setIcon(QMessageBox::Question);
  box.setText(Lines(message));
  box.setInformativeText(explanation);
  QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
  box.exec();
  return box.clickedButton() == yes;
}

// Each result belongs to a caption's position: with first empty, second still answers 1.
int BoxMessages::Ask(QObject* window, const QString& title, const QString& message, const QString& explanation,
                     const QString& first, const QString& second, const QString& third) {
  QMessageBox box(Owner(window));
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(title);
  box.setText(Lines(message));
  box.setInformativeText(explanation);
  QPushButton* b1 = first.isEmpty() ? nullptr : box.addButton(first, QMessageBox::AcceptRole);
  QPushButton* b2 = second.isEmpty() ? nullptr : box.addButton(second, QMessageBox::DestructiveRole);
  QPushButton* b3 = third.isEmpty() ? nullptr : box.addButton(third, QMessageBox::RejectRole);
  if (b1) box.setDefaultButton(b1);
  if (b3) box.setEscapeButton(b3);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  // An empty caption leaves a null pointer, which a null clicked would otherwise match.
  if (clicked && clicked == b1) return 0;
  if (clicked && clicked == b2) return 1;
  if (clicked && clicked == b3) return 2;
  return -1;
}
