/*
 * Turns one "~"-separated line into a stored segment, relative, shared-match pair or ahnentafel
 * entry, or logs why it was refused. Segment and shared-match lines are parsed by FormatMatch and
 * relative lines by FormatRelative; both return a record whose ErrorMsg is empty when the line may
 * go on to the store. Ahnentafel lines are parsed where they are stored. All of them walk the
 * field map in the caches from Run(), so map order matters where a field is compared with an
 * earlier one. RememberKey puts newly stored relatives into the key cache so that later lines find
 * them.
 */
#include "import/engine/ImportEngine.h"

#include <cmath>
#include <exception>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/CooperativeTask.h"
#include "core/DatabaseErrors.h"
#include "core/Profile.h"
#include "core/Sources.h"
#include "import/engine/EngineSupport.h"
#include "model/Ahnentafel.h"
#include "model/ProfileMethods.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMethods.h"
#include "model/SourceMethods.h"

using namespace StringFunctions;
using namespace EngineSupport;

namespace {

// Both "X" and 98 become 23, the number the range checks and the X minimum in FormatMatch use.
// Other values pass through unchecked, so 0 or 40 comes back as it is and the caller must test for
// 1 to 23.
int ToChr(const QString& field) {
  if (Same(field, QStringLiteral("X"))) return 23;
  const qint64 v = Trunc(Num(field));
  if (v == 98) return 23;
  // The limit is applied while the value is still 64 bits wide; a huge number cast to int first
  // could wrap round to a valid chromosome.
  if (v > 1000 || v < -1000) return -1;  // no chromosome; kept out of int range trouble
  return static_cast<int>(v);
}

// Thrown for a column that names no field of the line.
struct BadColumn : std::exception {
  const char* what() const noexcept override { return "column outside the line"; }
};

// The reference points into the list given, so it is good only while that list lives. A map entry
// with index -1, or one past a short line, throws here and ends up as the calling routine's
// failure outcome.
const QString& Field(const QStringList& fields, qint64 index) {
  if (index < 0 || index >= fields.size()) throw BadColumn();
  return fields[static_cast<qsizetype>(index)];
}

// The "~"-separated fields of a line, each with its double spaces made
// single and trimmed, as Utilities::RemoveDoubleSpaces gives it; most fields
// have none and are trimmed as views, so that each is copied once. A line
// without a double space has no field with one.
QStringList SplitFields(const QString& line) {
  // Empty fields are kept, since the map addresses fields by position: "a~~b" gives three fields
  // and "b" stays at index 2.
  QStringList fields;
  fields.reserve(32);  // more than most lines have
  const bool doubles = line.contains(u"  ");
  for (const QStringView f : QStringTokenizer(line, u'~'))
    fields.append(doubles && f.contains(u"  ") ? Utilities::RemoveDoubleSpaces(f.toString()) : f.trimmed().toString());
  return fields;
}

}  // namespace

// ------------------------------------------------------- segment formatting

QString ImportEngine::KeyRule(const QString& field, bool keyOne, QString* otherKey) {
  // Gives the key of one end and, where one field holds both keys, the other end's key through
  // otherKey. In every other case otherKey is left untouched, so callers pass a null string and
  // test isNull() to learn whether the second key was found.
  RunCache& c = Run();
  // 77 is 38 + 1 + 38: characters 0 to 37 are end 2's key, character 38 is the separator and 39 to
  // 76 are end 1's key. A field of any other length is taken whole as one key.
  if (c.isMyHeritage && field.size() == 77) {
    // Both keys in one field: end 2's first, one separator, end 1's last.
    if (otherKey) *otherKey = keyOne ? field.right(38) : field.left(38);
    return keyOne ? field.left(38) : field.right(38);
  }
  if (c.is23andMe) {
    QString k = field;
    // Only the first prefix and the first slash are removed; later ones stay part of the key. The
    // prefix is matched without regard to letter case.
    const qsizetype at = k.indexOf(c.prefix23, 0, Qt::CaseInsensitive);
    if (at >= 0) k.remove(at, c.prefix23.size());
    const qsizetype slash = k.indexOf(QLatin1Char('/'));
    if (slash >= 0) k.remove(slash, 1);
    return k;
  }
  return field;
}

// Parses a segment or shared-match line and resolves both keys to relative ids. It is more than a
// parser: it can add an e-mail address to a stored relative or create a missing relative, so
// calling it twice for one line repeats those steps. It returns a match in every case; the caller
// must look at ErrorMsg before using it.
MatchPtr ImportEngine::FormatMatch(const QString& rawLine) {
  auto m = std::make_shared<Match>();
  try {
    RunCache& c = Run();
    const UserOptions& o = Options();
    // Double spaces made single over the whole line first give the same
    // fields: no run of spaces spans a separator.
    const QStringList fields = SplitFields(rawLine);
    // ImportMinimumColumnCount is the highest column the map names, so a map reaching column 7
    // refuses a line of 6 fields here with a clear reason instead of failing later in Field.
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
      // Base pairs become millions cut, not rounded, to one decimal: 1,278,000 / 100,000 = 12.78,
      // floored to 12, / 10 = 1.2.
      return c.divideBasePairs ? std::floor(v / 100000.0) / 10.0 : v;
    };
    // Entries run in map order and a later one may overwrite an earlier one. The name cases
    // compare with a key already read, so that comparison works only when the key's entry comes
    // before the name's.
    for (const MapEntry& e : c.entries) {
      switch (e.key) {
        case 8: {
          QString other;
          m->MatchId2 = KeyRule(Field(fields, e.index), true, &other);
          // A combined field fills both ends, so a map that names just one key column is enough.
          // Case 9 splits the same field to the same two halves, so naming both gives no conflict.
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
          // When the file uses the name as the key, the key takes the cleaned spelling too;
          // otherwise key and name of one person would differ by the characters removed.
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
    // Repeated after the loop because a later entry may have replaced MatchId2 or filled
    // Family_Tree from column kind 34; for this source the final end 2 key wins.
    if (c.is23andMe) r.Family_Tree = m->MatchId2;

    // The keys are brought to their held form before the lookups, because the lookups and
    // RememberKey below work with that form.
    m->MatchId1 = ToHeldKey(m->MatchId1);
    m->MatchId2 = ToHeldKey(m->MatchId2);
    m->RelativeId1 = ToKeyRelativeId(m->MatchId1);
    m->RelativeId2 = ToKeyRelativeId(m->MatchId2);
    // For segment lines of the current profile, end 1 is the profile's own relative whatever key
    // the line carries. Without a profile the throw turns the line into "FormatMatch failed"
    // rather than leaving it with a wrong owner.
    if (UseCurrentProfile && ImportType == SegmentLines) {
      const auto& p = ImportProfile;
      if (!p) throw BadColumn();
      m->RelativeId1 = p->RelativeId;
    }
    const bool segmentKind = ImportType == SegmentLines || ImportType == ICWTriangulations;
    // Each test overwrites the message before it, so the last one that fails is reported:
    // chromosome 0 with too few cMs is logged as "< Minimum cMs". Reordering the tests changes the
    // log's tallies. Shared-match totals skip this block, as they need no chromosome or end point.
    if (segmentKind) {
      if (m->Chr < 1 || m->Chr > 23) m->ErrorMsg = QStringLiteral("Invalid Chromosome");
      if (m->EndPoint == 0) m->ErrorMsg = QStringLiteral("No Segment Endpoint");
      if (m->MatchId1.isEmpty() && m->MatchId2.isEmpty()) m->ErrorMsg = QStringLiteral("Match Keys Missing");
      if (m->cMS < o.ImportCMS) m->ErrorMsg = QStringLiteral("< Minimum cMs");
      if (m->Chr == 23 && m->cMS < o.ImportXCMS) m->ErrorMsg = QStringLiteral("< Minimum X cMs");
      // An SNP count of 0 passes, so a file without that column is not refused as a whole.
      if (m->SNPs > 0 && m->SNPs < o.ImportSNPs) m->ErrorMsg = QStringLiteral("< Minimum SNPs");
      if (!o.ImportFalsePositives && MatchMethods::isFalsePositive(m->Chr, m->RelativeId1, m->RelativeId2,
                                                                   m->StartPoint, m->EndPoint, c.profileOfRelative))
        m->ErrorMsg = QStringLiteral("False Positive Region");
    }
    // These tests hold for every kind and come last, so they outrank the segment tests. An unknown
    // key counts as primary and is not stopped here.
    if (!isKeyPrimary(m->MatchId1)) m->ErrorMsg = QStringLiteral("Skipped Other Relative");
    if (!isKeyPrimary(m->MatchId2)) m->ErrorMsg = QStringLiteral("Skipped Other Relative");
    if (c.sourceCode <= 0) m->ErrorMsg = QStringLiteral("Invalid Source");
    if (!m->ErrorMsg.isEmpty()) return m;

    // With both ends known no relative has to be created; the only work left is the e-mail
    // address. It is kept only when exactly one end is a profile's own relative, since otherwise
    // it is unclear whose address it is.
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
      // The merged list is written only when it differs from the stored text, which spares a
      // database write for each further segment of the same relative.
      if (merged != stored) RelativeMethods::SetRelativeField(r.Id, QStringLiteral("ContactEmail"), merged, -1);
      return m;
    }
    if (segmentKind) {
      // Stores the missing end under its own key and name, using the other relative fields read
      // from the line. Remembering the key at once makes the next segment of this person find the
      // new id instead of trying to add them again.
      auto add = [&](qint64& id, const QString& key, const QString& name) {
        r.PrimaryKey = key;
        r.RelativeName = name;
        id = r.AddRelativeToDatabase(ImportProfile, false);
        if (id > 0) RememberKey(key, id);
        m->ErrorMsg = id > 0 ? QString() : r.ErrorMsg;
      };
      // A relative is created only when the opposite end is a profile's own relative. A line
      // between two strangers, or with one of them unknown, creates no one.
      if (m->RelativeId2 == -1 && isProfileRelativeId(m->RelativeId1)) add(m->RelativeId2, m->MatchId2, m->rName2);
      else if (m->RelativeId1 == -1 && isProfileRelativeId(m->RelativeId2)) add(m->RelativeId1, m->MatchId1, m->rName1);
      if (m->RelativeId1 == 0) m->RelativeId1 = -1;  // 0: a store error
      if (m->RelativeId2 == 0) m->RelativeId2 = -1;
    }
    // Only lines with a chromosome need both ends by now. A totals line without one goes on with
    // -1, and UpdateICWData in ImportICW deals with the unknown end.
    if (m->Chr >= 1 && m->RelativeId1 == -1) m->ErrorMsg = QStringLiteral("Relative Not Found");
    if (m->Chr >= 1 && m->RelativeId2 == -1) m->ErrorMsg = QStringLiteral("Relative Not Found");
  } catch (const std::exception&) {
    m->ErrorMsg = QStringLiteral("FormatMatch failed");
  }
  return m;
}

// Stores one segment line: a segment that merges with a stored one is done, otherwise it is added.
// The "|" is replaced first, so both the stored fields and the logged line carry ";" instead.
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
    // The merge test and the insert share the run's one writer, so the insert goes through the
    // same object that compared the segment with the stored ones.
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
    // Both ends are noted whether the segment was added or merged. The list may hold the same id
    // many times; whoever reads it must allow for duplicates.
    rIds << m->RelativeId1 << m->RelativeId2;
    ProgressUpdate(QStringLiteral("DNA Segments"));
  } catch (const std::exception&) {
    AddToLog(QStringLiteral("Import Aborted"), line, LogRecord, 0);
  }
}

// --------------------------------------------------------- relative lines

std::shared_ptr<Relative> ImportEngine::FormatRelative(const QString& line) {
  // Fills a relative from one line without storing it. On an early return the record is only
  // partly filled, so its fields mean nothing until ErrorMsg has been found empty.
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
          // A combined field is a relative's key only by its last 38 characters. Any other field
          // goes through ToHeldKey so that the lookups find it.
          r.PrimaryKey = (c.isMyHeritage && f.size() == 77) ? f.right(38) : ToHeldKey(f);
          if (!isKeyPrimary(r.PrimaryKey)) {
            r.ErrorMsg = QStringLiteral("Skipped Other Relative");
            return rec;
          }
          break;
        }
        case 27:
          r.RelativeName = Field(fields, e.index);
          // Only the key is cleaned when it equals the name; the name keeps the file's spelling.
          // As in FormatMatch, this needs the key's entry to come before the name's in the map.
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
          // Without a profile the comparison is with -1, so only lines whose kit belongs to no
          // known profile pass. A map that has no kit column never reaches this filter.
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
          // Thousands separators go before the number is read: "1,234.5" becomes 1234.5.
          f.remove(QLatin1Char(','));
          r.TotalCMS = Num(f);
          break;
        }
        case 49: r.TotalSegments = Trunc(Num(Field(fields, e.index))); break;
        default: break;
      }
    }
    // The minimum applies to the total only for sources that supply no segments; for others the
    // segment lines are tested one by one. A total of 0 is let through, as the file may not give
    // one. The tests below overwrite this message, so an invalid source outranks a blank key, and
    // that a blank name.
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

// Stores one relative line in the order parse, look up, test, upsert, remember. Refused lines
// count towards progress too. An exception sets StopRequested and so ends the whole import, which
// the other line routines here do not do.
void ImportEngine::ImportRelative(const QString& rawLine) {
  QString line = rawLine;
  try {
    line.replace(QLatin1Char('|'), QLatin1Char(';'));
    std::shared_ptr<Relative> r;
    qint64 known = -1;
    std::optional<DatabaseError> readFailed;
    {
      // A key that cannot be read is read again by each step of the line;
      // the researcher hears of it once and the upsert is not tried.
      FileMethods::HeldErrors held;
      r = FormatRelative(line);
      // The lookup stays inside the block so that a read error in it is held as well. Otherwise
      // known would stay -1 and an existing relative would be taken for a new one.
      if (r->ErrorMsg.isEmpty()) known = ToKeyRelativeId(r->PrimaryKey);
      if (held.Any()) readFailed = held.First();
    }
    if (readFailed) {
      FileMethods::myDatabaseException(QStringLiteral("App.GetData"), *readFailed, false);
      AddToLog(QString(), line, LogRecord, 0);
    } else if (!r->ErrorMsg.isEmpty()) {
      AddToLog(r->ErrorMsg, line, LogRecord, 0);
    } else {
      // Copied before the upsert, so the cache is filled under the keys the line gave, whatever
      // the upsert leaves in the record.
      const QString key = r->PrimaryKey, secondary = r->SecondaryKey;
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
      // -1 is a refusal with a reason. Success is not logged here because the upsert reports its
      // own outcome through the installed log function; logging it again would count the line
      // twice.
      if (id == -1) {
        AddToLog(r->ErrorMsg, line, LogRecord, 0);
      } else if (id > 0) {
        RememberKey(key, id);
        // A later line may name this person by the secondary key, so that key leads to the same
        // id.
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
  // Handles both shared-match kinds: a line with chromosome 0 is a pair with totals, any other is
  // a triangulated segment. The segment is stored between the two matches and then, for the
  // current profile, between the profile and each of them.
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
      // The ids are noted first because UpdateICWData can fill in an end that was unknown. Just
      // those ends are then remembered, so that the next pair naming the same key finds the
      // relative.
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
    // A plain merge is left out of the log; only an insert, a failed insert or a failed merge is
    // reported.
    if (!m->MatchMerged(true, w)) {
      if (m->AddMatchToDatabase(w)) AddToLog(QStringLiteral("Added"), QString(), LogRecord, 0);
      else AddToLog(QStringLiteral("Format Error"), line, LogRecord, 0);
    } else if (m->ErrorMsg == QLatin1String("Match Merge Error")) {
      AddToLog(m->ErrorMsg, line, LogRecord, 0);
    }
    if (UseCurrentProfile) {
      const auto& p = ImportProfile;
      // For a line between A and B and profile P, the first pass replaces end 2 and stores A with
      // P, the second replaces end 1 and stores P with B. Without a profile the loop does not run.
      for (int leg = 0; leg < 2 && p; ++leg) {
        // The line is parsed afresh for each leg because m has been swapped and handed to the
        // store. The end is replaced before Swap, while the ends still stand as the line gave
        // them.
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
  // The log gets the line with commas, so it reads as ordinary CSV columns; the fields themselves
  // are still taken from the "~" form.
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
      // Here the first error stops the walk, so the first failing entry in map order is reported,
      // unlike the segment tests where the last one wins.
      if (!a.ErrMsg.isEmpty()) break;
      switch (e.key) {
        case 1: {
          haveKey = true;
          const QString key = ToHeldKey(Field(fields, e.index));
          // An unknown source finds no key.
          a.RelativeId = c.sourceCode == SourceMethods::UnknownSource ? -1 : ToKeyRelativeId(key);
          // The order matters: an unknown key has no relative to test for a lock. The locks come
          // from LockedrIds, read at the start, so a lock costs no query per line.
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
        // A date is reduced to its year before it is read as a number, so only the year is kept.
        case 4: a.Born = Trunc(Num(Utilities::ToYear(Field(fields, e.index)))); break;
        case 5: a.Died = Trunc(Num(Utilities::ToYear(Field(fields, e.index)))); break;
        default: break;
      }
    }
    // Without a relative key the entry would belong to no one.
    if (a.ErrMsg.isEmpty() && !haveKey) a.ErrMsg = QStringLiteral("Unknown Relative Key");
    if (a.ErrMsg.isEmpty()) {
      a.AddtoDatabase(a.RelativeId);
      // Only entry 1 is logged as "Added" and noted in rIds, so a tree of entries 1 to 31 stored
      // without errors gives one log outcome, not 31.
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
