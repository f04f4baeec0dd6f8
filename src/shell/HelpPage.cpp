/*
 * Lays out a page of two framed halves and steers six scrollable text panels through one stacked
 * widget. The texts are constants; the constructor asks BuildPanel for the panels in number order,
 * so a panel's number is also its index in the stack and in the title table. Links and Back only
 * set the stack's current index; its change signal then leads to the new title and to Back's
 * visibility. Clicks and hovering on the donation picture come in through an event filter and
 * leave as signals, so the page opens no address itself.
 */
#include "shell/HelpPage.h"

#include <QFrame>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/CustomControls.h"
#include "ui/HelpLinks.h"
#include "ui/Images.h"
#include "ui/Notice.h"
#include "ui/ResizeMyControls.h"

namespace {

// Indexed by panel number, in step with the cases in BuildPanel and the stack's order; moving an
// entry here without moving its case puts the wrong title over a panel.
const char* const kTitles[6] = {"Introduction",     "Getting Started", "Navigation Tips",
                                "Data Import Tips", "Terminology",     "Performance Tips"};

// With points left at -1 the size is not set and the font keeps the application's default size;
// setPointSize takes only values above zero.
QFont Georgia(int points = -1, bool bold = false, bool italic = false, bool underline = false) {
  QFont f(QStringLiteral("Georgia"));
  if (points > 0) f.setPointSize(points);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

QLabel* Heading(const QString& text, bool italic, QWidget* parent, const char* name) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(Georgia(-1, true, italic, true));
  l->setAlignment(Qt::AlignHCenter);
  return l;
}

QLabel* Body(const QString& text, QWidget* parent, const char* name) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(Georgia());
  l->setWordWrap(true);
  // Fixed as plain text so that Qt does not guess the format: in rich text the line breaks and
  // tabs that shape these texts would collapse into spaces.
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// A link: underlined, centred, in the page's font.
ui::CustomLabelAction* LinkLabel(const QString& text, const QString& help, QWidget* parent) {
  auto* link = new ui::CustomLabelAction(text, parent);
  link->Help = help;
  QFont f = Georgia();
  f.setUnderline(true);
  link->setFont(f);
  link->setAlignment(Qt::AlignCenter);
  return link;
}

// Joins the entries with single line breaks and adds none at the end: {"a", "", "b"} gives a, a
// blank line, then b. In the lists below a comma ends a paragraph, while adjacent literals without
// one run together, so a lost comma merges two paragraphs without a compile error.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out.join(QLatin1Char('\n'));
}

// These constants are built while the program loads, normally before there is an application
// object. QString allows that; a QPixmap or a widget at this level would not work.
const QString kIntroduction = Lines({
    "TNWK is a program for family-history research. It keeps a database of the autosomal DNA data you download "
    "from the testing companies and offers many ways to study it.",
    "",
    "To get the most out of it you need a basic understanding of autosomal DNA research techniques and of the "
    "terms they use.",
    "",
    "Your data is stored locally on your own computer as a standalone database. Access to it, and what you load "
    "into it, rests entirely with you.",
    "",
    "The \"?\" icon in the upper left corner of every page opens a browser page with further information about "
    "that page.",
});

const QString kGettingStarted = Lines({
    "Before you start a database in earnest, experiment with one profile and one testing company:",
    "",
    "\t1.  Set up a profile (\"Edit-Profiles\").",
    "\t2.  Load a GEDCOM file of the profile's tree (\"Utilities-Load Gedcom\").",
    "\t3.  Activate an import template (\"Edit-Import Templates\", F11: select a built-in template, right click "
    "and choose \"Activate Selected Templates\"). \"Import Data\" stays greyed until a template is active.",
    "\t4.  Import the .csv files of one DNA testing company.",
    "\t5.  Explore the data on the Relative List (\"F8\"), Relative Detail (\"F1-F5\") and Chromosome Browser "
    "(\"F7\") pages.",
    "\t6.  Assign an MRCA (\"Relative-DNA Comparison\").",
    "\t7.  Review the Segment Map page (\"Profile-Segment Map\").",
    "",
    "Once you are comfortable with all the steps, extend the database to several profiles and the downloads of "
    "several testing companies.",
});

const QString kBackup = Lines({
    "After you have started a permanent database, keep experimenting safely in three steps:",
    "",
    "\t\"File -> Backup\"",
    "\tExperiment",
    "\t\"File -> Restore (backup file)\"",
    "",
    "Garbage in, garbage out: TNWK depends on data from other sources, so back up the database before every "
    "data import, so that your earlier work can be restored quickly, and back it up periodically as well.",
    "",
    "Backup and Restore are fast but recreating a database is not!",
});

const QString kNavigation = Lines({
    "On a Mac the function keys are used together with the Fn key, or after the keyboard settings have been "
    "switched to standard function keys.",
    "",
    "\tF1\tRelative's Note Page",
    "\tF2\tRelative's Ahnentafel Page",
    "\tF3\tRelative's Family Comparison Page",
    "\tF4\tRelative's DNA Comparison Page",
    "\tF5\tRelative's ICW Analysis Page",
    "",
    "\tF6\tProfile's Ancestor List",
    "\tF7\tProfile's Chromosome Browser",
    "\tF8\tProfile's Relative List",
    "\tF9\tProfile's Segment Map",
    "",
    "\tF10\tEdit Preferences",
    "\tF11\tEdit Data Import Templates (Windows)",
    "\tF12\tCopy/Paste Web Data (Windows)",
    "",
    "\tESC\tStop data import or redisplay table data",
});

const QString kTables = Lines({
    "TNWK shows the database in tables whose contents can be filtered with the tools on the page or with "
    "right-click options. In general:",
    "",
    "\tA double click on a row opens that relative's detail page.",
    "\tA right click on a row shows a menu of table functions.",
    "\tA left click on a cell changes its value where that is permitted.",
    "\tEsc returns the table to its full list.",
});

// Must stay above kImportTips, which copies it: constants in one source file are initialised from
// top to bottom, and a rule defined later would still be unbuilt when read.
const QString kRule = QString(65, QLatin1Char('_'));

// Four blocks with three rules between them. Lines ends without a break, so the breaks on both
// sides are what put each rule on a line of its own.
const QString kImportTips =
    Lines({
        "- Import relative data first, to avoid \"Relative Not Found\" errors.",
        "- Back up the database before an import, so that it can be restored.",
        "- Set \"Use in-memory journaling\" to True for speed.",
        "- Split large files with a CSV splitter program.",
        "- The first load takes longer than later ones.",
    }) +
    QStringLiteral("\n") + kRule + QStringLiteral("\n") +
    Lines({
        "Import problems are the ones most commonly reported: the testing companies' files follow no consistent "
        "format or content. A .csv file may need fixing before it is loaded when its fields hold inconsistent "
        "quotes, Enter, LF or CR characters, or the character \"~\".",
    }) +
    QStringLiteral("\n") + kRule + QStringLiteral("\n") +
    Lines({
        "Common causes of import errors:",
        "\tThe profile key is missing or not set up correctly.",
        "\tThe wrong data import was chosen.",
        "\tThe Chrome browser was not used for copy/paste data.",
        "\tRelative data was not imported first.",
    }) +
    QStringLiteral("\n") + kRule + QStringLiteral("\n") +
    Lines({
        "Data may have loaded and still be hidden: the display options in Preferences (F10) may be set too high, "
        "or the options of the display filter bar on the page may not be selected.",
    });

const QString kTerminology = Lines({
    "Base Pairs - the start and stop locations, in base pairs, of the DNA shared by the profile person and a "
    "relative; they establish a segment's length for mapping.",
    "",
    "cMs - centimorgans measure the strength of the relationship between relatives; used to exclude distant "
    "relatives on import.",
    "",
    "ICW - \"In Common With\": relatives related both to the profile person and to a relative, not necessarily on "
    "the same DNA segment.",
    "",
    "Family Group - used on the Relative list to show how relatives are related to the profile person; it may "
    "equal the group.",
    "",
    "TNWK - the product's name, Tarnwick.",
    "",
    "Group - a cluster of relatives related through the same MRCA on a DNA segment.",
    "",
    "Match Key - a unique value associated with a relative.",
    "",
    "MRCA - the Most Recent Common Ancestor shared with the profile person.",
    "",
    "Profile - the person whose DNA data is currently viewed.",
    "",
    "Side - whether a relative or a DNA segment comes from the paternal or the maternal side of the family.",
    "",
    "SNPs - Single Nucleotide Polymorphisms; used to exclude data whose value is too low.",
    "",
    "Source - the origin of the DNA import data.",
    "",
    "Triangulation - the profile person and two relatives are all ICW each other on the same DNA segment and on "
    "the same side of the family.",
    "",
    "X List - a list of a relative's ancestors who could contribute DNA on the X chromosome.",
    "",
});

const QString kPerformance = Lines({
    "The two most frequent performance issues are data loading and waiting for a table to display.",
    "",
    "Loading is much faster with the preference (F10) \"Use in-memory journaling to improve performance?\" set "
    "to True. The database is never corrupted by it, but a power failure can lose the last changes saved before "
    "it, so back up (\"File-Backup\") before every large data load.",
    "",
    "The database is virtually unlimited in size, since it is an SQLite file on disk; loading time depends on "
    "the disk's speed, and SSD drives help a lot.",
    "",
    "The Relative List displays much faster with the preference (F10) \"Minimum cMs to display in Relative's "
    "List\" set as high as possible; 30 cM works well (only relatives with a total of 30 cM or more are listed).",
    "",
    "More profiles, relatives and segments mean slower work: keep profiles for the immediate family of the tree "
    "being researched (mother, father, full siblings, blood-related aunts and uncles) and leave cousins as "
    "relatives.",
    "",
    "Finally, set the preference (F10) \"Enable window resizing\" to False where possible; that saves the "
    "processing that window resizing needs.",
});

}  // namespace

// ---------------------------------------------------------------- AboutPage

QString AboutPage::PanelTitle(int panel) {
  // Static, so a title can be had without a page; -1, 6 and other numbers outside 0 to 5 give a
  // null string instead of reading past the table.
  return panel >= 0 && panel < 6 ? QString::fromLatin1(kTitles[panel]) : QString();
}

AboutPage::AboutPage(QWidget* parent) : PageContainer(parent, {.design = {kWidth, kHeight}}) {
  setObjectName(QStringLiteral("AboutPage"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE4, 0xF1, 0xF1));
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  resize(kWidth, kHeight);

  // The selector names one object, because QLabel is itself a QFrame: a bare QFrame rule would
  // draw the border round the labels inside as well. arg reads the object name back, so the name
  // has to be set first.
  const QString frame = QStringLiteral("QFrame#%1 { background: #C4E1E1; border: 2px solid #408080; }");
  auto* left = new QFrame(this);
  left->setObjectName(QStringLiteral("Rectangle2"));
  left->setStyleSheet(frame.arg(left->objectName()));
  left->setGeometry(0, 0, 615, 650);
  auto* right = new QFrame(this);
  right->setObjectName(QStringLiteral("Rectangle3"));
  right->setStyleSheet(frame.arg(right->objectName()));
  right->setGeometry(615, 0, 615, 650);

  auto* logo = new QLabel(left);
  logo->setObjectName(QStringLiteral("Canvas1"));
  logo->setPixmap(Images::SmallTNWK());
  logo->setGeometry((615 - 65) / 2, 200, 65, 65);
  auto* name = new QLabel(QStringLiteral("Tarnwick"), left);
  name->setObjectName(QStringLiteral("Label14"));
  name->setFont(Georgia(24, true));
  name->setAlignment(Qt::AlignCenter);
  name->setGeometry(0, 280, 615, 44);
  donate_ = new QLabel(left);
  donate_->setObjectName(QStringLiteral("btnDonate"));
  donate_->setPixmap(Images::Donate());
  donate_->setGeometry((615 - 77) / 2, 570, 77, 22);
  donate_->setCursor(Qt::PointingHandCursor);
  donate_->setAttribute(Qt::WA_Hover);
  // A QLabel has no click signal, so the page filters the label's events; eventFilter tells them
  // apart by comparing with donate_.
  donate_->installEventFilter(this);
  auto* funding =
      new QLabel(QStringLiteral("TNWK's continued development and enhancements are funded by your donations."), left);
  funding->setObjectName(QStringLiteral("Label6"));
  funding->setFont(Georgia(-1, true, true));
  funding->setAlignment(Qt::AlignCenter);
  funding->setWordWrap(true);
  funding->setGeometry(20, 598, 575, 40);

  tabs_ = new QStackedWidget(right);
  tabs_->setObjectName(QStringLiteral("AboutTabs"));
  // Starting at 2 and 611 wide, the stack ends at 613 and leaves the frame's 2-pixel border in
  // view on both sides.
  tabs_->setGeometry(2, 2, 611, 645);
  for (int i = 0; i < 6; ++i) tabs_->addWidget(BuildPanel(i));
  tabs_->setCurrentIndex(0);
  // Connected only now: adding the first panel to the empty stack already changes its current
  // index, and the handler uses back_, which is still null at that point. As a result, building
  // the page sends no title for panel 0; a caller can get that from PanelTitle.
  connect(tabs_, &QStackedWidget::currentChanged, this, [this](int) { AboutTabs_Change(); });

  back_ = LinkLabel(QStringLiteral("Back"), QString(), right);
  back_->setObjectName(QStringLiteral("btnBack"));
  // Bottom right corner with margins of 10 and 8: x = 615 - 46 - 10 = 559, y = 650 - 20 - 8 = 622.
  // The spot lies over the stack, and the label shows there because it was created after its
  // sibling.
  back_->setGeometry(615 - 46 - 10, 650 - 20 - 8, 46, 20);
  back_->setVisible(false);
  back_->MouseUp = [this](ui::CustomLabelAction*, int, int) { btnBack_MouseUp(); };
}

// Returns a scroll area that is already a child of tabs_. Texts appear from top to bottom in the
// order they are added; a number without a case gives an empty panel.
QWidget* AboutPage::BuildPanel(int panel) {
  auto* scroll = new QScrollArea(tabs_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #C4E1E1; }"));
  auto* content = new QWidget(scroll);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->setSpacing(10);
  switch (panel) {
    // The braces are needed: without them the later case labels would jump over the initialisation
    // of links, which C++ rejects.
    case 0: {
      layout->addWidget(Heading(QStringLiteral("Introduction"), true, content, "Label10"));
      layout->addWidget(Body(kIntroduction, content, "label4"));
      struct L {
        const char* text;
        const char* help;
        int panel;
      };
      // Shown in this order, which is not the order of the panels: Performance Tips, panel 5,
      // stands before Terminology, panel 4. The number in each row decides where the link leads,
      // not its place in the list.
      const L links[5] = {
          {"Getting Started", "Click for Tips on Getting Started", 1},
          {"Navigation Tips", "Click for Tips how to access the App's functions", 2},
          {"Data Import Tips", "Click for Tips on the Data Import Process and Potential Import Issues", 3},
          {"Performance Tips", "Click for Tips on Improving Performance", 5},
          {"Terminology", "Click for the Terms used throughout TNWK", 4},
      };
      for (const L& l : links) {
        auto* link = LinkLabel(QString::fromUtf8(l.text), QString::fromUtf8(l.help), content);
        link->setObjectName(QStringLiteral("CustomLabelAction%1").arg(l.panel));
        link->setFixedSize(240, 20);
        // Slots count from 0 and panels from 1, so the link to panel 1 sits in links_[0]. Each of
        // the numbers 1 to 5 occurs once above, so no slot is left null; CustomLabelAction relies
        // on the same offset.
        links_[l.panel - 1] = link;
        // The handler runs long after links has gone out of scope, so it captures this copy of the
        // number.
        const int target = l.panel;
        link->MouseUp = [this, target](ui::CustomLabelAction*, int, int) { CustomLabelAction_MouseUp(target); };
        layout->addWidget(link, 0, Qt::AlignHCenter);
      }
      layout->addSpacing(12);
      layout->addWidget(Heading(QStringLiteral("Rights Reserved"), true, content, "Label11"));
      layout->addWidget(Body(QStringLiteral("All rights to Tarnwick are reserved by its maker. The program is provided "
                                            "without any guarantee of performance, and its maker is not liable for "
                                            "any loss or corruption of data."),
                             content, "label12"));
      break;
    }
    case 1:
      layout->addWidget(Heading(QStringLiteral("Getting Started"), true, content, "Label9"));
      layout->addWidget(Body(kGettingStarted, content, "Label3"));
      layout->addWidget(Heading(QStringLiteral("Backup is Your Friend"), true, content, "Label16"));
      layout->addWidget(Body(kBackup, content, "label15"));
      break;
    case 2:
      layout->addWidget(Heading(QStringLiteral("Navigation Tips"), false, content, "NavLabel"));
      layout->addWidget(Body(kNavigation, content, "label5"));
      layout->addWidget(Heading(QStringLiteral("Access Table Functions"), false, content, "TableLabel"));
      layout->addWidget(Body(kTables, content, "label17"));
      break;
    case 3:
      layout->addWidget(Heading(QStringLiteral("Data Import Tips"), false, content, "NavLabel1"));
      layout->addWidget(Body(kImportTips, content, "label18"));
      break;
    case 4:
      layout->addWidget(Heading(QStringLiteral("Terminology"), false, content, "NavLabel2"));
      layout->addWidget(Body(kTerminology, content, "label19"));
      break;
    case 5:
      layout->addWidget(Heading(QStringLiteral("Performance Tips"), false, content, "NavLabel3"));
      layout->addWidget(Body(kPerformance, content, "label20"));
      break;
    default: break;
  }
  // Takes up the spare height, so that a short text stays at the top rather than spreading over
  // the panel.
  layout->addStretch(1);
  // Handed over last, once the layout is in place: the scroll area takes ownership of content and
  // sizes it by that layout.
  scroll->setWidget(content);
  return scroll;
}

// Counts from 1, as the object names do: 1 gives links_[0], 5 gives links_[4], and 0 or 6 gives
// null.
ui::CustomLabelAction* AboutPage::CustomLabelAction(int n) const { return n >= 1 && n <= 5 ? links_[n - 1] : nullptr; }

// Runs on each change of the current index, whoever makes it, so code that moves the stack through
// AboutTabs() also updates the title and Back. Setting the index already shown sends no signal.
void AboutPage::AboutTabs_Change() {
  const int panel = tabs_->currentIndex();
  if (panel >= 0 && panel < 6) Q_EMIT TitleChanged(PanelTitle(panel));
  back_->setVisible(panel != 0);
}

// Back hides itself through this change: index 0 brings on AboutTabs_Change, which shows it for
// other panels only.
void AboutPage::btnBack_MouseUp() { tabs_->setCurrentIndex(0); }

// n is used as the stack index unchanged, since the Introduction holds index 0 and the links lead
// to 1 to 5.
void AboutPage::CustomLabelAction_MouseUp(int n) { tabs_->setCurrentIndex(n); }

void AboutPage::btnDonate_MouseUp() { Q_EMIT OpenAddress(QUrl(HelpLinks::DonateAddress())); }

// Enter and Leave break out of the switch and still reach the base class, while a press or release
// on the donation label ends here with true, whichever button it was.
bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == donate_) {
    switch (event->type()) {
      case QEvent::Enter: Q_EMIT StatusText(QStringLiteral("Click to make a Paypal donation")); break;
      case QEvent::Leave: Q_EMIT StatusText(NoticeText()); break;
      case QEvent::MouseButtonPress: return true;  // taken, so the release comes here
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) btnDonate_MouseUp();
        return true;
      default: break;
    }
  }
  return PageContainer::eventFilter(watched, event);
}
