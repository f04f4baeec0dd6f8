/*
 * Builds people and families from the classified lines of a GEDCOM file. RecordParser::Line takes
 * the lines in file order: a head line opens a record, an event line opens an event inside it, and
 * later lines fill whichever of these is open. The setters of Individual and Family cut the values
 * out of the line text with the small helpers at the top. Person cross-references become numbers
 * through one XrefTable for the whole file, which is what lets a family's husband, wife and child
 * pointers meet the people they name.
 */
#include "import/gedcom/GedcomRecords.h"

#include <cstring>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Profile.h"
#include "import/gedcom/GedcomLines.h"

using namespace StringFunctions;

namespace gedcom {

// The part is removed wherever it first stands, not only at the start, and letter case is ignored.
// Text that lacks it comes back unchanged, so callers can remove two alternative tags one after
// the other.
QString RemoveFirst(const QString& text, const QString& part) {
  const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
  if (at < 0 || part.isEmpty()) return text;
  QString out = text;
  out.remove(at, part.size());
  return out;
}

// Only ASCII is compared. A blank or any non-ASCII character where the tag should stand gives
// false, which sends the callers to their slower search through the whole line.
bool BeginsWithTag(const QString& line, const char* tag) {
  qsizetype i = 0;
  for (; tag[i]; ++i) {
    if (i >= line.size()) return false;
    const char16_t c = line[i].unicode();
    const char16_t t = uchar(tag[i]);
    if (c >= 0x80) return false;
    const auto lower = [](char16_t x) { return (x >= 'A' && x <= 'Z') ? char16_t(x + 32) : x; };
    if (lower(c) != lower(t)) return false;
  }
  return true;
}

QString NoDoubleSpacesAfterTag(const QString& line, const char* tag) {
  if (!BeginsWithTag(line, tag)) return Utilities::RemoveDoubleSpaces(RemoveFirst(line, QLatin1String(tag))).trimmed();
  const QStringView v = QStringView(line).mid(qsizetype(strlen(tag)));
  if (v.contains(QLatin1String("  "))) return Utilities::RemoveDoubleSpaces(v.toString());
  return v.trimmed().toString();
}

// Reading stops at the first character that is no ASCII digit, so "12@ FAM" gives 12; text that
// starts with no digit gives 0.
qint64 LeadingNumber(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  qint64 value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
    // Beyond 18 digits the value no longer names anything real: it saturates.
    if (value > 99'999'999'999'999'999LL) continue;
    // The check above lets at most 17 digits reach this step, so the result has at most 18 and
    // cannot overflow. Further digits are passed over and the first 18 stay.
    value = value * 10 + (text[i].unicode() - '0');
  }
  return negative ? -value : value;
}

namespace {
constexpr qint64 kOtherXrefBase = 1'000'000'000'000'000LL;  // above every 15-digit number

bool IsDigitForm(const QString& xref) {
  if (xref.size() < 2 || xref.size() > 16) return false;
  const QChar c = xref[0].toUpper();
  if (c != QLatin1Char('I') && c != QLatin1Char('P')) return false;
  for (qsizetype i = 1; i < xref.size(); ++i)
    if (xref[i].unicode() < '0' || xref[i].unicode() > '9') return false;
  return true;
}
}  // namespace

// The same text gives the same number whether a head or a pointer brings it first, so a family may
// stand before its people. The first cross-reference of another form gets kOtherXrefBase, the next
// one that plus 1; this count relies on entries staying in the table.
qint64 XrefTable::Number(const QString& xref) {
  if (IsDigitForm(xref)) return LeadingNumber(xref.mid(1));
  auto it = others_.constFind(xref);
  if (it != others_.constEnd()) return it.value();
  const qint64 n = kOtherXrefBase + others_.size();
  others_.insert(xref, n);
  return n;
}

// "0 @I12@ INDI" gives "I12". Without a closing "@" the rest of the line is taken, and without any
// "@" the result is empty.
QString XrefOf(const QString& line) {
  const qsizetype open = line.indexOf(QLatin1Char('@'));
  if (open < 0) return QString();
  const qsizetype close = line.indexOf(QLatin1Char('@'), open + 1);
  return (close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1)).trimmed();
}

// -------------------------------------------------------------------- Fact

void Fact::Constructor(eEventType kind) {
  Fact_Type = kind;
  SpouseId = -1;
  Fact_Date_Text.clear();
  Place.clear();
}

// A birth with date "1900" and place "Oslo" reads "- Birth: 1900 in Oslo". A marriage has no label
// of its own, so its date follows the dash directly.
QString Fact::ToString() const {
  if (Fact_Type == EventNone) return QStringLiteral("no fact");
  QString s = QStringLiteral("- ");
  switch (Fact_Type) {
    case EventBirth: s += QStringLiteral("Birth: "); break;
    case EventResidence: s += QStringLiteral("Residence: "); break;
    case EventDeath: s += QStringLiteral("Death: "); break;
    default: break;
  }
  s += Fact_Date_Text;
  if (!Place.isEmpty()) s += QStringLiteral(" in ") + Place;
  return s;
}

// ------------------------------------------------------------------ Family

void Family::Constructor() {
  ChildIds.clear();
  FamilyId = -1;
  FatherId = -1;
  MotherId = -1;
  Marriage = Fact(EventMarriage);
}

// "0 @F12@ FAM" becomes "12@ FAM", then "12". Family numbers do not go through the XrefTable.
void Family::SetFamilyId(const QString& line) {
  QString s = RemoveFirst(line, QStringLiteral("0 @F")).trimmed();
  s = RemoveFirst(s, QStringLiteral("@ FAM")).trimmed();
  FamilyId = LeadingNumber(s);
}

// An empty cross-reference leaves FatherId as it was; of several husband lines the last one
// counts.
void Family::SetHusband(const QString& line, XrefTable& xrefs) {
  const QString x = XrefOf(line);
  if (!x.isEmpty()) FatherId = xrefs.Number(x);
}

void Family::SetWife(const QString& line, XrefTable& xrefs) {
  const QString x = XrefOf(line);
  if (!x.isEmpty()) MotherId = xrefs.Number(x);
}

void Family::SetChild(const QString& line, XrefTable& xrefs) { ChildIds.append(xrefs.Number(XrefOf(line))); }

// -------------------------------------------------------------- Individual

void Individual::Constructor() {
  // EventNone marks a fact not yet seen. The parser tests for it before it starts a birth or
  // death.
  Birth = Fact(EventNone);
  Death = Fact(EventNone);
  EventSummary.clear();
  FamilyId = FatherId = GedcomId = Generation = Id = MotherId = ProfileId = SpouseId = -1;
  GivenName.clear();
  Surname.clear();
  Sex.clear();
  Marriage.clear();
  Residences.clear();
}

void Individual::SetGedcomId(const QString& line, XrefTable& xrefs) { GedcomId = xrefs.Number(XrefOf(line)); }

void Individual::SetNameFields(const QString& line) {
  // The placeholders stay when the text has no slashes, and the surname's also stays when nothing
  // stands between them.
  GivenName = Surname = QStringLiteral("_____");
  // A "2 NAME" line leaves this call with its tag still on; the second removal below takes it off.
  QString s = NoDoubleSpacesAfterTag(line, "1 NAME");
  // Without a second tag in it, the text is already as the second pass
  // would leave it.
  static const QString kSecond = QStringLiteral("2 NAME");
  if (s.contains(kSecond, Qt::CaseInsensitive)) s = Utilities::RemoveDoubleSpaces(RemoveFirst(s, kSecond)).trimmed();
  if (s.isEmpty() || !s.contains(QLatin1Char('/'))) return;
  // "John /Smith/ Jr" splits into "John ", "Smith" and " Jr"; the third part is not used.
  const QStringList parts = s.split(QLatin1Char('/'));
  GivenName = parts[0].trimmed();
  if (parts.size() > 1 && !parts[1].trimmed().isEmpty()) Surname = parts[1].trimmed();
}

void Individual::SetSexField(const QString& line) {
  Sex = RemoveFirst(line, QStringLiteral("1 SEX")).trimmed();
  Sex = RemoveFirst(Sex, QStringLiteral("2 SEX")).trimmed();
}

// A new birth or death replaces the old one, while marriages and residences collect.
// RecordParser::Line fills its facts directly, so the duplicate test for residences applies only
// to facts added here.
void Individual::AddFact(const Fact& fact) {
  switch (fact.Fact_Type) {
    case EventBirth: Birth = fact; break;
    case EventDeath: Death = fact; break;
    case EventMarriage: Marriage.push_back(fact); break;
    case EventResidence:
      for (const Fact& r : Residences)
        if (r.Fact_Date_Text.compare(fact.Fact_Date_Text, Qt::CaseInsensitive) == 0 &&
            r.Place.compare(fact.Place, Qt::CaseInsensitive) == 0)
          return;
      Residences.push_back(fact);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- parser

namespace {
// The value of a date or place line: the line without the first tag2 and
// then without the first tag3 (letter case ignored), trimmed each time.
// When the line begins with tag2 in ASCII, that is where the first one
// stands, and the value is cut from the line without copying it first.
QString TagValue(const QString& line, const char* tag2, const QString& tag3) {
  // "3 DATE 1900" takes this way: the first removal finds nothing and the second leaves "1900".
  if (!BeginsWithTag(line, tag2)) {
    QString v = RemoveFirst(line, QLatin1String(tag2)).trimmed();
    return RemoveFirst(v, tag3).trimmed();
  }
  const QStringView v = QStringView(line).mid(qsizetype(strlen(tag2))).trimmed();
  const qsizetype at = v.indexOf(QStringView(tag3), 0, Qt::CaseInsensitive);
  if (at < 0) return v.toString();
  QString cut = v.left(at).toString();
  cut += v.mid(at + tag3.size());
  return cut.trimmed();
}
const QString kDate3 = QStringLiteral("3 DATE");
const QString kPlace3 = QStringLiteral("3 PLAC");
}  // namespace

// Gives the fact that date and place lines now belong to. For a residence that is the last one
// added; null means that no event of a person is open.
Fact* RecordParser::PersonFact() {
  switch (event_) {
    case Event::Birth: return &person_->Birth;
    case Event::Death: return &person_->Death;
    case Event::Residence: return person_->Residences.empty() ? nullptr : &person_->Residences.back();
    default: return nullptr;
  }
}

void RecordParser::Line(const QString& line, int code) {
  // The level matters even for a LineOther line. After "1 BIRT", the filter's marker "1 _" for a
  // dropped event closes the birth, so a "2 DATE" that follows is not taken as the birth date.
  const int level = LineLevel(line);
  // A date or place belongs to the event one level above it; any other
  // line at the event's level or above ends the event.
  if (event_ != Event::None && level >= 0 && level <= eventLevel_) event_ = Event::None;
  if (code == LineOther) {
    // A level-0 line of any other kind ends the record: what follows it
    // belongs to no person or family until the next head.
    if (level == 0) mode_ = Mode::None;
    return;
  }
  if (code == LineIndividual) {
    mode_ = Mode::Person;
    event_ = Event::None;
    persons.emplace_back();
    person_ = &persons.back();
    person_->Residences.clear();
    person_->SetGedcomId(line, xrefs_);
    return;
  }
  if (code == LineFamily) {
    mode_ = Mode::Family;
    event_ = Event::None;
    families.push_back(std::make_shared<Family>());
    // The plain pointer stays good while the list grows, because each Family is allocated on its
    // own and the list keeps it alive.
    family_ = families.back().get();
    family_->Marriage = Fact(EventMarriage);
    family_->ChildIds.clear();
    family_->SetFamilyId(line);
    return;
  }
  // Exactly one level down: under "1 BIRT" a "2 DATE" counts, but a "3 DATE" belongs to something
  // nested deeper and is ignored, without closing the event.
  const bool underEvent = event_ != Event::None && level == eventLevel_ + 1;
  // A line that does not fit the open record, such as a child line in a person, falls to the
  // default case; with no record open, nothing is stored.
  if (mode_ == Mode::Person) {
    Individual* person = person_;
    switch (code) {
      case LineName:
        // The first name line wins: SetNameFields never leaves the surname empty, so this test
        // fails for later ones. It also fails once a given name or surname line has filled a
        // field.
        if (person->GivenName.isEmpty() && person->Surname.isEmpty()) person->SetNameFields(line);
        break;
      case LineGivenName:
        person->GivenName =
            Utilities::UpdateValueIfEmpty(person->GivenName, NoDoubleSpacesAfterTag(line, "2 GIVN"), false);
        break;
      case LineSurname:
        person->Surname = Utilities::UpdateValueIfEmpty(person->Surname, NoDoubleSpacesAfterTag(line, "2 SURN"), false);
        break;
      case LineSex: person->SetSexField(line); break;
      case LineBirth:
        event_ = Event::Birth;
        eventLevel_ = std::max(level, 0);
        // A repeated birth keeps the existing fact, so its date and place lines meet the values
        // already stored.
        if (person->Birth.Fact_Type == EventNone) person->Birth = Fact(EventBirth);
        break;
      case LineDeath:
        event_ = Event::Death;
        eventLevel_ = std::max(level, 0);
        if (person->Death.Fact_Type == EventNone) person->Death = Fact(EventDeath);
        break;
      case LineResidence:
        event_ = Event::Residence;
        eventLevel_ = std::max(level, 0);
        // Every residence line adds an entry at once, even if no date or place follows.
        person->Residences.emplace_back(EventResidence);
        break;
      case LineDate:
      case LinePlace:
        if (underEvent) {
          if (Fact* f = PersonFact()) {
            if (code == LineDate)
              f->Fact_Date_Text =
                  Utilities::UpdateValueIfEmpty(f->Fact_Date_Text, TagValue(line, "2 DATE", kDate3), false);
            else f->Place = Utilities::UpdateValueIfEmpty(f->Place, TagValue(line, "2 PLAC", kPlace3), false);
          }
        }
        break;
      default: break;
    }
  } else if (mode_ == Mode::Family) {
    Family* family = family_;
    switch (code) {
      case LineHusband: family->SetHusband(line, xrefs_); break;
      case LineWife: family->SetWife(line, xrefs_); break;
      case LineChild: family->SetChild(line, xrefs_); break;
      case LineMarriage:
        // Unlike a birth, a repeated marriage starts from a blank fact, so the earlier date and
        // place are dropped.
        family->Marriage = Fact(EventMarriage);
        event_ = Event::Marriage;
        eventLevel_ = std::max(level, 0);
        break;
      case LineDate:
      case LinePlace:
        // Dates and places are assigned outright here, so the last one under the marriage line
        // counts.
        if (underEvent && event_ == Event::Marriage) {
          if (code == LineDate) family->Marriage.Fact_Date_Text = TagValue(line, "2 DATE", kDate3);
          else family->Marriage.Place = TagValue(line, "2 PLAC", kPlace3);
        }
        break;
      default: break;
    }
  }
}

}  // namespace gedcom
