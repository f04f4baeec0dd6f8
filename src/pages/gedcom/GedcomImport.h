#pragma once
// The window "Import Gedcom to Ahnentafel": loads a GEDCOM 5.5.1 file into
// its working database, lists the file's people beside the relatives that
// may receive them, and writes the chosen person's ancestors as the chosen
// relative's ahnentafel. The steps themselves live in GedcomImporter.

#include <QDialog>

#include "import/gedcom/GedcomFileRead.h"
#include "import/gedcom/GedcomImporter.h"
#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

class QLabel;
namespace ui {
class ResizeMyControls;
}

class GedcomImport : public PageWindow {
  Q_OBJECT

 public:
  explicit GedcomImport(QWidget* parent = nullptr);
  ~GedcomImport() override;

  // aId, rId, MadeAChange and the working database.
  gedcom::GedcomImporter Data;

  ui::FramedRectangle* ContentsBlock = nullptr;
  ui::CustomButton* btnOkay = nullptr;
  ui::CustomButton* btnLoadGedcom = nullptr;
  ui::CustomTextField* NameSearch = nullptr;
  ui::CustomButton* btnSaveAncestors = nullptr;
  ui::ListBox* AncestorList = nullptr;
  QLabel* Label1 = nullptr;
  ui::ListBox* RelativeListbox = nullptr;

  void btnOkay_MouseUp();
  void btnLoadGedcom_MouseUp();
  void NameSearch_KeyUp(const QString& key);
  void btnSaveAncestors_MouseUp();
  void RelativeListbox_Open();
  void Event_Open() override;
  void Event_Resized() override;
  void Event_Close();

  void LoadGedcom();
  void LoadAncestors();
  void EnableButton();
  void DisableWindow();
  void EnableWindow();
  bool Busy() const { return busy_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  // The write itself, once the connection is the window's.
  void SaveAncestors();
  // The read's records into the working tables, the list and its messages;
  // project: the project open when the read began.
  void StoreRead(gedcom::ParsedFile& parsed, const QString& project);

  bool busy_ = false;
  bool closed_ = false;
  gedcom::FileRead read_;
};
