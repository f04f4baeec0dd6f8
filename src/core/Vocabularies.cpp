// The vocabularies the application object keeps: status names, the source
// list, the fixed reference arrays, the surname dictionary and the palette.

#include "core/Vocabularies.h"
#include "core/DatabaseErrors.h"

#include <algorithm>
#include <array>

#include "core/FalsePositive.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "core/SortedLists.h"
#include "core/Sources.h"

namespace {

struct DefaultStatus {
  const char* name;
  bool noDelete;
  bool hidden;
};

// The position is the status code, so MRCA is code 5; moving an entry would give codes already
// saved another default name.
constexpr std::array<DefaultStatus, Vocabularies::DefaultStatusCount> kDefaultStatuses{{
    {"New", true, false},
    {"Emailed", true, false},
    {"No Reply", false, true},
    {"No Info", false, true},
    {"Analysis", false, false},
    {"MRCA", true, false},
    {"No MRCA", false, false},
    {"IBS", false, false},
    {"No Contact", false, false},
    {"Tagged", true, false},
    {"Sharing", false, false},
    {"Requested", false, false},
    {"No Sharing", false, true},
    {"No Tree", false, true},
    {"Reviewed", false, false},
    {"Adopted", false, true},
}};

// Nothing came back and it was not for want of rows: no connection, closing,
// or a reported error. Callers that would write defaults stop then.
bool ReadFailed(const Application& app) { return !OpenDb() || Db()->LastFailed(); }

// Reads the status rows into App().StatusCodes; false when there was none.
bool LoadStatusNames(Application& app) {
  app.StatusCodes.clear();
  // The highest code comes first so that the first accepted row can size the array. Rows of one
  // code come in Id order and each overwrites the one before, so the highest Id gives the name.
  RowSetPtr rs = GetData(QStringLiteral("Select * from StatusCodes Order By StatusCode DESC, Id"));
  if (!rs) return false;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 code = rs->Column(QStringLiteral("StatusCode")).IntegerValue();
    // Never written by the program: a negative code would index before the
    // array, a huge one would size it beyond memory.
    if (code < 0 || code > Vocabularies::MaxStatusCode) continue;
    // The first row holds the highest code and sizes the array.
    if (app.StatusCodes.isEmpty()) app.StatusCodes.resize(code + 1);
    // A table with just the codes 5 and 2 gives an array of six, with empty names in the gaps.
    app.StatusCodes[code] = rs->Column(QStringLiteral("StatusName")).StringValue();
  }
  // True even when every row was skipped for its code: the table is not empty, so the caller adds
  // no defaults to it.
  return true;
}

struct DefaultRegion {
  int chr;
  double start;
  double end;
};

// A chromosome can have several regions, as 2 has three, and the rows are not in chromosome order,
// so code that looks one up has to go on past the first match.
constexpr std::array<DefaultRegion, 33> kDefaultRegions{{
    {3, 89392096, 95019980},  {4, 48694599, 52401027},   {5, 45793062, 50501672},   {6, 58276111, 63405808},
    {7, 57399776, 61385229},  {8, 43186096, 48105627},   {10, 38779433, 42104979},  {11, 51382454, 56400162},
    {12, 33199289, 36514518}, {13, 13500000, 18400000},  {14, 13600000, 19100000},  {15, 14100000, 18400000},
    {16, 34375290, 45007538}, {17, 22066299, 23203917},  {18, 15365878, 17315223},  {19, 24354405, 32455280},
    {20, 25678968, 29267954}, {21, 9935312, 13290191},   {22, 9600000, 16300000},   {1, 118434520, 153401108},
    {2, 85304243, 99558013},  {2, 132695025, 141442636}, {2, 192352906, 198110229}, {8, 10428647, 13469693},
    {9, 38293483, 72605261},  {10, 44555093, 53240188},  {15, 20060673, 25145260},  {15, 27115823, 30295750},
    {16, 19393906, 24031556}, {17, 59518083, 64970531},  {17, 77186666, 78417478},  {21, 16344186, 19375168},
    {22, 16051881, 25095451},
}};

constexpr std::array<const char*, 51> kStateNames{
    "Alabama",        "Alaska",         "Arizona",
    "Arkansas",       "California",     "Colorado",
    "Connecticut",    "Delaware",       "District of Columbia",
    "Florida",        "Georgia",        "Hawaii",
    "Idaho",          "Illinois",       "Indiana",
    "Iowa",           "Kansas",         "Kentucky",
    "Louisiana",      "Maine",          "Maryland",
    "Massachusetts",  "Michigan",       "Minnesota",
    "Mississippi",    "Missouri",       "Montana",
    "Nebraska",       "Nevada",         "New Hampshire",
    "New Jersey",     "New Mexico",     "New York",
    "North Carolina", "North Dakota",   "Ohio",
    "Oklahoma",       "Oregon",         "Pennsylvania",
    "Rhode Island",   "South Carolina", "South Dakota",
    "Tennessee",      "Texas",          "Utah",
    "Vermont",        "Virginia",       "Washington",
    "West Virginia",  "Wisconsin",      "Wyoming",
};

// Runs parallel to kStateNames: position 8 is District of Columbia there and DC here, so an entry
// has to be added or moved in both. One entry too few still compiles and leaves a null pointer at
// the end.
constexpr std::array<const char*, 51> kStateCodes{
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
    "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
    "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY",
};

// Positions 1 to 18 of the palette; position 0 is App().ColorBlack.
constexpr std::array<quint32, 18> kPalette{
    0x7DE2E2, 0x25C5C5, 0x3A9494, 0x0C8080, 0x123686, 0x698FE7, 0x3966CF, 0xFFBA31, 0xBF994B,
    0xFFCB64, 0xA65410, 0xFF8E31, 0xA62E2E, 0xFF8D8D, 0xFFC0C0, 0xBFAA7F, 0xFFD98D, 0xFFEAC0,
};

// First letter of each blank-separated word upper case, the rest lower case.
QString TitleCase(const QString& text) {
  // Only a blank starts a new word: VAN DYKE becomes Van Dyke, but SMITH-JONES becomes
  // Smith-jones.
  QString out = text.toLower();
  bool wordStart = true;
  for (QChar& ch : out) {
    if (ch == QLatin1Char(' ')) {
      wordStart = true;
    } else if (wordStart) {
      ch = ch.toUpper();
      wordStart = false;
    }
  }
  return out;
}

}  // namespace

QString Vocabularies::DefaultStatusName(int code) {
  if (code < 0 || code >= DefaultStatusCount) return QStringLiteral("None");
  return QString::fromLatin1(kDefaultStatuses[static_cast<size_t>(code)].name);
}

// ------------------------------------------------------------ status codes

void Application::SetupStatusCodes() {
  if (LoadStatusNames(*this)) return;
  // The defaults are written once per call, and only into a table that was
  // read and found empty.
  if (ReadFailed(*this)) return;
  for (int code = 0; code < Vocabularies::DefaultStatusCount; ++code) {
    const DefaultStatus& d = kDefaultStatuses[static_cast<size_t>(code)];
    DatabaseRow row;
    row.Set(QStringLiteral("StatusCode"), code)
        .Set(QStringLiteral("StatusName"), QString::fromLatin1(d.name))
        .Set(QStringLiteral("NoDelete"), d.noDelete)
        .Set(QStringLiteral("isHidden"), d.hidden);
    // A refused row ends the call with StatusCodes still empty, because the names are read back
    // from the table only after the last default has been added.
    if (db->AddRow(QStringLiteral("StatusCodes"), row) < 0) return;
  }
  LoadStatusNames(*this);
}

// ----------------------------------------------------------------- sources

void Application::SetupSources() {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Sources Order By SourceCode, Id"));
  SourceList.clear();
  if (rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      SourceList.push_back(std::make_shared<Sources>(*rs));
    return;
  }
  // No row set means either an empty table or a failed read, and only the empty table may be
  // filled. The check comes before any other database call, since it asks about the last one.
  if (ReadFailed(*this)) return;
  SourceList.push_back(std::make_shared<Sources>(0, "Combined", "*", ColorBlack, true, true, true));
  SourceList.push_back(std::make_shared<Sources>(1, "23andMe", "23", QColor(0x05, 0x57, 0x05), true, true, true));
  SourceList.push_back(std::make_shared<Sources>(2, "FTDNA", "FT", QColor(0x7E, 0x03, 0x03), false, true, true));
  SourceList.push_back(std::make_shared<Sources>(3, "GedMatch", "GM", QColor(0x85, 0x26, 0xDE), true, true, true));
  SourceList.push_back(std::make_shared<Sources>(4, "CoA", "CoA", QColor(0x05, 0x57, 0x05), false, false, true));
  SourceList.push_back(std::make_shared<Sources>(5, "Archived", "An", QColor(0x94, 0x58, 0x19), false, true, false));
  SourceList.push_back(std::make_shared<Sources>(6, "MyHeritage", "MH", QColor(0x00, 0x80, 0xFF), true, true, true));
  // A failed insert stops the writing, but the seven defaults stay in SourceList and can be used
  // without their rows.
  for (const auto& s : SourceList) {
    if (!s->AddToDatabase(true, true)) break;
  }
}

void Application::SaveSources() {
  if (ReadOnly) return;  // said once at the open
  for (const auto& s : SourceList) s->AddToDatabase(false, s->NoDelete);
}

// ---------------------------------------------------- fixed reference arrays

void Application::InitializeStaticArrays() {
  // Each list is cleared before it is filled, so a second call rebuilds the arrays instead of
  // doubling them.
  DefaultColors.clear();
  DefaultColors.push_back(ColorBlack);
  // The palette values have no alpha byte. QColor built from a QRgb ignores alpha and is opaque,
  // so 0x7DE2E2 becomes red 125, green 226, blue 226 and not a transparent colour.
  for (quint32 rgb : kPalette) DefaultColors.emplace_back(QRgb(rgb));

  FalsePositiveDefault.clear();
  for (const DefaultRegion& r : kDefaultRegions)
    FalsePositiveDefault.push_back(std::make_shared<FalsePositive>(r.chr, -1, r.start, r.end, -1));

  StateNames.clear();
  for (const char* name : kStateNames) StateNames << QString::fromLatin1(name);
  StateCodes.clear();
  for (const char* code : kStateCodes) StateCodes << QString::fromLatin1(code);
}

// -------------------------------------------------------- surname dictionary

void Application::LoadMySurnames() {
  // An empty table and a failed read both leave the dictionary empty, not with its former content.
  MySurnames.clear();
  RowSetPtr rs = GetData(QStringLiteral("Select * from Surnames"));
  if (!rs) return;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString standard = rs->Column(QStringLiteral("Surname")).StringValue();
    // The standard surname goes in front of its alternates so that it is found as a spelling of
    // itself.
    QString all = standard + Comma + rs->Column(QStringLiteral("AlternateList")).StringValue();
    // SaveMySurnames joins the spellings with a comma and a blank, and that blank must not become
    // part of a key. Blanks inside a name go too: the surname Van Dyke gets the key Vandyke, while
    // the value keeps the standard form Van Dyke.
    all.remove(QLatin1Char(' '));
    for (const QString& spelling : StringFunctions::ToSortedList(all.trimmed(), Comma)) {
      const QString key = TitleCase(spelling);
      // A spelling listed under two surnames stays with the row that was read first.
      if (!MySurnames.contains(key)) MySurnames.insert(key, standard);
    }
  }
}

// Turns the dictionary round, from spelling to surname into one row per surname with its
// spellings, and replaces the whole table with the result. Only Surname and AlternateList are set
// in the new rows; nothing else from the old rows is carried over.
void Application::SaveMySurnames() {
  if (!OpenDb()) return;
  // One transaction: a failure leaves the table as it was, not half written.
  Transaction tx(*db);
  if (!tx.IsActive()) {
    if (!FileMethods::SaidPlainly(db->LastError()))
      Utilities::ShowMsg(Main().Window(), QStringLiteral("Database Error: ") + db->ErrorMessage());
    return;
  }
  if (!dbExecute(QStringLiteral("Delete from Surnames"))) return;  // reported; rolled back

  std::vector<std::pair<QString, QString>> pairs;  // (spelling, standard surname)
  pairs.reserve(static_cast<size_t>(MySurnames.size()));
  for (auto it = MySurnames.cbegin(); it != MySurnames.cend(); ++it) pairs.emplace_back(it.key(), it.value());
  // Brings the spellings of one surname together whatever its case, because the loop below groups
  // only neighbours. Among case variants the exact comparison puts SMITH before Smith, and the
  // first one names the row.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    const int c = a.second.compare(b.second, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    const int s = a.second.compare(b.second);
    if (s != 0) return s < 0;
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });

  auto fail = [&]() {
    // Copied before the rollback, which is itself a database operation and could replace the last
    // error.
    const DatabaseError error = db->LastError();
    tx.Rollback();
    if (!FileMethods::SaidPlainly(error))
      Utilities::ShowMsg(Main().Window(), QStringLiteral("Database Error: ") + error.message);
  };
  size_t i = 0;
  while (i < pairs.size()) {
    const QString standard = pairs[i].second;
    QStringList spellings;
    // The pair at i always matches itself, so each pass takes at least one pair and the outer loop
    // ends. SMITH and Smith share one row under SMITH, with the spellings of both in its
    // AlternateList.
    for (; i < pairs.size() && pairs[i].second.compare(standard, Qt::CaseInsensitive) == 0; ++i)
      spellings << pairs[i].first;
    DatabaseRow row;
    row.Set(QStringLiteral("Surname"), standard).Set(QStringLiteral("AlternateList"), spellings.join(", "));
    if (db->AddRow(QStringLiteral("Surnames"), row) < 0) {
      fail();
      return;
    }
  }
  if (!tx.Commit()) fail();
}

// ----------------------------------------------------------------- palette

QColor Application::GetColor(int index) const {
  if (index < 0 || index >= static_cast<int>(DefaultColors.size())) return ColorBlack;
  return DefaultColors[static_cast<size_t>(index)];
}

// The upper bound is exclusive, so the result is 2 to 18. InitializeStaticArrays fills positions 0
// to 18, so each result is a valid index for GetColor; a longer or shorter palette needs another
// bound here.
int Application::RandomGen() { return static_cast<int>(Randomizer.bounded(2, 19)); }
