#include "import/engine/ImportEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/Profile.h"
#include "core/Settings.h"
#include "core/Sources.h"
#include "model/Ahnentafel.h"
#include "model/ProfileMethods.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

using namespace StringFunctions;

namespace {

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The leading number of a field; a text too large for a double reads as 0.
double Num(const QString& text) {
  const double v = Utilities::toNumber(text);
  return std::isfinite(v) ? v : 0.0;
}

qint64 Trunc(double v) {
  v = std::trunc(v);
  if (!std::isfinite(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(v);
}

int ToChr(const QString& field) {
  if (Same(field, QStringLiteral("X"))) return 23;
  const qint64 v = Trunc(Num(field));
  if (v == 98) return 23;
  if (v > 1000 || v < -1000) return -1;  // no chromosome; kept out of int range trouble
  return static_cast<int>(v);
}

QString DateTimeText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The options as the user set them, read afresh for every line.
const UserOptions& Options() {
  static const UserOptions defaults;
  return App().Options ? *App().Options : defaults;
}

const Sources* SourceByName(const QString& name) {
  for (const auto& s : App().SourceList) {
    if (s && Same(s->Name, name)) return s.get();
  }
  return nullptr;
}

// Thrown for a column that names no field of the line.
struct BadColumn : std::exception {
  const char* what() const noexcept override { return "column outside the line"; }
};

const QString& Field(const QStringList& fields, qint64 index) {
  if (index < 0 || index >= fields.size()) throw BadColumn();
  return fields[static_cast<qsizetype>(index)];
}

// The "~"-separated fields of a line, each with its double spaces made
// single and trimmed, as Utilities::RemoveDoubleSpaces gives it; most fields
// have none and are trimmed as views, so that each is copied once. A line
// without a double space has no field with one.
QStringList SplitFields(const QString& line) {
  QStringList fields;
  fields.reserve(32);  // more than most lines have
  const bool doubles = line.contains(u"  ");
  for (const QStringView f : QStringTokenizer(line, u'~'))
    fields.append(doubles && f.contains(u"  ") ? Utilities::RemoveDoubleSpaces(f.toString()) : f.trimmed().toString());
  return fields;
}

}  // namespace

// ------------------------------------------------------------ ErrorMessage

void ErrorMessage::AddError(const QString& message, QList<ErrorMessage>& messages) const {
  for (ErrorMessage& e : messages) {
    if (Same(e.Desc, message)) {
      ++e.Qty;
      return;
    }
  }
  messages.append(*this);
}

QString ErrorMessage::FormatErr() const {
  return Desc + QStringLiteral(": ") + QLocale(QLocale::English).toString(Qty);
}

// --------------------------------------------------------------- run cache

struct ImportEngine::RunCache {
  qint64 sourceCode = SourceMethods::UnknownSource;
  bool divideBasePairs = false;
  bool isMyHeritage = false;
  bool is23andMe = false;
  QString prefix23;
  // The map holds views of the keys' text: the stored keys side by side in
  // one text per part of the read, the keys this run added in addedKeys. A
  // project's hundred thousand keys then cost a few allocations instead of
  // one each, to build and to free.
  QList<QString> keyTexts;
  QList<QString> addedKeys;
  bool readKeys = false;                                  // the key read has parts left
  qint64 keysAfter = std::numeric_limits<qint64>::min();  // the last key row's Id read
  QHash<QStringView, KeyEntry> keys;
  QHash<qint64, qint64> profileOfRelative;
  QHash<QString, qint64> kitProfiles;  // kit key -> profile, filled as asked
  std::vector<MapEntry> entries;
  QString profileKitKey, profileName;
  qint64 profileRelativeId = -1;
  std::unique_ptr<SegmentWriter> writer;
  std::unique_ptr<RelativeImportScope> scope;
  QSet<qint64> addedRelatives;  // relatives this run's relative lines added
};

// ------------------------------------------------------------ ImportEngine

ImportEngine::ImportEngine() {
  installed_ = [this](const QString& m, const QString& l, int kind, int number) { AddToLog(m, l, kind, number); };
  App().ImportLog = installed_;
}

ImportEngine::~ImportEngine() {
  run_.reset();
  CloseLog();
  App().ImportLog = nullptr;
}

// ---------------------------------------------------- start computations

bool ImportEngine::GetTemplateColumns() {
  const QString map = CurrentTemplate ? CurrentTemplate->InputColumns : QString();
  anArray = map.isEmpty() ? QStringList() : map.split(QLatin1Char(';'));
  if (anArray.isEmpty()) {
    if (Hooks.SetStatus) Hooks.SetStatus(QStringLiteral("Bad Template"));
    return false;
  }
  return true;
}

qint64 ImportEngine::ToMinimumColumnCount(const QStringList& entries) {
  qint64 count = 0;
  for (const QString& e : entries) {
    const QStringList parts = e.split(QLatin1Char(':'));
    if (parts.size() != 2) continue;
    const qint64 column = Trunc(Num(parts[1]));
    if (column > 0 && column > count) count = column;
  }
  return count;
}

qint64 ImportEngine::ToImportType(const QString& table, const QStringList& entries) {
  if (Same(table, QStringLiteral("DNA Segments"))) return SegmentLines;
  if (Same(table, QStringLiteral("Relatives"))) return RelativeLines;
  if (Same(table, QStringLiteral("ICWs"))) return entries.size() > 5 ? ICWTriangulations : ICWTotals;
  if (Same(table, QStringLiteral("Ahnentafel"))) return AhnentafelLines;
  return NoImportType;
}

bool ImportEngine::LoadLockedrIds() {
  LockedrIds.clear();
  if (!App().db || !App().isConnected) return false;
  RowSetPtr rs = App().GetData(QStringLiteral(
      "Select Id, AhnentafelLocked from Relatives where AhnentafelLocked is not null and AhnentafelLocked <> 0"));
  if (!rs) return !App().db->LastFailed();
  LockedrIds.reserve(rs->RowCount());
  for (int i = 0; i < rs->RowCount(); ++i) {
    if (rs->At(i, 1).BooleanValue()) LockedrIds.insert(rs->At(i, 0).IntegerValue());
  }
  return true;
}

ImportEngine::StartResult ImportEngine::StartComputations(const std::shared_ptr<Profile>& profile,
                                                          const QString& provider, const QString& description,
                                                          const std::function<bool()>& confirmCurrentProfile) {
  ImportProfile = profile;
  const DataTemplate t = CurrentTemplate ? *CurrentTemplate : DataTemplate();
  MatchSource = t.DataSource;
  isCSV = Same(t.InputType, QStringLiteral(".csv"));
  ImportMinimumColumnCount = 0;
  if (!GetTemplateColumns()) return StartResult::BadTemplate;
  ImportMinimumColumnCount = ToMinimumColumnCount(anArray);
  AddToLog(QString(), provider + QStringLiteral(": ") + description, LogHeader, 0);
  UseCurrentProfile = false;
  const qint64 kind = ToImportType(t.DatabaseTable, anArray);
  const bool current = Same(t.ProfileLocation, QStringLiteral("Use Current Profile"));
  switch (kind) {
    case SegmentLines:
    case RelativeLines:
      UseCurrentProfile = current;
      if (current && confirmCurrentProfile && !confirmCurrentProfile()) {
        if (Hooks.SetStatus) Hooks.SetStatus(QStringLiteral("Import Cancelled"));
        return StartResult::Cancelled;
      }
      ImportType = kind;
      break;
    case ICWTriangulations:
    case ICWTotals:
      UseCurrentProfile = current;
      ImportType = kind;
      break;
    case AhnentafelLines:
      ImportType = kind;
      LoadLockedrIds();
      break;
    default: break;  // an unknown table sets no kind
  }
  return StartResult::Ready;
}

// ------------------------------------------------------------ per-run caches

void ImportEngine::PrepareRun() {
  while (!PrepareRunPart(nullptr)) {
  }
}

bool ImportEngine::PrepareRunPart(const QElapsedTimer* slice) {
  if (!pending_) {
    run_.reset();
    auto c = std::make_unique<RunCache>();
    c->sourceCode = SourceMethods::ToSourceCode(MatchSource);
    if (const Sources* s = SourceByName(MatchSource)) c->divideBasePairs = s->DivideBasePairs;
    c->isMyHeritage = Same(MatchSource, QStringLiteral("MyHeritage"));
    c->is23andMe = Same(MatchSource, QStringLiteral("23andMe"));
    c->prefix23 = RelativeMethods::Hosts().Site23 + QStringLiteral("/profile/");
    // The map entries once, with the skip rules and in map order.
    for (const QString& e : anArray) {
      const QStringList parts = e.split(QLatin1Char(':'));
      if (parts.size() != 2) continue;
      MapEntry m;
      m.key = Trunc(Num(parts[0]));
      m.index = Trunc(Num(parts[1]) - 1.0);
      c->entries.push_back(m);
    }
    c->readKeys = App().db && App().isConnected && !App().isClosing && c->sourceCode != SourceMethods::UnknownSource;
    if (c->readKeys) {
      // Room for a key or two per line of a relative file.
      const qsizetype added =
          ImportType == RelativeLines ? static_cast<qsizetype>(std::max<qint64>(TotalRecords, 0)) : 0;
      c->keys.reserve(added);
      c->addedRelatives.reserve(added);
    }
    pending_ = std::move(c);
  }
  RunCache& c = *pending_;
  while (c.readKeys && !LoadKeys(c, slice))
    if (slice) return false;
  FinishPrepare(c);
  run_ = std::move(pending_);
  return true;
}

void ImportEngine::FinishPrepare(RunCache& c) {
  if (!App().db || !App().isConnected || App().isClosing) return;
  c.profileOfRelative = MatchMethods::ToProfileRelativeMap();
  if (const auto& p = ImportProfile) {
    c.profileRelativeId = p->RelativeId;
    for (const MatchKey& k : p->MatchKeys) {
      if (k.MatchSource == c.sourceCode) {
        c.profileKitKey = k.Key;
        break;
      }
    }
    c.profileName = RelativeMethods::ToRelativeField(p->RelativeId, QStringLiteral("RelativeName"));
  }
  c.writer = std::make_unique<SegmentWriter>();
  c.writer->RecordChangedTotals(&ChangedTotals);
  c.scope = std::make_unique<RelativeImportScope>();
}

bool ImportEngine::LoadKeys(RunCache& c, const QElapsedTimer* slice) {
  Database& db = *App().db;
  // Each part a statement of its own from the last Id read, so that the
  // event loop runs between parts with no read left open. The index on the
  // source holds each row's Id after it: the part starts with a seek.
  Statement st = db.Prepare(
      QStringLiteral("Select MatchKey, RelativeId, isPrimaryKey, Id from MatchKeys where MatchSource = ? and Id > ? "
                     "Order By Id"));
  struct Row {
    qsizetype at = 0, size = 0;
    KeyEntry entry;
  };
  std::vector<Row> rows;
  QString text;
  bool ok = st.IsValid() && st.BindAll({c.sourceCode, c.keysAfter});
  bool more = false;
  while (ok && st.Next()) {
    const QString key = FieldValue(st.ColumnValue(0)).StringValue();
    const FieldValue rel(st.ColumnValue(1));
    rows.push_back({text.size(),
                    key.size(),
                    {rel.IsNull() ? -1 : rel.IntegerValue(), FieldValue(st.ColumnValue(2)).BooleanValue()}});
    text += key;
    c.keysAfter = st.Int(3);
    if (static_cast<qint64>(rows.size()) >= KeyPartRows ||
        (slice && rows.size() % 256 == 0 && slice->elapsed() >= CooperativeTask::kSliceMillis)) {
      more = true;
      break;
    }
  }
  if (!ok || st.Failed()) {
    // As a failed read of the rows: no keys, the error reported.
    c.keys.clear();
    c.keyTexts.clear();
    c.readKeys = false;
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), db.LastError(), false);
    return true;
  }
  st = Statement();
  // The views point into the part's own text, which no later part changes.
  c.keyTexts.append(std::move(text));
  const QString& kept = c.keyTexts.constLast();
  for (const Row& r : rows) {
    const QStringView key(kept.constData() + r.at, r.size);
    if (!c.keys.contains(key)) c.keys.insert(key, r.entry);
  }
  if (more) return false;
  c.readKeys = false;
  return true;
}

void ImportEngine::FinishRun() {
  pending_.reset();
  run_.reset();
}

void ImportEngine::ForgetStoredSegments() {
  if (run_ && run_->writer) run_->writer->ForgetStoredRows();
}

ImportEngine::RunCache& ImportEngine::Run() {
  if (!run_) PrepareRun();
  return *run_;
}

qint64 ImportEngine::ToKeyRelativeId(const QString& key) {
  RunCache& c = Run();
  if (c.sourceCode == SourceMethods::UnknownSource) return -1;
  const auto it = c.keys.constFind(key);
  return it == c.keys.constEnd() ? -1 : it->relativeId;
}

bool ImportEngine::isKeyPrimary(const QString& key) {
  if (!App().Options || !App().Options->UsePrimaryKey) return true;
  RunCache& c = Run();
  const auto it = c.keys.constFind(key);
  return it == c.keys.constEnd() ? true : it->primary;
}

void ImportEngine::RememberKey(const QString& key, qint64 relativeId) {
  if (!run_ || key.isEmpty() || relativeId <= 0) return;
  RunCache& c = *run_;
  if (c.keys.contains(key)) return;
  // The map's key views the text of this copy, which keeps it.
  c.addedKeys.append(key);
  c.keys.insert(QStringView(c.addedKeys.constLast()), {relativeId, true});
}

bool ImportEngine::isProfileRelativeId(qint64 relativeId) { return Run().profileOfRelative.contains(relativeId); }

bool ImportEngine::isOwnRelative(qint64 relativeId, qint64 profileId) {
  if (profileId < 0) profileId = Profile::IdOf(ImportProfile);
  const auto it = Run().profileOfRelative.constFind(relativeId);
  return profileId >= 0 && it != Run().profileOfRelative.constEnd() && *it == profileId;
}

qint64 ImportEngine::ToKitProfileId(const QString& key) {
  RunCache& c = Run();
  const auto it = c.kitProfiles.constFind(key);
  if (it != c.kitProfiles.constEnd()) return *it;
  // The first key row at any source decides; a relative added during the
  // import is no profile's, so the answer cannot change while it runs.
  const qint64 id = ProfileMethods::ToProfileId(key);
  c.kitProfiles.insert(key, id);
  return id;
}

// A GEDmatch kit as a key row holds it: the profiles page stores a kit
// upper-cased ("VBdigghjf" as "VBDIGGHJF"), files and pages write it as the
// company shows it. The stored form when the source holds it, otherwise the
// kit as written; other sources' keys are exact.
QString ImportEngine::ToHeldKey(const QString& key) {
  const QString stored = ProfileMethods::ToStoredKitKey(MatchSource, key);
  return stored != key && Run().keys.contains(stored) ? stored : key;
}

// ---------------------------------------------------------------- the log

QString ImportEngine::LogFilePath() {
  const QString folder = App().GetDefaultFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Import_Logfile.csv"));
}

QString ImportEngine::ToLogValue(const QString& value) {
  QString v = value;
  if (!v.isEmpty()) {
    const QChar c = v.at(0);
    if (c == '=' || c == '+' || c == '-' || c == '@') {
      bool number = false;
      v.toDouble(&number);
      // A spreadsheet would run a formula from names of other people's profiles.
      if (!number) v.prepend(QLatin1Char('\''));
    }
  }
  return Utilities::toCSV(v, false);
}

void ImportEngine::CloseLog() {
  if (log_) {
    log_->close();
    log_.reset();
  }
}

void ImportEngine::WriteToLog(const QString& text, int kind) {
  try {
    if (!LogFileAvailable) return;
    if (kind == LogHeader) {
      CloseLog();
      logPath_ = LogFilePath();
      if (logPath_.isEmpty()) return;
      FileMethods::SetPermissions(logPath_);
      if (QFileInfo::exists(logPath_)) QFile::remove(logPath_);
      log_ = std::make_unique<QFile>(logPath_);
      if (!log_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log_.reset();
        return;
      }
    } else if (!log_) {
      // Appends only to a file this run made; a missing file is not re-created.
      if (logPath_.isEmpty()) logPath_ = LogFilePath();
      if (logPath_.isEmpty() || !QFileInfo::exists(logPath_)) return;
      log_ = std::make_unique<QFile>(logPath_);
      if (!log_->open(QIODevice::WriteOnly | QIODevice::Append)) {
        log_.reset();
        return;
      }
    }
    // One whole line per write, flushed, so the file is complete at every moment.
    log_->write((text + QStringLiteral("\r\n")).toUtf8());
    log_->flush();
    if (kind == LogTrailer) CloseLog();
  } catch (const std::exception&) {
  }
}

void ImportEngine::AddToLog(const QString& message, const QString& line, int kind, qint64 number) {
  try {
    switch (kind) {
      case LogHeader:
        CloseLog();  // a new run replaces the last one's stream
        logPath_.clear();
        ImportTitle = line;
        WriteToLog(QStringLiteral("-----   ") + line + QLatin1Char(' ') + DateTimeText() + QStringLiteral("  -----"),
                   LogHeader);
        ErrorMessages.clear();
        RecordsAdded = 0;
        break;
      case LogRecord: {
        if (repeatedLine_ && Same(message, QStringLiteral("Updated"))) {
          // The upsert's report of a relative line whose key an earlier line
          // of this import added: its own reason, with the whole line.
          const QString repeated = *repeatedLine_;
          repeatedLine_.reset();
          AddToLog(QStringLiteral("Same Key as Earlier Line"), repeated, LogRecord, number);
          break;
        }
        ErrorMessage(message).AddError(message, ErrorMessages);
        if (Same(message, QStringLiteral("Added")) || Same(message, QStringLiteral("Added/Updated"))) {
          ++RecordsAdded;
          break;
        }
        static const char* const kQuiet[] = {"Merged", "Updated", "Duplicate", "Ahnentafel Locked"};
        if (message.isEmpty()) break;
        for (const char* q : kQuiet) {
          if (Same(message, QLatin1String(q))) return;
        }
        QString text = ToLogValue(message);
        // A record without fields is the message alone.
        if (!line.isEmpty()) {
          for (const QString& f : line.split(QLatin1Char('~'))) text += ToLogValue(f);
        }
        WriteToLog(text, LogRecord);
        break;
      }
      case LogTrailer: {
        WriteToLog(QStringLiteral("-----   Finished at ") + DateTimeText() + QStringLiteral("  -----"), LogTrailer);
        CloseLog();
        if (Hooks.Signal) Hooks.Signal();
        if (ErrorMessages.isEmpty()) {
          if (Hooks.isImportRunning && Hooks.isImportRunning()) {
            // the running test has set its own status
          } else if (Hooks.SetStatus) {
            if (Same(line, QStringLiteral("Completed"))) Hooks.SetStatus(QStringLiteral("Import complete"));
            else if (Same(line, QStringLiteral("Aborted"))) Hooks.SetStatus(QStringLiteral("Import aborted"));
          }
        }
        if (!ImportTitle.isEmpty()) WriteImportList(ImportTitle, RecordsAdded, number);
        ImportTitle.clear();
        break;
      }
      default: break;
    }
  } catch (const std::exception&) {
  }
}

bool ImportEngine::isStoredOutcome(const QString& message) {
  // A line repeating a key this import added did update that relative.
  static const char* const kNotSkipped[] = {"Added",     "Updated",       "Merged",
                                            "Duplicate", "Added/Updated", "Same Key as Earlier Line"};
  for (const char* s : kNotSkipped) {
    if (Same(message, QLatin1String(s))) return true;
  }
  return false;
}

qint64 ImportEngine::CheckForErrors() const {
  qint64 total = 0;
  for (const ErrorMessage& e : ErrorMessages) {
    if (!isStoredOutcome(e.Desc)) total += e.Qty;
  }
  return total;
}

void ImportEngine::KeepStoredCounts() {
  committedCounts_.clear();
  for (const ErrorMessage& e : ErrorMessages) {
    if (isStoredOutcome(e.Desc)) committedCounts_.insert(e.Desc.toLower(), e.Qty);
  }
  committedAdded_ = RecordsAdded;
}

void ImportEngine::DropUncommittedCounts() {
  for (qsizetype i = ErrorMessages.size() - 1; i >= 0; --i) {
    ErrorMessage& e = ErrorMessages[i];
    if (!isStoredOutcome(e.Desc)) continue;
    e.Qty = committedCounts_.value(e.Desc.toLower(), 0);
    if (e.Qty == 0) ErrorMessages.removeAt(i);
  }
  RecordsAdded = committedAdded_;
}

void ImportEngine::WriteImportList(const QString& title, qint64 added, qint64 minutes) {
  const auto& p = ImportProfile;
  if (!p || p->Id < 0 || !CurrentTemplate || !CurrentTemplate->SaveStats) return;
  if (!App().db || !App().isConnected) return;
  const qint64 id = App().db->AddRow(QStringLiteral("ImportList"), DatabaseRow()
                                                                       .Set("ProfileId", p->Id)
                                                                       .Set("TemplateName", title)
                                                                       .Set("ImportDate", DateTimeText())
                                                                       .Set("Added", added)
                                                                       .Set("ElapsedTime", minutes));
  if (id < 0) FileMethods::myDatabaseException(QStringLiteral("WriteImportList"), App().db->LastError(), false);
}

// ---------------------------------------------------------------- progress

qint64 ImportEngine::ToProgressRate(qint64 count) { return Trunc(1.0 + static_cast<double>(count) * 0.05); }

void ImportEngine::ProgressSetup(qint64 count) {
  Progress = 0;
  ProgressValue = 0;
  ProgressRate = std::max<qint64>(1, ToProgressRate(count));
  TotalRecords = count;
}

void ImportEngine::ProgressUpdate(const QString& kind) {
  ++ProgressCalls[kind];
  const qint64 pause = Options().PauseImport;
  if (pause > 0) {
    const QDateTime now = QDateTime::currentDateTime();
    if (!ImportStarted.isValid() || ImportStarted.secsTo(now) / 60 >= pause) {
      Post({{QStringLiteral("PauseImport"), true}});
      ImportStarted = now;
    }
  }
  if (ProgressRate <= 0 || Progress % ProgressRate != 0) return;
  ++ProgressValue;
  Post({{QStringLiteral("MainProgressBar"), ProgressValue}, {QStringLiteral("UpdateType"), kind}});
}

QString ImportEngine::ProgressText(const QVariantMap& set) const {
  const QLocale english(QLocale::English);
  QString text;
  if (set.contains(QStringLiteral("UpdateType")))
    text = set.value(QStringLiteral("UpdateType")).toString() + QLatin1Char(' ');
  // Nothing to count against: the whole input has been read.
  const qint64 percent =
      TotalRecords == 0 ? 100 : Trunc(static_cast<double>(Progress) * 100.0 / static_cast<double>(TotalRecords));
  text += QStringLiteral("Processed ") + english.toString(Progress) + QStringLiteral(" (") + QString::number(percent) +
          QStringLiteral("%)");
  const qint64 skipped = CheckForErrors();
  if (skipped != 0) text += QStringLiteral("   Skipped: ") + english.toString(skipped);
  return text;
}

void ImportEngine::Post(const QVariantMap& set) {
  posted_.append(set);
  if (OnPosted) OnPosted();
}

QList<QVariantMap> ImportEngine::TakePosted() { return std::exchange(posted_, {}); }

// --------------------------------------------------------------- dispatch

void ImportEngine::ProcessLine(const QString& line) {
  switch (ImportType) {
    case SegmentLines: ImportMatch(line); break;
    case RelativeLines: ImportRelative(line); break;
    case ICWTriangulations:
    case ICWTotals: ImportICW(line); break;
    case AhnentafelLines: ImportAhnentafel(line); break;
    default: break;
  }
}

// ------------------------------------------------------- segment formatting

QString ImportEngine::KeyRule(const QString& field, bool keyOne, QString* otherKey) {
  RunCache& c = Run();
  if (c.isMyHeritage && field.size() == 77) {
    // Both keys in one field: end 2's first, one separator, end 1's last.
    if (otherKey) *otherKey = keyOne ? field.right(38) : field.left(38);
    return keyOne ? field.left(38) : field.right(38);
  }
  if (c.is23andMe) {
    QString k = field;
    const qsizetype at = k.indexOf(c.prefix23, 0, Qt::CaseInsensitive);
    if (at >= 0) k.remove(at, c.prefix23.size());
    const qsizetype slash = k.indexOf(QLatin1Char('/'));
    if (slash >= 0) k.remove(slash, 1);
    return k;
  }
  return field;
}

MatchPtr ImportEngine::FormatMatch(const QString& rawLine) {
  auto m = std::make_shared<Match>();
  try {
    RunCache& c = Run();
    const UserOptions& o = Options();
    // Double spaces made single over the whole line first give the same
    // fields: no run of spaces spans a separator.
    const QStringList fields = SplitFields(rawLine);
    if (fields.size() < ImportMinimumColumnCount) {
      m->ErrorMsg = QStringLiteral("Too few columns");
      return m;
    }
    Relative& r = *m->RelativeData;
    m->MatchSource = c.sourceCode;
    r.DataSource = c.sourceCode;
    m->ErrorMsg.clear();
    m->DateAdded = Utilities::LocalNow();
    m->isHidden = false;

    auto position = [&](const QString& f) {
      const double v = Num(f);
      return c.divideBasePairs ? std::floor(v / 100000.0) / 10.0 : v;
    };
    for (const MapEntry& e : c.entries) {
      switch (e.key) {
        case 8: {
          QString other;
          m->MatchId2 = KeyRule(Field(fields, e.index), true, &other);
          if (!other.isNull()) m->MatchId1 = other;
          if (c.is23andMe) r.Family_Tree = m->MatchId2;
          r.PrimaryKey = m->MatchId2;
          break;
        }
        case 9: {
          QString other;
          m->MatchId1 = KeyRule(Field(fields, e.index), false, &other);
          if (!other.isNull()) m->MatchId2 = other;
          break;
        }
        case 10: {
          const QString& f = Field(fields, e.index);
          m->rName2 = StringFunctions::toAlphanumeric(f, o.AllowedChars);
          if (Same(m->MatchId2, f)) m->MatchId2 = m->rName2;
          break;
        }
        case 11: {
          const QString& f = Field(fields, e.index);
          m->rName1 = StringFunctions::toAlphanumeric(f, o.AllowedChars);
          if (Same(m->MatchId1, f)) m->MatchId1 = m->rName1;
          break;
        }
        case 12: m->Chr = ToChr(Field(fields, e.index)); break;
        case 13: m->StartPoint = position(Field(fields, e.index)); break;
        case 14: m->EndPoint = position(Field(fields, e.index)); break;
        case 15: m->cMS = Num(Field(fields, e.index)); break;
        case 16: m->SNPs = Trunc(Num(Field(fields, e.index))); break;
        case 60: m->NumSegments = Trunc(Num(Field(fields, e.index))); break;
        // Stored as REAL: the fraction stays.
        case 61: m->LargestSegment = Num(Field(fields, e.index)); break;
        case 17:
        case 31: r.Email = Field(fields, e.index); break;
        case 29: r.LargestSegment = Num(Field(fields, e.index)); break;
        case 30: r.UserDefined = Field(fields, e.index); break;
        case 33: r.Locations = Field(fields, e.index); break;
        case 34: r.Family_Tree = Field(fields, e.index); break;
        case 37: r.Maternal_Halogroup = Field(fields, e.index); break;
        case 38: r.Notes = Field(fields, e.index); break;
        case 40: r.Paternal_Halogroup = Field(fields, e.index); break;
        case 41: r.Sex = Field(fields, e.index); break;
        case 42: r.SurnameList = r.FormatSurnameList(Field(fields, e.index)); break;
        case 47: r.Side = Field(fields, e.index); break;
        case 48: r.TotalCMS = Num(Field(fields, e.index)); break;
        case 49: r.TotalSegments = Trunc(Num(Field(fields, e.index))); break;
        default: break;
      }
    }
    if (c.is23andMe) r.Family_Tree = m->MatchId2;

    m->MatchId1 = ToHeldKey(m->MatchId1);
    m->MatchId2 = ToHeldKey(m->MatchId2);
    m->RelativeId1 = ToKeyRelativeId(m->MatchId1);
    m->RelativeId2 = ToKeyRelativeId(m->MatchId2);
    if (UseCurrentProfile && ImportType == SegmentLines) {
      const auto& p = ImportProfile;
      if (!p) throw BadColumn();
      m->RelativeId1 = p->RelativeId;
    }
    const bool segmentKind = ImportType == SegmentLines || ImportType == ICWTriangulations;
    if (segmentKind) {
      if (m->Chr < 1 || m->Chr > 23) m->ErrorMsg = QStringLiteral("Invalid Chromosome");
      if (m->EndPoint == 0) m->ErrorMsg = QStringLiteral("No Segment Endpoint");
      if (m->MatchId1.isEmpty() && m->MatchId2.isEmpty()) m->ErrorMsg = QStringLiteral("Match Keys Missing");
      if (m->cMS < o.ImportCMS) m->ErrorMsg = QStringLiteral("< Minimum cMs");
      if (m->Chr == 23 && m->cMS < o.ImportXCMS) m->ErrorMsg = QStringLiteral("< Minimum X cMs");
      if (m->SNPs > 0 && m->SNPs < o.ImportSNPs) m->ErrorMsg = QStringLiteral("< Minimum SNPs");
      if (!o.ImportFalsePositives && MatchMethods::isFalsePositive(m->Chr, m->RelativeId1, m->RelativeId2,
                                                                   m->StartPoint, m->EndPoint, c.profileOfRelative))
        m->ErrorMsg = QStringLiteral("False Positive Region");
    }
    if (!isKeyPrimary(m->MatchId1)) m->ErrorMsg = QStringLiteral("Skipped Other Relative");
    if (!isKeyPrimary(m->MatchId2)) m->ErrorMsg = QStringLiteral("Skipped Other Relative");
    if (c.sourceCode <= 0) m->ErrorMsg = QStringLiteral("Invalid Source");
    if (!m->ErrorMsg.isEmpty()) return m;

    if (m->RelativeId1 != -1 && m->RelativeId2 != -1) {
      const QString email = r.Email.trimmed();
      if (email.isEmpty()) return m;
      const bool p1 = isProfileRelativeId(m->RelativeId1);
      const bool p2 = isProfileRelativeId(m->RelativeId2);
      if (p1 == p2) return m;
      // The address belongs to the end that is no profile's own relative.
      r.PrimaryKey = p1 ? m->MatchId2 : m->MatchId1;
      r.Id = p1 ? m->RelativeId2 : m->RelativeId1;
      const QString stored = RelativeMethods::ToRelativeField(r.Id, QStringLiteral("ContactEmail"));
      const QString merged =
          StringFunctions::ToSortedListString(stored + QLatin1Char(';') + email, QStringLiteral(";"));
      if (merged != stored) RelativeMethods::SetRelativeField(r.Id, QStringLiteral("ContactEmail"), merged, -1);
      return m;
    }
    if (segmentKind) {
      auto add = [&](qint64& id, const QString& key, const QString& name) {
        r.PrimaryKey = key;
        r.RelativeName = name;
        id = r.AddRelativeToDatabase(ImportProfile, false);
        if (id > 0) RememberKey(key, id);
        m->ErrorMsg = id > 0 ? QString() : r.ErrorMsg;
      };
      if (m->RelativeId2 == -1 && isProfileRelativeId(m->RelativeId1)) add(m->RelativeId2, m->MatchId2, m->rName2);
      else if (m->RelativeId1 == -1 && isProfileRelativeId(m->RelativeId2)) add(m->RelativeId1, m->MatchId1, m->rName1);
      if (m->RelativeId1 == 0) m->RelativeId1 = -1;  // 0: a store error
      if (m->RelativeId2 == 0) m->RelativeId2 = -1;
    }
    if (m->Chr >= 1 && m->RelativeId1 == -1) m->ErrorMsg = QStringLiteral("Relative Not Found");
    if (m->Chr >= 1 && m->RelativeId2 == -1) m->ErrorMsg = QStringLiteral("Relative Not Found");
  } catch (const std::exception&) {
    m->ErrorMsg = QStringLiteral("FormatMatch failed");
  }
  return m;
}

void ImportEngine::ImportMatch(const QString& rawLine) {
  QString line = rawLine;
  try {
    line.replace(QLatin1Char('|'), QLatin1Char(';'));
    MatchPtr m = FormatMatch(line);
    if (!m->ErrorMsg.isEmpty()) {
      AddToLog(m->ErrorMsg, line, LogRecord, 0);
      return;
    }
    m->Swap();
    SegmentWriter* w = Run().writer.get();
    // A failed merge answers True with "Match Merge Error": logged, never a second copy.
    if (m->MatchMerged(false, w)) {
      AddToLog(m->ErrorMsg, line, LogRecord, 0);
    } else if (m->AddMatchToDatabase(w)) {
      AddToLog(QStringLiteral("Added"), QString(), LogRecord, 0);
    } else {
      AddToLog(QStringLiteral("Format Error"), line, LogRecord, 0);
      return;
    }
    rIds << m->RelativeId1 << m->RelativeId2;
    ProgressUpdate(QStringLiteral("DNA Segments"));
  } catch (const std::exception&) {
    AddToLog(QStringLiteral("Import Aborted"), line, LogRecord, 0);
  }
}

// --------------------------------------------------------- relative lines

std::shared_ptr<Relative> ImportEngine::FormatRelative(const QString& line) {
  auto rec = std::make_shared<Relative>();
  rec->Constructor();
  Relative& r = *rec;
  try {
    RunCache& c = Run();
    const UserOptions& o = Options();
    const QStringList fields = SplitFields(line);
    if (fields.size() < ImportMinimumColumnCount) {
      r.ErrorMsg = QStringLiteral("Too few columns");
      return rec;
    }
    r.DataSource = c.sourceCode;
    r.StatusDate = Utilities::LocalNow();
    const auto& current = ImportProfile;
    for (const MapEntry& e : c.entries) {
      switch (e.key) {
        case 26: {
          const QString& f = Field(fields, e.index);
          r.PrimaryKey = (c.isMyHeritage && f.size() == 77) ? f.right(38) : ToHeldKey(f);
          if (!isKeyPrimary(r.PrimaryKey)) {
            r.ErrorMsg = QStringLiteral("Skipped Other Relative");
            return rec;
          }
          break;
        }
        case 27:
          r.RelativeName = Field(fields, e.index);
          if (Same(r.PrimaryKey, r.RelativeName))
            r.PrimaryKey = StringFunctions::toAlphanumeric(r.RelativeName, o.AllowedChars);
          break;
        case 28: r.ContactName = StringFunctions::toAlphanumeric(Field(fields, e.index), o.AllowedChars); break;
        case 50: {
          const QString& f = Field(fields, e.index);
          r.SecondaryKey =
              Same(f, r.RelativeName) ? StringFunctions::toAlphanumeric(r.RelativeName, o.AllowedChars) : f;
          break;
        }
        case 29: r.LargestSegment = Num(Field(fields, e.index)); break;
        case 30: r.UserDefined = Field(fields, e.index); break;
        case 31: r.Email = Field(fields, e.index); break;
        case 32: r.Ethnicity = r.FormatEthnicity(Field(fields, e.index)); break;
        case 33: r.Locations = Field(fields, e.index); break;
        case 34: r.Family_Tree = Field(fields, e.index); break;
        case 36: {
          // The kit as the profiles page stores it ("VBdigghjf" as
          // "VBDIGGHJF" at GEDmatch); a kit stored as the file writes it
          // is still found.
          r.ProfileKey = Field(fields, e.index);
          const QString stored = ProfileMethods::ToStoredKitKey(MatchSource, r.ProfileKey);
          r.ProfileId = ToKitProfileId(stored);
          if (r.ProfileId < 0 && stored != r.ProfileKey) r.ProfileId = ToKitProfileId(r.ProfileKey);
          if (o.Relatives4ProfileOnly && r.ProfileId != (current ? current->Id : -1))
            r.ErrorMsg = QStringLiteral("Skipped other Profile Relatives");
          break;
        }
        case 37: r.Maternal_Halogroup = Field(fields, e.index); break;
        case 38: r.MRCANote = Field(fields, e.index); break;
        case 39: r.OtherLink = Field(fields, e.index); break;
        case 40: r.Paternal_Halogroup = Field(fields, e.index); break;
        case 41: r.Sex = Field(fields, e.index); break;
        case 42: r.SurnameList = r.FormatSurnameList(Field(fields, e.index)); break;
        case 47: r.Side = RelativeMethods::ToSideCode(Field(fields, e.index)); break;
        case 48: {
          QString f = Field(fields, e.index);
          f.remove(QLatin1Char(','));
          r.TotalCMS = Num(f);
          break;
        }
        case 49: r.TotalSegments = Trunc(Num(Field(fields, e.index))); break;
        default: break;
      }
    }
    if (SourceMethods::NoSegmentData(static_cast<int>(c.sourceCode)) && r.TotalCMS > 0 && r.TotalCMS < o.ImportCMS)
      r.ErrorMsg = QStringLiteral("< Minimum cMs");
    if (r.RelativeName.isEmpty()) r.ErrorMsg = QStringLiteral("Name Blank");
    if (r.PrimaryKey.isEmpty()) r.ErrorMsg = QStringLiteral("Key Blank");
    if (c.sourceCode <= 0) r.ErrorMsg = QStringLiteral("Invalid Source");
  } catch (const std::exception&) {
    r.ErrorMsg = QStringLiteral("FormatRelative bad data");
  }
  return rec;
}

void ImportEngine::ImportRelative(const QString& rawLine) {
  QString line = rawLine;
  try {
    line.replace(QLatin1Char('|'), QLatin1Char(';'));
    const auto r = FormatRelative(line);
    if (!r->ErrorMsg.isEmpty()) {
      AddToLog(r->ErrorMsg, line, LogRecord, 0);
    } else {
      const QString key = r->PrimaryKey, secondary = r->SecondaryKey;
      const qint64 known = ToKeyRelativeId(key);
      if (known > 0 && isOwnRelative(known, r->ProfileId)) {
        // The tester as a match of their own: a file read with another
        // file's template, whose key column holds the tester's kit.
        AddToLog(QStringLiteral("Profile's Own Key"), line, LogRecord, 0);
        ProgressUpdate(QStringLiteral("Relatives"));
        return;
      }
      // Where the key is the name, two people of one name are one relative;
      // the second line is reported so that the researcher can part them.
      if (known > 0 && Run().addedRelatives.contains(known)) repeatedLine_ = line;
      const qint64 id = r->AddRelativeToDatabase(ImportProfile, false);
      repeatedLine_.reset();
      if (id == -1) {
        AddToLog(r->ErrorMsg, line, LogRecord, 0);
      } else if (id > 0) {
        RememberKey(key, id);
        if (secondary != key) RememberKey(secondary, id);
        if (known == -1) Run().addedRelatives.insert(id);
      }
    }
    ProgressUpdate(QStringLiteral("Relatives"));
  } catch (const std::exception&) {
    AddToLog(QStringLiteral("Import Aborted"), line, LogRecord, 0);
    StopRequested = true;
  }
}

// ------------------------------------------------------ shared-match lines

void ImportEngine::ImportICW(const QString& line) {
  try {
    if (line.split(QLatin1Char('~')).size() < ImportMinimumColumnCount) {
      AddToLog(QStringLiteral("Too few columns"), line, LogRecord, 0);
      return;
    }
    MatchPtr m = FormatMatch(line);
    if (!m->ErrorMsg.isEmpty()) {
      AddToLog(m->ErrorMsg, line, LogRecord, 0);
      return;
    }
    m->Swap();
    RunCache& c = Run();
    if (m->Chr == 0) {
      const qint64 before1 = m->RelativeId1, before2 = m->RelativeId2;
      const bool stored = m->UpdateICWData(ImportProfile, UseCurrentProfile);
      if (before1 == -1) RememberKey(m->MatchId1, m->RelativeId1);
      if (before2 == -1) RememberKey(m->MatchId2, m->RelativeId2);
      if (stored) AddToLog(QStringLiteral("Added/Updated"), QString(), LogRecord, 0);
      else if (!m->ErrorMsg.isEmpty()) AddToLog(m->ErrorMsg, line, LogRecord, 0);
      else AddToLog(QStringLiteral("Format Error"), line, LogRecord, 0);
      ProgressUpdate(QStringLiteral("ICWs"));
      return;
    }
    SegmentWriter* w = c.writer.get();
    if (!m->MatchMerged(true, w)) {
      if (m->AddMatchToDatabase(w)) AddToLog(QStringLiteral("Added"), QString(), LogRecord, 0);
      else AddToLog(QStringLiteral("Format Error"), line, LogRecord, 0);
    } else if (m->ErrorMsg == QLatin1String("Match Merge Error")) {
      AddToLog(m->ErrorMsg, line, LogRecord, 0);
    }
    if (UseCurrentProfile) {
      const auto& p = ImportProfile;
      for (int leg = 0; leg < 2 && p; ++leg) {
        MatchPtr l = FormatMatch(line);
        if (leg == 0) {
          l->MatchId2 = c.profileKitKey;
          l->rName2 = c.profileName;
          l->RelativeId2 = p->RelativeId;
        } else {
          l->MatchId1 = c.profileKitKey;
          l->rName1 = c.profileName;
          l->RelativeId1 = p->RelativeId;
        }
        l->Swap();
        if (!l->MatchMerged(true, w)) l->AddMatchToDatabase(w);
      }
    }
    ProgressUpdate(QStringLiteral("Triangulation Legs"));
  } catch (const std::exception&) {
    AddToLog(QStringLiteral("Import Aborted"), line, LogRecord, 0);
  }
}

// -------------------------------------------------------- ahnentafel lines

void ImportEngine::ImportAhnentafel(const QString& line) {
  QString record = line;
  record.replace(QLatin1Char('~'), QLatin1Char(','));
  try {
    const QStringList fields = line.split(QLatin1Char('~'));
    if (fields.size() < ImportMinimumColumnCount) {
      AddToLog(QStringLiteral("Too few columns"), line, LogRecord, 0);
      return;
    }
    RunCache& c = Run();
    Ahnentafel a;
    bool haveKey = false;
    for (const MapEntry& e : c.entries) {
      if (!a.ErrMsg.isEmpty()) break;
      switch (e.key) {
        case 1: {
          haveKey = true;
          const QString key = ToHeldKey(Field(fields, e.index));
          // An unknown source finds no key.
          a.RelativeId = c.sourceCode == SourceMethods::UnknownSource ? -1 : ToKeyRelativeId(key);
          if (a.RelativeId < 0) a.ErrMsg = QStringLiteral("Unknown Relative Key");
          else if (!isKeyPrimary(key)) a.ErrMsg = QStringLiteral("Skipped Other Relative");
          else if (LockedrIds.contains(a.RelativeId)) a.ErrMsg = QStringLiteral("Ahnentafel Locked");
          break;
        }
        case 2:
          a.Seq = Trunc(Num(Field(fields, e.index)));
          if (a.Seq < 1) a.ErrMsg = QStringLiteral("Invalid Ahnentafel Seq #");
          break;
        case 3: a.Name = Field(fields, e.index); break;
        case 51: a.GivenName = Field(fields, e.index); break;
        case 52: a.Surname = Field(fields, e.index); break;
        case 6: a.BirthPlace = Field(fields, e.index); break;
        case 7: a.DeathPlace = Field(fields, e.index); break;
        case 4: a.Born = Trunc(Num(Utilities::ToYear(Field(fields, e.index)))); break;
        case 5: a.Died = Trunc(Num(Utilities::ToYear(Field(fields, e.index)))); break;
        default: break;
      }
    }
    // Without a relative key the entry would belong to no one.
    if (a.ErrMsg.isEmpty() && !haveKey) a.ErrMsg = QStringLiteral("Unknown Relative Key");
    if (a.ErrMsg.isEmpty()) {
      a.AddtoDatabase(a.RelativeId);
      if (a.Seq == 1) {
        a.ErrMsg = QStringLiteral("Added");
        rIds << a.RelativeId;
      }
    }
    if (!a.ErrMsg.isEmpty()) AddToLog(a.ErrMsg, record, LogRecord, 0);
    ProgressUpdate(QStringLiteral("Ahnentafel Lines"));
  } catch (const std::exception&) {
    AddToLog(QStringLiteral("Import Failed"), record, LogRecord, 0);
  }
}

// ------------------------------------------------------ ImportTransaction

ImportTransaction::~ImportTransaction() { Finish(); }

bool ImportTransaction::Begin() {
  Database* db = App().db.get();
  failed_ = false;
  error_ = {};
  if (!db || !db->IsOpen()) return false;
  if (oldCache_ == 0) {
    RowSetPtr rs = db->Select(QStringLiteral("PRAGMA cache_size"));
    oldCache_ = rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : 20000;
    if (oldCache_ == 0) oldCache_ = 20000;
    // Room for every page a chunk changes: the segment and key indexes take
    // inserts all over, and a spill mid-chunk waits behind the checkpoint's
    // writes. A larger cache from the open is kept. cache_size is pages when
    // positive, KiB when negative.
    RowSetPtr page = oldCache_ > 0 ? db->Select(QStringLiteral("PRAGMA page_size")) : nullptr;
    const qint64 pageBytes = page && !page->IsEmpty() ? page->ColumnAt(0).IntegerValue() : 1024;
    const qint64 kib = oldCache_ < 0 ? -oldCache_ : oldCache_ * pageBytes / 1024;
    if (kib < CooperativeTask::kBulkCacheKiB)
      db->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CooperativeTask::kBulkCacheKiB));
  }
  // Under the rollback journal each commit rewrites every index page the
  // chunk touched; in WAL mode it only appends them. The mode cannot change
  // inside a transaction; a file that refuses it keeps its own.
  // The in-memory journaling preference keeps the file in WAL mode already.
  if (!walRun_ && db->TransactionDepth() == 0) {
    if (App().Options && App().Options->UseMemoryJournal) {
      walRun_ = db->JournalMode() == QLatin1String("wal");
    } else {
      RowSetPtr rs = db->Select(QStringLiteral("PRAGMA journal_mode = WAL"));
      wal_ =
          rs && !rs->IsEmpty() && rs->ColumnAt(0).StringValue().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
      if (wal_) db->Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
      walRun_ = wal_;
    }
    // The checkpoints (and their fsyncs) move off this thread; without a
    // second connection the commits keep their own.
    commitsSinceWait_ = 0;
    hold_ = false;
    ownCheckpointsOff_ = false;
    if (walRun_) checkpointer_.Start(db->Path(), App().eKey);
  }
  open_ = db->Begin();
  lines_ = 0;
  timer_.start();
  return open_;
}

bool ImportTransaction::CommitChunk() {
  PrepareCommit();
  return Committed(CommitStatement(*App().db));
}

void ImportTransaction::PrepareCommit() {
  if (BeforeCommit) BeforeCommit();
  open_ = false;
}

bool ImportTransaction::CommitStatement(Database& db) { return db.Commit(); }

bool ImportTransaction::Committed(bool ok) {
  Database* db = App().db.get();
  if (!ok) {
    // The database rolled the chunk back.
    failed_ = true;
    error_ = db ? db->LastError() : DatabaseError{};
    if (error_.message.isEmpty()) error_ = {1, QStringLiteral("cannot commit - no transaction is active")};
    return false;
  }
  // While the checkpoints' connection still opens, its first checkpoint
  // waits for it, and so does every second commit: the WAL starts over as
  // soon as it can, however long the open takes.
  const bool ready = checkpointer_.Ready();
  if (ready || checkpointer_.Opening()) {
    if (ready && !ownCheckpointsOff_) ownCheckpointsOff_ = db->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    checkpointer_.Request();
    if (++commitsSinceWait_ >= 2) {
      commitsSinceWait_ = 0;
      hold_ = true;
    }
  }
  return true;
}

bool ImportTransaction::Holding(int millis) {
  if (!hold_) return false;
  hold_ = !checkpointer_.WaitIdle(millis);
  return hold_;
}

bool ImportTransaction::LineDone() { return LineCounted() && CommitNow(); }

bool ImportTransaction::CommitLast() {
  Database* db = App().db.get();
  if (!open_ || !db || !db->IsOpen()) {
    open_ = false;
    return true;
  }
  if (!CommitChunk()) return false;
  // The fold at the end then finds everything copied.
  HoldForFold();
  return true;
}

bool ImportTransaction::LineCounted() {
  if (!open_) return false;
  ++lines_;
  return lines_ >= MaxLines || (lines_ % 256 == 0 && timer_.elapsed() >= kMaxMillis);
}

bool ImportTransaction::CommitNow() {
  if (!open_) return false;
  Database* db = App().db.get();
  if (!db || !db->IsOpen()) {
    open_ = false;
    return true;
  }
  if (!CommitChunk()) return true;
  Reopen();
  return true;
}

bool ImportTransaction::CanCommit() const {
  const Database* db = App().db.get();
  return open_ && db && db->IsOpen();
}

bool ImportTransaction::Reopen() {
  Database* db = App().db.get();
  open_ = db && db->Begin();
  if (!open_) {
    failed_ = true;
    error_ = db ? db->LastError() : DatabaseError{1, QStringLiteral("no database is open")};
  }
  lines_ = 0;
  timer_.restart();
  return open_;
}

void ImportTransaction::HoldForFold() {
  if (checkpointer_.Ready()) hold_ = true;
}

bool ImportTransaction::Finish() {
  Database* db = App().db.get();
  bool ok = true;
  if (open_ && db && db->IsOpen()) ok = CommitChunk();
  open_ = false;
  if (WorkerStatement::Work fold = TakeFold(); fold && db) fold(*db);
  return ok;
}

WorkerStatement::Work ImportTransaction::TakeFold() {
  Database* db = App().db.get();
  // The fold below needs the only connection to the file.
  checkpointer_.Stop();
  hold_ = false;
  WorkerStatement::Work fold;
  if (db && db->IsOpen()) {
    if (ownCheckpointsOff_) db->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 1000"));
    ownCheckpointsOff_ = false;
    // Folds the WAL back into the file; a file that stays in WAL mode (another
    // connection holds it) gets its mode back at the next open.
    WorkerStatement::Work journal;
    if (wal_) {
      const bool inMemory = App().Options && App().Options->UseMemoryJournal;
      journal = [inMemory](Database&) { return SettingsMethods::ApplyJournalMode(inMemory); };
    } else if (walRun_) {
      // Under the preference the file stays in WAL mode; what the background
      // checkpoints left goes into the file now.
      journal = [](Database& d) { return d.CheckpointWal(); };
    }
    // The cache set back where the connection is held too: freeing the pages
    // of a large chunk and giving them back to the system takes a good part
    // of a second.
    const qint64 cache = oldCache_;
    if (journal || cache != 0) {
      fold = [journal = std::move(journal), cache](Database& d) {
        const bool ok = !journal || journal(d);
        if (cache != 0) {
          d.Execute(QStringLiteral("PRAGMA cache_size = ") + QString::number(cache));
          d.ReleaseMemory();
        }
        return ok;
      };
    }
  }
  oldCache_ = 0;
  wal_ = false;
  walRun_ = false;
  return fold;
}
