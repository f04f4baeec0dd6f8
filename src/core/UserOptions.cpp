/*
 * Converts the preference lists between strings and the typed fields of UserOptions. For the
 * display and import lists a table of member pointers names the field at each position, and Apply
 * and Build walk the same table, so reading and writing keep one order. The match-page list is
 * handled by hand because its entries go to the shared page selectors, the current profile and
 * DisplayNotes. The Set methods work from the list held in the object, so it has to be filled
 * before they run.
 */
#include "core/UserOptions.h"

#include <QDir>
#include <cmath>

#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"

namespace {

// The number at the start of the text, as a stored preference is read back:
// an optional sign, digits, an optional fraction and exponent. 0 when the
// text does not begin with a number.
double LeadingNumber(const QString& text) {
  const QString s = text.trimmed();
  int i = 0;
  const int n = static_cast<int>(s.size());
  if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
  const int digitsStart = i;
  while (i < n && s[i].isDigit()) ++i;
  // Counts the digits on both sides of the point, so .5 and 5. are numbers while a lone sign or
  // point gives 0.
  int digits = i - digitsStart;
  if (i < n && s[i] == '.') {
    ++i;
    const int fracStart = i;
    while (i < n && s[i].isDigit()) ++i;
    digits += i - fracStart;
  }
  if (digits == 0) return 0.0;
  // The exponent is included only when a digit follows it: 2e3x gives 2000, while 2em stops before
  // the e and gives 2.
  int end = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    int j = i + 1;
    if (j < n && (s[j] == '-' || s[j] == '+')) ++j;
    const int expStart = j;
    while (j < n && s[j].isDigit()) ++j;
    if (j > expStart) end = j;
  }
  bool ok = false;
  const double v = s.left(end).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

qint64 ToInteger(const QString& text) {
  const double v = std::trunc(LeadingNumber(text));
  // Casting a double outside the range of qint64 is undefined, so values from 9.2e18 up, a little
  // below the true limit, become the maximum, and likewise on the negative side. In between the
  // fraction is dropped: -7.9 gives -7.
  if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(v);
}

bool ToBoolean(const QString& text) { return Utilities::StringToBoolean(text); }

QString FromInteger(qint64 v) { return QString::number(v); }
QString FromBoolean(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// One position of a list: how it is read into, and written from, the record.
struct Slot {
  // Tells which one of the three member pointers is set; the other two are null and must not be
  // followed.
  enum Kind { Integer, Boolean, Text } kind;
  qint64 UserOptions::*integer = nullptr;
  bool UserOptions::*boolean = nullptr;
  QString UserOptions::*text = nullptr;
};

Slot I(qint64 UserOptions::*p) { return {Slot::Integer, p, nullptr, nullptr}; }
Slot B(bool UserOptions::*p) { return {Slot::Boolean, nullptr, p, nullptr}; }
Slot T(QString UserOptions::*p) { return {Slot::Text, nullptr, nullptr, p}; }

// A field's place here is its place in the saved list. Inserting or moving an entry would load
// lists already saved into the wrong fields; adding one at the end leaves them readable.
const std::vector<Slot>& DisplayLayout() {
  static const std::vector<Slot> layout = {
      I(&UserOptions::MinSegmentLength),  I(&UserOptions::OverlappingLength),
      I(&UserOptions::ShowNewDays),       I(&UserOptions::OpeningPage),
      B(&UserOptions::DisplayNotes),      T(&UserOptions::MHMemberId),
      I(&UserOptions::MinimumTotalCMS),   I(&UserOptions::MinimumComparisonCms),
      I(&UserOptions::LastRelativeId),    B(&UserOptions::AssumeSingleNameIsSurname),
      B(&UserOptions::HideWindow),        T(&UserOptions::myName),
      T(&UserOptions::myEmail),           T(&UserOptions::myFormLetter),
      I(&UserOptions::OpeningTab),        I(&UserOptions::DisplayCMSIndex),
      B(&UserOptions::AddStatusToNote),   B(&UserOptions::CopyMRCANote),
      B(&UserOptions::UseArrowKeys),      I(&UserOptions::AnalysisChr),
      B(&UserOptions::SegmentOnlySearch), B(&UserOptions::ProfileSpecificSearch),
      I(&UserOptions::MaxTotalCMS),       T(&UserOptions::myDomain),
      T(&UserOptions::MHMemberId2),
  };
  return layout;
}

const std::vector<Slot>& ImportLayout() {
  static const std::vector<Slot> layout = {
      I(&UserOptions::ImportCMS),
      I(&UserOptions::ImportSNPs),
      I(&UserOptions::ImportXCMS),
      B(&UserOptions::ImportAddRelatives),
      B(&UserOptions::ImportFalsePositives),
      B(&UserOptions::UseMemoryJournal),
      I(&UserOptions::PauseImport),
      B(&UserOptions::ReplaceData),
      B(&UserOptions::UsePrimaryKey),
      I(&UserOptions::ImportLength),
      T(&UserOptions::AllowedChars),
      B(&UserOptions::ShowImportMsg),
      B(&UserOptions::FormatStdLocation),
      B(&UserOptions::ImportOnlySharedICWs),
      B(&UserOptions::Relatives4ProfileOnly),
  };
  return layout;
}

void Apply(UserOptions& o, const std::vector<Slot>& layout, const QStringList& entries) {
  // A display list of 20 entries sets positions 0 to 19 and leaves the later fields as they were;
  // entries beyond the layout are ignored.
  const int n = std::min(static_cast<int>(entries.size()), static_cast<int>(layout.size()));
  for (int i = 0; i < n; ++i) {
    const Slot& s = layout[static_cast<size_t>(i)];
    switch (s.kind) {
      case Slot::Integer: o.*(s.integer) = ToInteger(entries[i]); break;
      case Slot::Boolean: o.*(s.boolean) = ToBoolean(entries[i]); break;
      case Slot::Text: o.*(s.text) = entries[i]; break;
    }
  }
}

QStringList Build(const UserOptions& o, const std::vector<Slot>& layout) {
  QStringList out;
  for (const Slot& s : layout) {
    switch (s.kind) {
      case Slot::Integer: out << FromInteger(o.*(s.integer)); break;
      case Slot::Boolean: out << FromBoolean(o.*(s.boolean)); break;
      case Slot::Text: out << o.*(s.text); break;
    }
  }
  return out;
}

}  // namespace

UserOptions::UserOptions() {
  dbFolder = QDir::toNativeSeparators(App().GetDefaultFolder());
  BackupLocation.clear();
}

void UserOptions::SetDisplayOptions() { Apply(*this, DisplayLayout(), DisplayOptions); }

void UserOptions::SetImportOptions() { Apply(*this, ImportLayout(), ImportOptions); }

void UserOptions::SetMatchPageOptions() {
  Application& app = App();
  MainHooks& main = app.Main();
  MatchSelectors& selectors = app.MatchPageSelectors;
  const int n = std::min(static_cast<int>(MatchPageOptions.size()), 7);
  // Positions 0 to 4, the selectors. A missing chromosome entry selects
  // chromosome 1, as an unusable one does.
  if (n == 0) selectors.SetChromosomeRow(0);
  for (int i = 0; i < std::min(n, 5); ++i) {
    const QString& entry = MatchPageOptions[i];
    if (i > 0) {
      selectors.Sides[static_cast<size_t>(i - 1)] = ToBoolean(entry);
      continue;
    }
    // The entry is a row counted from 0, so 2.9 becomes row 2, chromosome 3, while 23 or -1 is
    // refused and falls back to row 0. The range is checked on the double, before the cast to int.
    const double v = LeadingNumber(entry);
    if (!(v >= 0 && v < 1e9) || !selectors.SetChromosomeRow(static_cast<int>(std::trunc(v))))
      selectors.SetChromosomeRow(0);
  }
  // The page shows them before the profile changes.
  Q_EMIT app.Events().MatchSelectorsRead();
  if (n > 5) {
    const qint64 id = ToInteger(MatchPageOptions[5]);
    main.SwitchProfile(id);
  }
  // DisplayNotes is also position 4 of the display list, so whichever list is applied last decides
  // its value.
  if (n > 6) DisplayNotes = ToBoolean(MatchPageOptions[6]);
}

void UserOptions::UpdateDisplayOptions() { DisplayOptions = Build(*this, DisplayLayout()); }

void UserOptions::UpdateImportOptions() { ImportOptions = Build(*this, ImportLayout()); }

void UserOptions::UpdateMatchPageOptions() {
  Application& app = App();
  if (!app.AppLoaded) return;
  MainHooks& main = app.Main();
  // Without a current profile there is no Id for position 5, so the list keeps its former value.
  if (!main.CurrentProfile()) return;
  QStringList out;
  const MatchSelectors& selectors = app.MatchPageSelectors;
  // The order must match the positions read by SetMatchPageOptions. An unset row is written as -1,
  // which reads back as chromosome 1.
  out << FromInteger(selectors.ChromosomeRow);
  for (bool side : selectors.Sides) out << FromBoolean(side);
  out << FromInteger(main.CurrentProfile()->Id);
  out << FromBoolean(DisplayNotes);
  MatchPageOptions = out;
}
