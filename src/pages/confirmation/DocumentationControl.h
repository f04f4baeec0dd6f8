#pragma once
// The research-document page (page 11): one styled working document per
// ancestor of the current profile, found through the profile's document
// pointer of the ancestor's group or by the ancestor's number, formatted
// with the page's buttons and its context menu, and stored per profile.

#include <QStringList>
#include <functional>
#include <memory>

#include "pages/PageContainer.h"
#include "ui/NarrativeEditor.h"

class QLabel;
class QMenu;
class QPrinter;

namespace ui {
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class DocumentationControl : public PageContainer, public ui::NarrativeEditor {
  Q_OBJECT

 public:
  explicit DocumentationControl(QWidget* parent = nullptr);
  ~DocumentationControl() override;

  // Shows page 11 with the current profile's document of the ancestor with
  // that number. An unsaved document is kept when the user says No.
  virtual void LoadNarrative(qint64 seq, const QString& group);
  void AddNarrativeTitle();
  void OnProfileChange() override;

  // ---- Formatting, paragraphs numbered from 1
  void AlignIt(const QString& letter, int number);
  void BoldAndCenter(bool underline);
  void ItalicIt(bool underline);
  void PlainText();

  // ---- Handlers
  void btnSave_MouseUp() override;
  void btnDelete_MouseUp() override;
  // Prints the document after the page set-up and printer dialogs, a page
  // a turn of the event loop; refused while a print is under way.
  void btnPrint_MouseUp();
  bool Printing() const { return print_ != nullptr; }
  // Only a loaded document can be saved.
  bool HasUnsavedDocument() const override { return hasChanged && documentOpen_; }
  bool Narrative_ConstructContextualMenu(QMenu& base, int x, int y) override;
  bool Narrative_ContextualMenuAction(const QString& item) override;

  // The context menu as (caption, submenu captions); "-" a separator.
  static std::vector<std::pair<QString, QStringList>> MenuTree();
  // The page set-up and printer dialogs; false when either is cancelled.
  // Tests put their own choice here.
  static std::function<bool(QPrinter&)>& PrintDialogs();

  QString GroupName;
  qint64 Seq = -1;
  qint64 WorkingId = -1;

  ui::FramedRectangle* Rectangle16 = nullptr;
  ui::CustomButton* btnPrint = nullptr;
  QLabel* AncestorName = nullptr;
  QLabel* Instructions = nullptr;

 private:
  class PagedPrint;
  void PrintNextPage();
  std::unique_ptr<PagedPrint> print_;
  // Off after a profile change until the next load: Save and Delete then
  // never reach the previous profile's document.
  bool documentOpen_ = false;
};
