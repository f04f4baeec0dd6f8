// Copied GEDmatch pages: the one-to-one comparison of two kits (its heading
// makes both kits known) and the one-to-many list of one kit.

#include <QDate>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Version.h"
#include "import/webparsers/WebPaste.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace {
bool Has(const QString& a, const QString& b) { return a.contains(b, Qt::CaseInsensitive); }

// "M" or "F" from the first letter, anything else "?".
QString ToSex(const QString& field) {
  const QString first = field.trimmed().left(1).toUpper();
  return first == QLatin1String("M") || first == QLatin1String("F") ? first : QStringLiteral("?");
}

// The number style of a one-to-one table, told from its positions: whole
// numbers of base pairs, long enough that a grouping shows when the page
// groups digits. The mark grouping them is the thousands mark and the other
// of "." and "," the decimal mark; with no grouping seen either mark may
// stand as the decimal mark. The machine's locale plays no part: the page
// was written in the site's style.
QChar GroupMark(const std::vector<QStringList>& rows) {
  for (const QStringList& f : rows)
    for (const int k : {1, 2})
      for (const QChar c : f[k])
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) return c;
  return QChar();
}

// One number of the table read whole in the table's style: digits, grouped
// in threes by the thousands mark where it is used, then for a non-whole
// value the decimal mark and its digits. Nothing else may stand in the field.
constexpr qsizetype kMaxDigits = 15;  // whole numbers a double holds exactly
std::optional<double> ReadInStyle(const QString& field, QChar group, bool whole) {
  const QString s = field.trimmed();
  QString digits;
  qsizetype i = 0;
  int run = 0;
  bool grouped = false;
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits += c;
      ++run;
    } else if (!group.isNull() && c == group) {
      if (run == 0 || run > 3 || (grouped && run != 3)) return std::nullopt;
      grouped = true;
      run = 0;
    } else {
      break;
    }
  }
  if (run == 0 || (grouped && run != 3) || digits.size() > kMaxDigits) return std::nullopt;
  if (i < s.size()) {
    const QChar mark = s[i];
    const bool decimal = (mark == QLatin1Char('.') || mark == QLatin1Char(',')) && mark != group;
    if (whole || !decimal || i + 1 >= s.size()) return std::nullopt;
    digits += QLatin1Char('.');
    for (++i; i < s.size(); ++i) {
      if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return std::nullopt;
      digits += s[i];
    }
  }
  bool ok = false;
  const double v = digits.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// The numbers of one table row: chromosome, start and end in base pairs,
// centimorgans and SNPs.
struct TableRow {
  double chr = 0, start = 0, end = 0, cms = 0, snps = 0;
};
std::optional<TableRow> ReadRow(const QStringList& f, QChar group) {
  const auto chr = ReadInStyle(f[0], group, true);
  const auto start = ReadInStyle(f[1], group, true);
  const auto end = ReadInStyle(f[2], group, true);
  const auto cms = ReadInStyle(f[3], group, false);
  const auto snps = ReadInStyle(f[4], group, true);
  if (!chr || !start || !end || !cms || !snps) return std::nullopt;
  // The site numbers the X chromosome 23.
  if (*chr < 1 || *chr > 23) return std::nullopt;
  return TableRow{*chr, *start, *end, *cms, *snps};
}

// Stores a kit that no relative owns at this source, linked to the
// profile; its id is looked up afresh by the callers.
void StoreKit(const std::shared_ptr<Profile>& profile, const QString& kit, const QString& name, qint64 source) {
  if (RelativeMethods::ToRelativeId(kit, source) != -1) return;
  Relative r;
  r.PrimaryKey = kit;
  r.RelativeName = name;
  r.DataSource = source;
  r.AddRelativeToDatabase(profile, false);
}
}  // namespace

void WebPaste::PasteGMData(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return;
  }
  html = clip.Html;
  WebData = clip.Text;
  const QStringList work = WebPasteText::PageLines(clip.Text);
  rKey.clear();
  // A failure ends the parse quietly; the page reports an empty list.
  try {
    if (DataType == 2) GmOneToMany(work);
    else if (DataType == 3) GmOneToOne(work);
  } catch (const PasteFailure&) {
  } catch (const std::exception&) {
  }
}

bool WebPaste::SaveGMKitRelatives(const QString& heading) {
  QString clean = StringFunctions::toAlphanumeric(heading, QStringLiteral("["));
  clean = Utilities::RemoveDoubleSpaces(WebPasteText::RemoveFirst(clean, QStringLiteral("Comparing Kit")));
  const QStringList parts = WebPasteText::SplitAt(clean, QStringLiteral(" and Kit "));
  if (parts.size() < 2) {
    Refuse(QStringLiteral("Kit #s not found"), QString());
    return false;
  }
  const QStringList second = parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (second.size() < 2) {
    Refuse(QStringLiteral("Kit2 Name not found"), QString());
    return false;
  }
  // Both kits are read before either is stored.
  const QStringList first = parts[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (first.size() < 2) {
    Refuse(QStringLiteral("Kit1 Name not found"), QString());
    return false;
  }
  // A profile's kit as the profiles page stored it.
  rKey4ICW = ProfileMethods::ToHeldKitKey(SourceId, second[0]);
  rKey = ProfileMethods::ToHeldKitKey(SourceId, first[0]);
  StoreKit(PasteProfile, rKey4ICW, second[1], SourceId);
  StoreKit(PasteProfile, rKey, first[1], SourceId);
  const qint64 id1 = RelativeMethods::ToRelativeId(rKey, -1);
  const qint64 id2 = RelativeMethods::ToRelativeId(rKey4ICW, -1);
  const qint64 profile2 = ProfileMethods::ToProfileId(rKey4ICW);
  if (profile2 >= 0 && id1 > 0) SaveP2R(profile2, id1);
  const qint64 profile1 = ProfileMethods::ToProfileId(rKey);
  if (profile1 >= 0 && id2 > 0) SaveP2R(profile1, id2);
  return true;
}

void WebPaste::GmOneToOne(const QStringList& work) {
  rKey.clear();
  rKey4ICW.clear();
  // Segments of an earlier paste are neither listed nor saved again.
  ICWs.clear();
  qsizetype heading = -1;
  for (qsizetype i = 0; i < work.size(); ++i) {
    if (Utilities::StartsWith(work[i], QStringLiteral("Comparing Kit"))) {
      heading = i;
      break;
    }
  }
  if (heading < 0) {
    Refuse(QStringLiteral("Kit #s not found"), QString());
    return;
  }
  std::vector<QStringList> fields;
  for (const QString& line : work) {
    QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 8) continue;
    if (f[0].trimmed().compare(QLatin1String("chr"), Qt::CaseInsensitive) == 0) continue;
    fields.push_back(std::move(f));
  }
  // Every row is read before anything is stored: a table that does not
  // read in one style is refused whole, with the kits of its heading.
  const QChar group = GroupMark(fields);
  std::vector<TableRow> rows;
  rows.reserve(fields.size());
  for (const QStringList& f : fields) {
    const auto row = ReadRow(f, group);
    if (!row) {
      SegmentRows.clear();
      Refuse(QStringLiteral("Invalid clipboard data"), QString());
      return;
    }
    rows.push_back(*row);
  }
  {
    WebPasteText::CommitScope transaction;
    RelativeImportScope scope;
    if (!SaveGMKitRelatives(work[heading])) return;
  }
  const qint64 id1 = RelativeMethods::ToRelativeId(rKey, -1);
  const qint64 id2 = RelativeMethods::ToRelativeId(rKey4ICW, -1);
  for (const TableRow& row : rows) {
    auto m = std::make_shared<Match>();
    m->MatchId1 = rKey;
    m->MatchId2 = rKey4ICW;
    m->RelativeId1 = id1;
    m->RelativeId2 = id2;
    m->MatchSource = SourceId;
    m->Chr = static_cast<int>(row.chr);
    m->StartPoint = row.start / 1000000.0;
    m->EndPoint = row.end / 1000000.0;
    m->cMS = row.cms;
    m->SNPs = static_cast<qint64>(row.snps);
    m->RelativeData.reset();
    ICWs.push_back(m);
  }
  ListSegments(false, true);
}

void WebPaste::GmOneToMany(const QStringList& work) {
  // Rows of an earlier paste would be listed but never saved.
  DataRows.clear();
  qsizetype heading = -1;
  for (qsizetype i = 0; i < work.size(); ++i) {
    if (Has(work[i], QStringLiteral("One-to-many DNA comparison"))) {
      heading = i;
      break;
    }
  }
  // The line after the heading is the kit number alone; blank lines are
  // gone, so a missing kit line would put a table row in its place.
  auto isKit = [](const QString& line) {
    const QString kit = line.trimmed();
    return !kit.isEmpty() && std::none_of(kit.begin(), kit.end(), [](QChar c) { return c.isSpace(); });
  };
  if (heading < 0 || heading + 1 >= work.size() || !isKit(work[heading + 1])) {
    Refuse(QStringLiteral("Relative Key not found on page"), QString());
    return;
  }
  rKey = ProfileMethods::ToHeldKitKey(SourceId, work[heading + 1].trimmed());
  WebPasteText::CommitScope transaction;
  RelativeImportScope scope;
  qint64 ownerId = RelativeMethods::ToRelativeId(rKey, SourceId);
  if (ownerId == -1) {
    Relative owner;
    owner.PrimaryKey = rKey;
    owner.DataSource = SourceId;
    ownerId = owner.AddRelativeToDatabase(PasteProfile, true);
    if (ownerId < 1) {
      Refuse(QStringLiteral("Cannot add key1 to database"), QString());
      return;
    }
  }
  isProfileId = ProfileMethods::ToProfileId(rKey) >= 0;
  const qint64 ownerProfile = ProfileMethods::toProfileId(ownerId);
  const QString ownerName = RelativeMethods::ToRelativeField(ownerId, QStringLiteral("RelativeName"));
  WebPasteText::WalkLookups lookups;
  ICWs.clear();
  for (qsizetype i = heading + 2; i < work.size(); ++i) {
    const QString& line = work[i];
    if (Has(line, QStringLiteral("Tag time"))) break;
    if (!line.contains(QLatin1Char('\t'))) continue;
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 19) continue;
    const QString kit = ProfileMethods::ToHeldKitKey(SourceId, f[2]);
    qint64 rowId = lookups.RelativeId(kit);
    QString status;
    if (rowId == -1) {
      status = QStringLiteral("Skipped");
      if (isProfileId) {
        Relative r;
        r.PrimaryKey = kit;
        r.RelativeName = f[3];
        r.DataSource = SourceId;
        r.Sex = ToSex(f[7]);
        r.Maternal_Halogroup = f[17];
        r.Paternal_Halogroup = f[18];
        const qint64 id = r.AddRelativeToDatabase(PasteProfile, true);
        // A kit the store refuses stays unknown: no link, no pair saved.
        if (id >= 1) {
          rowId = id;
          status = QStringLiteral("New");
          if (ownerProfile >= 0) SaveP2R(ownerProfile, rowId);
        }
      }
    }
    auto m = std::make_shared<Match>();
    m->RelativeId1 = ownerId;
    m->RelativeId2 = rowId;
    m->MatchId1 = rKey;
    m->MatchId2 = kit;
    m->NumSegments = 0;
    m->cMS = WebPasteText::LeadingNumber(f[8]);
    m->LargestSegment = std::trunc(WebPasteText::LeadingNumber(f[9]));
    m->ProfileSide.clear();
    m->MatchSource = SourceId;
    m->RelativeData.reset();
    if (!RelativeMethods::isPrimaryKey(kit, SourceId)) status = QStringLiteral("Merged");
    m->ImportNote = status;
    ICWs.push_back(m);
    const QString rowName = rowId == -1 ? QString() : lookups.RelativeName(rowId);
    PasteRow row;
    row.Cells = {rKey + QStringLiteral(" - ") + ownerName,
                 kit + QStringLiteral(" - ") + (rowId == -1 ? QStringLiteral("Not found in TNWK database") : rowName),
                 QString(),
                 WebPasteText::FormatOneDecimal(m->cMS),
                 QString::number(m->NumSegments),
                 WebPasteText::FormatOneDecimal(m->LargestSegment),
                 status};
    row.Tip0 = ownerName;
    row.Tip1 = rowName;
    DataRows.push_back(std::move(row));
  }
}
