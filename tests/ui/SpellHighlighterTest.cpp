// Spell marks: unknown words underlined in the layout only, never in the
// document's formats, its RTF or its change signal.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "TestSupport.h"
#include "common/Rtf.h"
#include "ui/RichTextArea.h"
#include "ui/SpellHighlighter.h"

TEST(SpellHighlighterTest, MarksUnknownWordsForDisplayOnly) {
  if (!ui::SpellHighlighter::Available()) GTEST_SKIP() << "no dictionary on this machine";
  ui::RichTextArea area;
  area.setPlainText("A sentense with wrongg words");
  area.document()->setModified(false);
  // Read beside the window: the text is marked once it is read.
  ASSERT_TRUE(TurnEventLoopUntil([] { return ui::SpellHighlighter::Ready(); }));
  QCoreApplication::processEvents();
  const QString rtf = Rtf::ToRtf(*area.document());
  // Marking every block again changes nothing the document holds: the pages'
  // change flags follow its modification.
  for (QObject* child : area.document()->children())
    if (auto* h = qobject_cast<ui::SpellHighlighter*>(child)) h->rehighlight();
  EXPECT_FALSE(area.document()->isModified());
  EXPECT_EQ(Rtf::ToRtf(*area.document()), rtf);
  EXPECT_FALSE(rtf.contains("\\ul"));

  QStringList marked;
  const QTextBlock b = area.document()->firstBlock();
  for (const QTextLayout::FormatRange& r : b.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) marked << b.text().mid(r.start, r.length);
  EXPECT_EQ(marked, (QStringList{"sentense", "wrongg"}));
  EXPECT_TRUE(ui::SpellHighlighter::IsKnown("words"));
  EXPECT_TRUE(ui::SpellHighlighter::IsKnown("Smith's"));
}
