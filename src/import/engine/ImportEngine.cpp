#include "import/engine/ImportEngine.h"

#include <QLocale>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/CooperativeTask.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "import/engine/EngineSupport.h"
#include "model/Ahnentafel.h"
#include "model/ProfileMethods.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"
#include "model/RelativeSql.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

using namespace StringFunctions;
using namespace EngineSupport;

namespace {

const Sources* SourceByName(const QString& name) {
  for (const auto& s : App().SourceList) {
    if (s && Same(s->Name, name)) return s.get();
  }
  return nullptr;
}

}  // namespace

namespace EngineSupport {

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

QString DateTimeText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The options as the user set them, read afresh for every line.
const UserOptions& Options() {
  static const UserOptions defaults;
  return App().Options ? *App().Options : defaults;
}

}  // namespace EngineSupport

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
  if (!Db() || !App().isConnected) return false;
  RowSetPtr rs = GetData(QStringLiteral(
      "Select Id, AhnentafelLocked from Relatives where AhnentafelLocked is not null and AhnentafelLocked <> 0"));
  if (!rs) return !Db()->LastFailed();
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
    const bool keysKnown = OpenDb() && c->sourceCode != SourceMethods::UnknownSource;
    // A relative file names about one key a line: its keys are looked up as
    // its lines name them, not every key of the source read first, which
    // costs as much as the project is large.
    c->keysOnDemand = keysKnown && ImportType == RelativeLines;
    c->readKeys = keysKnown && !c->keysOnDemand;
    if (c->keysOnDemand) {
      // Room for a key or two per line.
      const qsizetype added = static_cast<qsizetype>(std::max<qint64>(TotalRecords, 0));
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
  if (!OpenDb()) return;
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
  Database& db = *Db();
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

const ICWMethods::KnownSegments* ImportEngine::KnownSegments() const {
  return run_ && run_->writer ? run_->writer->KnownSegments() : nullptr;
}

void ImportEngine::KeepKnownSegments() {
  if (run_ && run_->writer) run_->writer->KeepKnownSegments();
}

void ImportEngine::ForgetKnownSegments() {
  if (run_ && run_->writer) run_->writer->ForgetKnownSegments();
}

ImportEngine::RunCache& ImportEngine::Run() {
  if (!run_) PrepareRun();
  return *run_;
}

std::optional<ImportEngine::KeyEntry> ImportEngine::FindKey(RunCache& c, const QString& key) {
  if (const auto it = c.keys.constFind(key); it != c.keys.constEnd()) return *it;
  if (!c.keysOnDemand || c.missedKey == key) return std::nullopt;
  // The statement the relative upsert reads the key's row with.
  bool ok = false;
  const auto row = RelativeSql::First(
      "Select RelativeId, isPrimaryKey from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id",
      {key, c.sourceCode}, &ok);
  if (!ok) {
    // Not remembered as missing: the next line reads the key again.
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false);
    return std::nullopt;
  }
  if (!row) {
    // Asked again for the same line (its format, then its store).
    c.missedKey = key;
    return std::nullopt;
  }
  const FieldValue rel(row->at(0));
  const KeyEntry entry{rel.IsNull() ? -1 : rel.IntegerValue(), FieldValue(row->at(1)).BooleanValue()};
  c.addedKeys.append(key);
  c.keys.insert(QStringView(c.addedKeys.constLast()), entry);
  return entry;
}

qint64 ImportEngine::ToKeyRelativeId(const QString& key) {
  RunCache& c = Run();
  if (c.sourceCode == SourceMethods::UnknownSource) return -1;
  const auto entry = FindKey(c, key);
  return entry ? entry->relativeId : -1;
}

bool ImportEngine::isKeyPrimary(const QString& key) {
  if (!App().Options || !App().Options->UsePrimaryKey) return true;
  const auto entry = FindKey(Run(), key);
  return entry ? entry->primary : true;
}

void ImportEngine::RememberKey(const QString& key, qint64 relativeId) {
  if (!run_ || key.isEmpty() || relativeId <= 0) return;
  RunCache& c = *run_;
  // A key found missing before this line stored it has no other row; any
  // other key keeps the row it had (a key held by another relative).
  const bool missed = c.missedKey == key;
  c.missedKey.reset();
  if (!missed && FindKey(c, key)) return;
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

// A GEDmatch kit as a key row holds it: trimmed and upper-cased ("VBdigghjf"
// as "VBDIGGHJF"), whatever case the file writes; other sources' keys are
// exact. A row an older file kept as written, which the open could not
// rewrite, is still found.
QString ImportEngine::ToHeldKey(const QString& key) {
  const QString stored = ProfileMethods::ToStoredKitKey(MatchSource, key);
  if (stored == key || stored.isEmpty()) return key;
  RunCache& c = Run();
  return !FindKey(c, stored) && FindKey(c, key) ? key : stored;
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
