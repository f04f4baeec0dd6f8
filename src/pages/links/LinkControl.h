#pragma once
// The relative's links panel on the relative page: the contact's e-mail
// addresses with the form letter, the family-tree link per source (shared
// by all profiles) and the DNA-profile link per source of the current
// profile, each opened in the browser.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "pages/PageContainer.h"
#include "ui/CustomControls.h"

class QMenu;
class RelativeContainer;
namespace ui {
class ResizeMyControls;
}

class LinkControl : public PageContainer {
  Q_OBJECT

 public:
  // page: the relative page the panel sits on (none for a lone panel).
  explicit LinkControl(QWidget* parent = nullptr, RelativeContainer* page = nullptr);

  // Every edit of the e-mail field tells the host page.
  std::function<void()> Email_TextChange;

  // ---- Loading
  void LoadSources();
  void LoadRelativeLinks(qint64 relativeId);
  void ClearLinkControl();
  void SetFTLink(qint64 source, qint64 relativeId);
  // A source chosen in popup while the connection is lent (again runs once
  // it is back), or while other work holds the project with an edit pending
  // under the source last (the choice is taken back): true when it is not
  // to go on now.
  bool PutOffChange(QComboBox* popup, bool changed, qint64 last, std::function<void()> again);
  void SetProfileLink(qint64 source, qint64 relativeId, qint64 profileId);

  // ---- Saving: false when a database error kept a link from being stored
  // (reported); the change mark then stays set.
  bool SaveTreeLink(bool report);
  bool SaveProfileLink(bool report);

  // ---- Handlers
  void FTSourceList_Change();
  void ProfileSourceList_Change();
  void btnFamilyTree_MouseUp();
  void btnProfile_MouseUp();
  void btnEmail_MouseUp();
  void FamilyTree_KeyUp(const QString& key, bool isReturn);
  void TestingProfile_KeyUp(const QString& key, bool isReturn);
  void Email_KeyUp(const QString& key);
  bool FamilyTree_ConstructContextualMenu(QMenu& base);
  bool FamilyTree_ContextualMenuAction(const QString& item);
  bool TestingProfile_ConstructContextualMenu(QMenu& base);
  bool TestingProfile_ContextualMenuAction(const QString& item);
  bool Email_ConstructContextualMenu(QMenu& base);
  bool Email_ContextualMenuAction(const QString& item);

  // ---- The e-mail and the letter
  QString CreateFormLetter() const;
  void SearchEmail(const QString& text);

  // ---- State
  bool FTChanged = false;
  bool IgnoreSelection = false;
  qint64 LastFTCode = -1;
  qint64 LastProfileCode = -1;
  bool ProfileLinkChanged = false;
  qint64 RelativeId = -1;

  // ---- Controls
  QLabel* RelativeName7 = nullptr;
  ui::CustomTextField* Email = nullptr;
  ui::CustomButton* btnEmail = nullptr;
  QLabel* RelativeName6 = nullptr;
  QLabel* RelativeName8 = nullptr;
  QLineEdit* FamilyTree = nullptr;
  QComboBox* FTSourceList = nullptr;
  ui::CustomButton* btnFamilyTree = nullptr;
  QLabel* RelativeName5 = nullptr;
  QLabel* RelativeName9 = nullptr;
  QLineEdit* TestingProfile = nullptr;
  QComboBox* ProfileSourceList = nullptr;
  ui::CustomButton* btnProfile = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  RelativeContainer* page_ = nullptr;
  // The contact e-mail the mail and the search use: the stored one in
  // privacy mode, where the field shows a substitute.
  QString ContactEmail() const;
  void PopupMenu(QWidget* field, const QPoint& global);
  static bool PasteInto(QLineEdit* field);
};
