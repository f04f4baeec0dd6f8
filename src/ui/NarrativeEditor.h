#pragma once
// The styled document editor of the two document pages with its toolbar:
// the text area "Narrative", its style and alignment buttons, and the
// page's Save and Delete buttons. A page inherits it beside PageContainer
// and builds it from its own table of places, captions and tool tips; the
// controls are the page's own children at page coordinates, so the page's
// resizing helper scales them with the rest.

#include <QRect>
#include <QString>

class QMenu;
class QWidget;

namespace ui {

class CustomButton;
class RichTextArea;

class NarrativeEditor {
 public:
  struct Tool {
    QRect rect;
    QString caption;
    QString tip;
  };
  // Where each control goes, in the page's coordinates, and what the page
  // calls its document in its questions ("Narrative").
  struct Layout {
    QRect area;
    Tool save, del, bold, italic, underline, left, center, right;
    QString kind;
  };

  virtual ~NarrativeEditor() = default;

  // ---- What the page does with its document
  virtual void btnSave_MouseUp() = 0;
  virtual void btnDelete_MouseUp() = 0;
  virtual bool Narrative_ConstructContextualMenu(QMenu& base, int x, int y) = 0;
  virtual bool Narrative_ContextualMenuAction(const QString& item) = 0;

  // ---- The toolbar's own buttons
  void btnBold_MouseUp();
  void btnItilac_MouseUp();
  void btnUnderline_MouseUp();
  void btnLeft_MouseUp();
  void btnCenter_MouseUp();
  void btnRight_MouseUp();
  // Spell marks signal a change of contents too, but never modify the
  // document; every edit does, styles included.
  void Narrative_TextChange();

  // On while the document holds edits not saved, styles included.
  bool hasChanged = false;

  // ---- Leaving the project with the document changed
  enum class Keep { Save, Discard, Cancel };
  // A changed document that Save would store.
  virtual bool HasUnsavedDocument() const { return hasChanged; }
  // Asks "<kind> Changed" with Save, Discard and, when mayCancel, Cancel. A
  // box left another way is Cancel, or Save when Cancel is not offered.
  Keep AskToKeep(bool mayCancel) const;
  // Stores it as the Save button does; false when it is still unsaved (the
  // page said why).
  bool SaveDocument();

  RichTextArea* Narrative = nullptr;
  CustomButton* btnSave = nullptr;
  CustomButton* btnDelete = nullptr;
  CustomButton* btnBold = nullptr;
  CustomButton* btnItilac = nullptr;
  CustomButton* btnUnderline = nullptr;
  CustomButton* btnLeft = nullptr;
  CustomButton* btnCenter = nullptr;
  CustomButton* btnRight = nullptr;

 protected:
  // Creates the controls on the page and wires them to the handlers above.
  void BuildNarrativeEditor(QWidget* page, const Layout& layout);
  // The document as loaded or stored: nothing to save.
  void MarkUnchanged();

 private:
  QString kind_;
};

}  // namespace ui
