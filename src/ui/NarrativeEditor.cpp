/*
 * Builds a document page's text area and toolbar and tracks whether edits are still to be stored.
 * Button clicks arrive through MouseUp; the style and alignment handlers act on the text area
 * here, while Save and Delete are supplied by the page. Changes of contents lead to
 * Narrative_TextChange, which can raise hasChanged, and MarkUnchanged lowers it.
 * BuildNarrativeEditor has to run first, because the handlers use the text area it creates.
 */
#include "ui/NarrativeEditor.h"

#include <QAction>
#include <QTextDocument>

#include "core/App.h"
#include "core/Messages.h"
#include "ui/Form.h"
#include "ui/RichTextArea.h"

namespace ui {

void NarrativeEditor::BuildNarrativeEditor(QWidget* page, const Layout& layout) {
  Narrative = Add<RichTextArea>(page, page, QStringLiteral("Narrative"), layout.area);
  kind_ = layout.kind;
  const struct {
    CustomButton** button;
    const char* name;
    const Tool& tool;
    void (NarrativeEditor::*handler)();
  } tools[] = {{&btnSave, "btnSave", layout.save, &NarrativeEditor::btnSave_MouseUp},
               {&btnDelete, "btnDelete", layout.del, &NarrativeEditor::btnDelete_MouseUp},
               {&btnBold, "btnBold", layout.bold, &NarrativeEditor::btnBold_MouseUp},
               {&btnItilac, "btnItilac", layout.italic, &NarrativeEditor::btnItilac_MouseUp},
               {&btnUnderline, "btnUnderline", layout.underline, &NarrativeEditor::btnUnderline_MouseUp},
               {&btnLeft, "btnLeft", layout.left, &NarrativeEditor::btnLeft_MouseUp},
               {&btnCenter, "btnCenter", layout.center, &NarrativeEditor::btnCenter_MouseUp},
               {&btnRight, "btnRight", layout.right, &NarrativeEditor::btnRight_MouseUp}};
  // The handler pointer is copied into the lambda because the table is gone by the time a click
  // arrives. A call through it is still virtual, so btnSave and btnDelete reach the page's
  // overrides.
  for (const auto& t : tools) {
    *t.button = AddButton(page, page, QString::fromLatin1(t.name), t.tool.rect, t.tool.caption, t.tool.tip);
    (*t.button)->MouseUp = [this, handler = t.handler](CustomButton*, int, int) { (this->*handler)(); };
  }

  // These callbacks, like those of the buttons, hold a plain this, so the editor has to live as
  // long as its controls can call it.
  Narrative->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return Narrative_ConstructContextualMenu(base, x, y);
  };
  Narrative->ContextualMenuAction = [this](QAction* item) {
    return item && Narrative_ContextualMenuAction(item->text());
  };
  // Style changes count too: a bold toggle is never dropped unasked.
  QObject::connect(Narrative->document(), &QTextDocument::contentsChanged, page, [this] { Narrative_TextChange(); });
}

NarrativeEditor::Keep NarrativeEditor::AskToKeep(bool mayCancel) const {
  const Utilities::DialogSeam seam;
  const int answer = Messages().Ask(App().Main().Window(), kind_ + QStringLiteral(" Changed"),
                                    kind_ + QStringLiteral(" has changed.  Do you want to save it before closing?"),
                                    QString(), QStringLiteral("Save"), QStringLiteral("Discard"),
                                    mayCancel ? QStringLiteral("Cancel") : QString());
  // Edits are dropped on an explicit Discard alone: an answer other than 0 or 1 becomes Cancel, or
  // Save when mayCancel is false.
  const Keep keep = answer == 0 ? Keep::Save : answer == 1 ? Keep::Discard : mayCancel ? Keep::Cancel : Keep::Save;
  // The save refuses in plain words itself when other work holds the project.
  if (keep == Keep::Save) seam.WaitedOut();
  return keep;
}

bool NarrativeEditor::SaveDocument() {
  btnSave_MouseUp();
  // The page's save reports its result through hasChanged, so an override has to clear the flag on
  // success, as MarkUnchanged does, or the save counts as failed.
  return !hasChanged;
}

void NarrativeEditor::MarkUnchanged() {
  // Both marks have to be reset: if the document stayed modified, the next spell mark would raise
  // hasChanged with nothing edited.
  Narrative->document()->setModified(false);
  hasChanged = false;
}

void NarrativeEditor::Narrative_TextChange() {
  // The flag is only raised here; undoing back to the stored text does not lower it.
  if (Narrative->document()->isModified()) hasChanged = true;
}

void NarrativeEditor::btnBold_MouseUp() { Narrative->ToggleBold(); }
void NarrativeEditor::btnItilac_MouseUp() { Narrative->ToggleItalic(); }
void NarrativeEditor::btnUnderline_MouseUp() { Narrative->ToggleUnderline(); }
void NarrativeEditor::btnLeft_MouseUp() { Narrative->setAlignment(Qt::AlignLeft); }
void NarrativeEditor::btnCenter_MouseUp() { Narrative->setAlignment(Qt::AlignHCenter); }
void NarrativeEditor::btnRight_MouseUp() { Narrative->setAlignment(Qt::AlignRight); }

}  // namespace ui
