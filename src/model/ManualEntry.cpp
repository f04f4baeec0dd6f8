/*
 * Turns typed form values into database rows: relatives, profile links, shared-match rows and
 * segments. Both saves follow one path: field checks, a transaction, a key lookup that decides
 * whether a stored relative is reused, the shared-match rows, then the commit. They work on local
 * copies and fill the form's ids and names only after the commit; a save that stops earlier
 * changes at most the status line. Since an empty result and a failed read can look alike, the
 * helpers consult the recorded error state before treating a row as absent. AddSegment works on
 * the relative in rId, which SaveRelativeData sets.
 */
#include "model/ManualEntry.h"

#include <QRegularExpression>
#include <cmath>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"

namespace ManualEntry {

namespace {

const QString kSelectProfile = QStringLiteral("Select Profile");

// Silent unless the last database call failed, so a caller can use it on an early exit without
// first knowing the cause.
void Report(const QString& context) {
  if (Db() && Db()->LastFailed()) FileMethods::myDatabaseException(context, Db()->LastError(), false);
}

// The typed key as the source's key rows hold it (a GEDmatch kit in the
// stored form when a row holds that), the relative that owns it by its
// first key row, or -1 when the key is not stored. Nothing when a read
// failed.
std::optional<qint64> KnownKey(QString& key, qint64 source) {
  // An error left by earlier work must not be taken for a failure of this lookup.
  Db()->ClearError();
  const QString held = ProfileMethods::ToHeldKitKey(source, key);
  if (ReadState::LastReadFailed()) return std::nullopt;
  // The caller's key changes only once the read has succeeded. From here on the caller stores
  // under the held form, not the typed one.
  key = held;
  RowSetPtr rs =
      GetData(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
              {key, source});
  // A null row set stands for no matching row as well as for a failed read; only the read state
  // tells them apart. Taking a failure for "not stored" would let the caller go on to add the
  // person as new.
  if (!rs) {
    if (ReadState::LastReadFailed()) return std::nullopt;
    return qint64(-1);
  }
  return rs->Column(QStringLiteral("RelativeId")).IntegerValue();
}

// The upsert of a typed person: its id, or -1 with the reason in
// errorMsg (empty after a database error the upsert has reported).
qint64 Upsert(const QString& name, const QString& key, qint64 source, qint64 profile, QString& errorMsg) {
  Relative record;
  record.Constructor();
  record.RelativeName = name;
  record.ProfileId = profile;
  record.PrimaryKey = key;
  record.DataSource = source;
  const qint64 id = record.AddRelativeToDatabase(nullptr, false);  // the form's profile, never -1
  errorMsg = record.ErrorMsg;
  return id >= 1 ? id : -1;
}

}  // namespace

std::optional<double> ToNumber(const QString& text) {
  static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A very long run of digits passes the pattern but overflows a double, and is refused here.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool VerifySegment(int chr, double start, double end, double cms) {
  const std::vector<int>& sizes = App().ChrSize;
  // The size test must come before the lookup below, where chromosome 1 is entry 0 and 23 is entry
  // 22.
  if (chr < 1 || chr > 23 || chr > static_cast<int>(sizes.size())) return false;
  if (start < 0) return false;
  if (start >= end) return false;
  // The end may equal the chromosome's length: with a length of 200, 0 to 200 passes and 0 to
  // 200.1 does not. The cMs limits 0 and 500 are themselves allowed.
  if (end > sizes[static_cast<size_t>(chr - 1)]) return false;
  if (cms < 0 || cms > 500) return false;
  return true;
}

std::optional<StoredKey> FirstKey(qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select MatchSource, MatchKey from MatchKeys where RelativeId = ? Order By Id"),
                         {relativeId});
  // Nothing is returned both for a relative without key rows and for a failed read.
  if (!rs) return std::nullopt;
  return StoredKey{rs->Column(QStringLiteral("MatchSource")).IntegerValue(),
                   rs->Column(QStringLiteral("MatchKey")).StringValue()};
}

bool SaveP2R(qint64 profile, qint64 relative, QString& status) {
  if (ProfileMethods::ToProfileToRelative(relative, profile)) return true;
  // Without this check a failed read would pass for a missing link and a second row could be
  // added.
  if (ReadState::LastReadFailed()) return false;
  const qint64 id =
      Db()->AddRow(QStringLiteral("ProfileToRelative"), DatabaseRow()
                                                            .Set(QStringLiteral("ProfileId"), profile)
                                                            .Set(QStringLiteral("RelativeId"), relative)
                                                            .Set(QStringLiteral("Relationship"), QString(""))
                                                            .Set(QStringLiteral("Side"), QString(""))
                                                            .Set(QStringLiteral("FamilyGroup"), QString(""))
                                                            .Set(QStringLiteral("MRCANote"), QString(""))
                                                            .Set(QStringLiteral("Hint"), false));
  if (id < 0) return false;
  status = QStringLiteral("Relative added to Profile's List");
  return true;
}

IcwWrite AddICW(qint64 a, qint64 b, qint64 source, QString& status) {
  // An existing row is left untouched, and so is the status text.
  if (ICWMethods::HasAnICW(a, b) != -1) return IcwWrite::Exists;
  if (ReadState::LastReadFailed()) return IcwWrite::Failed;
  // UpdateICW returns false for a refusal and for a database error alike. Clearing first makes
  // LastFailed below speak for this call alone.
  Db()->ClearError();
  if (ICWMethods::UpdateICW(a, b, 0, 0.0, 0.0, source, false)) {
    status = QStringLiteral("ICW Added");
    return IcwWrite::Written;
  }
  if (Db()->LastFailed()) return IcwWrite::Failed;
  status = QStringLiteral("Error adding ICW");
  // Both saves stop on Failed only, so after a refusal they still commit and this text can reach
  // the status line.
  return IcwWrite::Refused;
}

SaveOutcome SaveRelativeData(Form& form) {
  SaveOutcome out;
  if (form.name.trimmed().isEmpty()) {
    form.status = QStringLiteral("Enter Relative Name");
    return out;
  }
  if (form.key.trimmed().isEmpty()) {
    form.status = QStringLiteral("Enter Valid Key");
    return out;
  }
  if (form.sourceIndex < 1) {
    form.status = QStringLiteral("Select Source");
    return out;
  }
  // Without a chosen profile a known key would be linked to profile -1.
  if (form.profile < 0) {
    form.status = kSelectProfile;
    return out;
  }
  if (!OpenDb()) return out;
  const QString context = QStringLiteral("NewRelativeAdd/Save");

  Transaction tx(*Db());
  if (!tx.IsActive()) {
    Report(context);
    return out;
  }
  // Copies, so that a save that fails midway does not leave the form showing a name or message for
  // rows that were not kept. KnownKey may rewrite the key copy; form.key keeps what was typed.
  QString status = form.status;
  QString name = form.name;
  QString key = form.key;
  // The key save: a known key re-uses its relative and its stored name.
  const std::optional<qint64> known = KnownKey(key, form.source);
  if (!known) return out;  // the failed read is reported; nothing written
  if (*known >= 0) {
    name = RelativeMethods::ToRelativeField(*known, QStringLiteral("RelativeName"));
    if (!SaveP2R(form.profile, *known, status)) {
      Report(context);
      return out;
    }
  }
  QString refusal;
  // Runs for a known key too, with the stored name, whereas SaveICWData upserts only when the key
  // is unknown.
  const qint64 id = Upsert(name, key, form.source, form.profile, refusal);
  if (id < 1) {
    // A refusal names its reason; a database error has been reported.
    tx.Rollback();
    if (!refusal.isEmpty()) form.status = refusal;
    return out;
  }
  // Later steps overwrite the status. For a known key not yet linked it reads "Relative added to
  // Profile's List", then the name with " added", then "ICW Added" if a shared-match row is
  // written; if that row exists, the name line stays.
  status = Utilities::ToPrivatizedRelativeName(id, name) + QStringLiteral(" added");
  const IcwWrite icw = AddICW(ProfileMethods::GetProfileRelativeId(form.profile), id, form.source, status);
  if (icw == IcwWrite::Failed) {
    Report(context);
    return out;
  }
  if (!tx.Commit()) {
    Report(context);
    return out;
  }
  form.rId = id;
  form.name = name;
  form.status = status;
  out.saved = true;
  out.icwRowReset = icw == IcwWrite::Written;
  return out;
}

IcwOutcome SaveICWData(Form& form, QString& nameCell, const QString& keyCell) {
  IcwOutcome out;
  if (nameCell.trimmed().isEmpty()) {
    form.status = QStringLiteral("Enter ICW Relative Name");
    return out;
  }
  if (keyCell.trimmed().isEmpty()) {
    form.status = QStringLiteral("Enter Valid ICW Key");
    return out;
  }
  if (form.sourceIndex < 1) {
    form.status = QStringLiteral("Select a Source");
    return out;
  }
  if (form.profile < 0) {
    form.status = kSelectProfile;
    return out;
  }
  if (!OpenDb()) return out;
  const QString context = QStringLiteral("NewRelativeAdd/SaveICW");

  Transaction tx(*Db());
  if (!tx.IsActive()) {
    Report(context);
    return out;
  }
  QString status = form.status;
  QString name = nameCell;
  QString key = keyCell;
  const std::optional<qint64> known = KnownKey(key, form.source);
  if (!known) return out;
  qint64 other = -1;
  if (*known >= 0) {
    other = *known;
    name = RelativeMethods::ToRelativeField(other, QStringLiteral("RelativeName"));
    if (!SaveP2R(form.profile, other, status)) {
      Report(context);
      return out;
    }
  } else {
    // No SaveP2R call on this branch: the profile goes into the upsert with the new person.
    QString refusal;
    other = Upsert(nameCell, key, form.source, form.profile, refusal);
    if (other < 1) {
      tx.Rollback();
      if (!refusal.isEmpty()) form.status = refusal;
      return out;
    }
  }
  bool reset = false;
  // Two pairs are written, the profile's own relative first and the form's relative second. One
  // written row is enough to set reset, and a later Exists or Refused does not clear it.
  for (const qint64 partner : {ProfileMethods::GetProfileRelativeId(form.profile), form.rId}) {
    const IcwWrite w = AddICW(partner, other, form.source, status);
    if (w == IcwWrite::Failed) {
      Report(context);
      return out;
    }
    if (w == IcwWrite::Written) reset = true;
  }
  // A shared-match row written with zeros never hides segments either
  // relative already shares with the profile.
  ICWMethods::SummarizeSharedCMSPairs({{other, form.profile}, {form.rId, form.profile}});
  if (!tx.Commit()) {
    Report(context);
    return out;
  }
  form.rId4icw = other;
  form.status = status;
  nameCell = name;
  out.stored = true;
  out.icwRowReset = reset;
  return out;
}

SegmentResult AddSegment(Form& form, const QStringList& cells) {
  std::optional<double> values[4];
  for (int i = 0; i < 4; ++i) {
    // value() yields an empty text for a missing cell, so a short row ends as InvalidValues
    // instead of reading past the list.
    values[i] = ToNumber(cells.value(i));
    if (!values[i]) return SegmentResult::InvalidValues;
  }
  // A chromosome is a whole number: "7.5" names none.
  if (*values[0] != std::floor(*values[0]) || std::fabs(*values[0]) > 1e6) return SegmentResult::InvalidValues;
  const int chr = static_cast<int>(*values[0]);
  if (!VerifySegment(chr, *values[1], *values[2], *values[3])) return SegmentResult::InvalidValues;
  // Tested after the values, so a bad segment gives InvalidValues even when no profile is chosen.
  if (form.profile < 0) {
    form.status = kSelectProfile;
    return SegmentResult::NoProfile;
  }
  Match m;
  m.RelativeId1 = form.rId;
  m.RelativeId2 = ProfileMethods::GetProfileRelativeId(form.profile);
  m.Chr = chr;
  m.StartPoint = *values[1];
  m.EndPoint = *values[2];
  m.cMS = *values[3];
  m.Swap();
  // Stored as the import stores it: an overlapping segment of the pair is
  // widened instead of counted twice.
  bool stored = false;
  // A merge is tried only between two different, known relatives. If MatchMerged returns true, no
  // row is added and any ErrorMsg other than "Merged" counts as an error; if it returns false, the
  // segment is added as a new row.
  if (m.RelativeId1 != m.RelativeId2 && m.RelativeId1 != -1 && m.RelativeId2 != -1 && m.MatchMerged(false))
    stored = m.ErrorMsg == QLatin1String("Merged");
  else stored = m.AddMatchToDatabase();
  if (!stored) {
    form.status = QStringLiteral("Error saving segment");
    return SegmentResult::Error;
  }
  // The relative's totals with the profile count the segment at once.
  ICWMethods::SummarizeSharedCMSPairs({{form.rId, form.profile}});
  form.status = QStringLiteral("Segment Added");
  return SegmentResult::Added;
}

}  // namespace ManualEntry
