#pragma once
// The Surnames page ("Manage Surnames", page 12 of the main window): the
// standard surnames with their alternate spellings. The Surnames table is
// the only store; the surname dictionary is rebuilt from it after every
// change the page makes.

#include <QStringList>

#include "pages/PageContainer.h"

class QAction;
class QLabel;
class QMenu;

namespace ui {
class CellGraphics;
class CustomTextField;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class SurnameContainer : public PageContainer {
  Q_OBJECT
 public:
  explicit SurnameContainer(QWidget* parent = nullptr);

  // ---- Controls
  ui::FramedRectangle* Rectangle2() const { return rectangle2_; }
  ui::ListBox* SurnameList() const { return surnameList_; }
  ui::ListBox* AlternateNames() const { return alternateNames_; }
  QLabel* StdSurname() const { return stdSurname_; }
  QLabel* Inst() const { return inst_; }
  ui::CustomTextField* ScrollText() const { return scrollText_; }
  ui::CustomTextField* NewSurname() const { return newSurname_; }
  ui::CustomTextField* NewAltSurname() const { return newAltSurname_; }

  // Every spelling of every row, trimmed, lower case, sorted.
  QStringList alt;
  // Set by the main window's layout; the page does not read it.
  int CompareType = 0;

  // ---- Operations
  void ClearAltFields();
  // True when the name must not be added: empty, or already a spelling
  // (then says so).
  bool isCurrentSurname(const QString& name);
  // Reloads the list, alt and the dictionary (nothing without a current
  // profile).
  void LoadMySurnames();
  // Writes the selected standard surname's spellings back to its row.
  void UpdateAltSurnames();
  // The main window's page change (after it set the title).
  void OnPageChange() override { LoadMySurnames(); }

  // ---- Handlers (key: the Qt key code released)
  void NewSurname_KeyUp(int key);
  void NewAltSurname_KeyUp(int key);
  void ScrollText_KeyUp(int key);
  void SurnameList_Change();
  bool SurnameList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool SurnameList_ContextualMenuAction(QAction* item);
  // The menu's command by its caption; a deletion waits for a lent
  // connection, and is refused while other work holds the project.
  bool SurnameList_MenuCommand(const QString& command);
  bool AlternateNames_ConstructContextualMenu(QMenu& base, int x, int y);
  bool AlternateNames_ContextualMenuAction(QAction* item);
  bool AlternateNames_DeleteEntry();
  void List_Open();
  bool List_CellBackgroundPaint(ui::ListBox& list, ui::CellGraphics& g, int row, int column);
  bool List_CellTextPaint(ui::ListBox& list, ui::CellGraphics& g, int row, int column, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReselectSurname(int row);

  ui::FramedRectangle* rectangle2_;
  ui::ListBox* surnameList_;
  ui::ListBox* alternateNames_;
  QLabel* stdSurname_;
  QLabel* inst_;
  ui::CustomTextField* scrollText_;
  ui::CustomTextField* newSurname_;
  ui::CustomTextField* newAltSurname_;
};
