#include "model/AhnentafelRows.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/Ahnentafel.h"
#include "model/AhnentafelMethods.h"
#include "model/BatchInsert.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace AhnentafelRows {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString Flag(bool on) { return on ? kTrue : kFalse; }
bool IsTrue(const QString& text) { return Utilities::StringToBoolean(text); }
QObject* Owner() { return App().Main().Window(); }

quint64 NextKey() {
  static std::atomic<quint64> key{0};
  return ++key;
}

// The child of n.
qint64 Child(qint64 n) { return n / 2; }

// Doubling that stops before it passes the limit or overflows.
bool CanDouble(qint64 e, qint64 limit) { return e > 0 && e <= limit / 2; }

// Work of several statements in one transaction: rolled back and reported
// when the step says it failed. A step that reported its own error passes
// reported = true.
Outcome InTransaction(const QString& context, const std::function<bool(bool& reported)>& step) {
  Application& app = App();
  if (!app.db) return Outcome::Failed;
  Transaction tx(*app.db);
  bool reported = false;
  if (step(reported)) {
    if (tx.Commit()) return Outcome::Done;
  }
  const DatabaseError error = app.db->LastError();
  tx.Rollback();
  if (!reported) FileMethods::myDatabaseException(context, error, false);
  return Outcome::Failed;
}

bool Execute(const QString& sql, const Params& params) { return App().db && App().db->Execute(sql, params); }

// A read that failed, as opposed to one that found nothing.
bool ReadFailed(const RowSetPtr& rs) { return !rs && App().db && App().db->LastFailed(); }

}  // namespace

qint64 Row::Seq() const { return Utilities::toInt(cells[0]); }

int IndexOfKey(const Rows& rows, quint64 key) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].key == key) return int(i);
  return -1;
}

qint64 MaxSeq(const Rows& rows) {
  qint64 m = 0;
  for (const Row& r : rows) m = std::max(m, r.Seq());
  return m;
}

// ---------------------------------------------------------------- documents

bool DocumentIndex::Load(qint64 profileId) {
  *this = DocumentIndex();
  Application& app = App();
  RowSetPtr p = app.GetData(
      QStringLiteral(
          "Select GroupName, WorkingKey, NarrativeKey from DocumentPointers where ProfileId = ? Order By Id"),
      {profileId});
  if (ReadFailed(p)) return false;
  for (int i = 0; p && i < p->RowCount(); ++i) {
    const QString g = p->At(i, 0).StringValue().toLower();
    // Only the first pointer row of a group counts.
    if (narrativePointer_.contains(g) || workingPointer_.contains(g)) continue;
    narrativePointer_.insert(g, p->At(i, 2).IsNull() ? -1 : p->At(i, 2).IntegerValue());
    workingPointer_.insert(g, p->At(i, 1).IsNull() ? -1 : p->At(i, 1).IntegerValue());
  }
  RowSetPtr n = app.GetData(QStringLiteral("Select Id, ProfileId, GroupName from Narratives Order By Id"));
  if (ReadFailed(n)) return false;
  for (int i = 0; n && i < n->RowCount(); ++i) {
    const qint64 id = n->At(i, 0).IntegerValue();
    narratives_.insert(id);
    const qint64 owner = n->At(i, 1).IntegerValue();
    const QString g = n->At(i, 2).StringValue().toLower();
    if ((owner == profileId || owner == -1) && !ownNarrative_.contains(g)) ownNarrative_.insert(g, id);
  }
  RowSetPtr w = app.GetData(QStringLiteral("Select Id, ProfileId, Seq from WorkingDocuments Order By Id"));
  if (ReadFailed(w)) return false;
  for (int i = 0; w && i < w->RowCount(); ++i) {
    const qint64 id = w->At(i, 0).IntegerValue();
    workings_.insert(id);
    const qint64 seq = w->At(i, 2).IntegerValue();
    if (w->At(i, 1).IntegerValue() == profileId && !ownWorking_.contains(seq)) ownWorking_.insert(seq, id);
  }
  return true;
}

qint64 DocumentIndex::NarrativeId(const QString& group) const {
  const QString g = group.toLower();
  const qint64 key = narrativePointer_.value(g, -1);
  if (key >= 0) return narratives_.contains(key) ? key : -1;
  return ownNarrative_.value(g, -1);
}

qint64 DocumentIndex::DocumentationId(const QString& group, qint64 seq) const {
  // An old pointer with an empty group is never an ancestor's own.
  const qint64 key = group.trimmed().isEmpty() ? -1 : workingPointer_.value(group.toLower(), -1);
  if (key >= 0) return workings_.contains(key) ? key : -1;
  return ownWorking_.value(seq, -1);
}

namespace {
// The profile's first pointer row for the group.
RowSetPtr Pointer(qint64 profileId, const QString& group) {
  return App().GetData(QStringLiteral("Select * from DocumentPointers where ProfileId = ? and "
                                      "lower(GroupName) = lower(?) Order By Id"),
                       {profileId, group});
}
}  // namespace

RowSetPtr GetNarrative(const std::shared_ptr<Profile>& profile, const QString& group) {
  const qint64 p = Profile::IdOf(profile);
  RowSetPtr ptr = Pointer(p, group);
  if (ptr && !ptr->Column(QStringLiteral("NarrativeKey")).IsNull()) {
    const qint64 key = ptr->Column(QStringLiteral("NarrativeKey")).IntegerValue();
    if (key >= 0) return App().GetData(QStringLiteral("Select * from Narratives where Id = ?"), {key});
  }
  return App().GetData(QStringLiteral("Select * from Narratives where (ProfileId = -1 or ProfileId = ?) and "
                                      "lower(GroupName) = lower(?) Order By Id"),
                       {p, group});
}

RowSetPtr GetDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq) {
  const qint64 p = Profile::IdOf(profile);
  RowSetPtr ptr = group.trimmed().isEmpty() ? nullptr : Pointer(p, group);
  if (ptr && !ptr->Column(QStringLiteral("WorkingKey")).IsNull()) {
    const qint64 key = ptr->Column(QStringLiteral("WorkingKey")).IntegerValue();
    if (key >= 0) return App().GetData(QStringLiteral("Select * from WorkingDocuments where Id = ?"), {key});
  }
  return App().GetData(QStringLiteral("Select * from WorkingDocuments where ProfileId = ? and Seq = ? Order By Id"),
                       {p, seq});
}

// ------------------------------------------------------------------ loading

QString LoadContext::AssociatedGroup(const QString& group) {
  auto it = associated.find(group);
  if (it == associated.end()) it = associated.insert(group, AhnentafelMethods::isAssociatedGroup(group));
  return it.value();
}

namespace {
QSet<QString> Lowered(const QStringList& list) {
  QSet<QString> set;
  for (const QString& s : list) set.insert(s.toLower());
  return set;
}
}  // namespace

LoadContext MakeContext(const std::shared_ptr<Profile>& profile, qint64 relativeId, const QStringList& surnames,
                        const QStringList& regions, const QStringList& groups, const QStringList& maternalGroups,
                        const QStringList& paternalGroups) {
  LoadContext ctx;
  ctx.relativeId = relativeId;
  ctx.profileRelative = ProfileMethods::IsProfileRelative(relativeId, false);
  ctx.surnames = Lowered(surnames);
  ctx.regions = Lowered(regions);
  ctx.groups = Lowered(groups);
  ctx.maternalGroups = maternalGroups;
  ctx.paternalGroups = paternalGroups;
  if (ctx.profileRelative) ctx.documents.Load(Profile::IdOf(profile));
  return ctx;
}

bool LoadContext::InProfileRegions(const QString& place) {
  if (regions.isEmpty() || place.isEmpty()) return false;
  auto it = regionKeys.constFind(place);
  if (it == regionKeys.constEnd()) it = regionKeys.insert(place, AhnentafelMethods::toRegionKey(place).toLower());
  return regions.contains(*it);
}

Row MakeRow(LoadContext& ctx, qint64 seq, const QString& name, const QString& storedName, const QString& surname,
            qint64 birthYear, const QString& birthPlace, qint64 deathYear, const QString& deathPlace,
            const QString& group, qint64 id, bool bold) {
  Row r;
  r.key = NextKey();
  r.storedName = storedName;
  bool report = false, document = false;
  if (ctx.profileRelative) {
    report = ctx.documents.NarrativeId(group) >= 0;
    document = ctx.documents.DocumentationId(group, seq) >= 0;
  }
  r.cells = {QString::number(seq),
             name,
             surname,
             birthYear > 0 ? QString::number(birthYear) : QString(),
             birthPlace,
             deathYear > 0 ? QString::number(deathYear) : QString(),
             deathPlace,
             group,
             Flag(report),
             Flag(document),
             QString()};
  r.tag = id;
  if (bold) {
    r.bold.fill(true);
    return r;
  }
  if (ctx.profileRelative) return r;
  r.bold[2] = r.cells[2].compare(QLatin1String("Unknown"), Qt::CaseInsensitive) != 0 &&
              ctx.surnames.contains(r.cells[2].toLower());
  r.bold[4] = ctx.InProfileRegions(r.cells[4]);
  r.bold[6] = ctx.InProfileRegions(r.cells[6]);
  r.bold[7] = ctx.groups.contains(r.cells[7].toLower());
  return r;
}

namespace {
bool StoredBold(const FieldValue& v) {
  if (v.IsNull()) return false;
  const QString t = v.StringValue().trimmed();
  return t.compare(kTrue, Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}
}  // namespace

Rows LoadRows(LoadContext& ctx) {
  Rows rows;
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select Id, Seq, Name, StdSurname, BirthYear, BirthPlace, DeathYear, DeathPlace, GroupName, "
                     "isBold from Ahnentafels where RelativeId = ? Order By RelativeId, Seq"),
      {ctx.relativeId});
  if (!rs) return rows;
  rows.reserve(rs->RowCount());
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString name = rs->At(i, 2).StringValue();
    rows.push_back(MakeRow(ctx, rs->At(i, 1).IntegerValue(), Utilities::ToPrivatizedName(name), name,
                           rs->At(i, 3).StringValue(), rs->At(i, 4).IntegerValue(), rs->At(i, 5).StringValue(),
                           rs->At(i, 6).IntegerValue(), rs->At(i, 7).StringValue(), rs->At(i, 8).StringValue(),
                           rs->At(i, 0).IntegerValue(), StoredBold(rs->At(i, 9))));
  }
  SortBySeq(rows);
  return rows;
}

qint64 StoredEntryCount(qint64 relativeId) {
  if (!App().db) return -1;
  RowSetPtr rs =
      App().db->Select(QStringLiteral("Select count(*) from Ahnentafels where RelativeId = ?"), {relativeId});
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), App().db->LastError(), false);
    return -1;
  }
  return rs->IsEmpty() ? 0 : rs->At(0, 0).IntegerValue();
}

void SortBySeq(Rows& rows, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
    return ascending ? a.Seq() < b.Seq() : a.Seq() > b.Seq();
  });
}

// ----------------------------------------------------------------- painting

CellStyle Paint(const Row& row, int rowIndex, int column, bool selected, LoadContext& ctx) {
  Application& app = App();
  CellStyle s;
  s.color = app.ColorBlack;
  if (column >= 0 && column < int(row.bold.size())) s.bold = row.bold[column];
  s.background = selected ? app.ColorSelected : (rowIndex % 2 == 0 ? app.ColorLightGrey : app.ColorWhite);
  if (column == 0 && IsTrue(row.cells[9])) {
    s.underline = true;
    s.background = app.ColorPurple;
  } else if (column == 1) {
    const QString side = GroupMethods::toSequenceSide(row.Seq());
    if (side == QLatin1String("P")) s.color = app.ColorPaternal;
    else if (side == QLatin1String("M")) s.color = app.ColorMaternal;
  } else if (column == 7) {
    s.underline = IsTrue(row.cells[8]);
    const QString g = row.cells[7].trimmed();
    if (ctx.paternalGroups.contains(g, Qt::CaseInsensitive)) s.color = app.ColorPaternal;
    else if (ctx.maternalGroups.contains(g, Qt::CaseInsensitive)) s.color = app.ColorMaternal;
    if (!ctx.profileRelative) {
      const QString mrca = ctx.AssociatedGroup(row.cells[7]);
      if (!mrca.isEmpty()) {
        s.italic = s.bold = true;
        s.color = app.ColorGold;
        s.tip = mrca;
      }
    }
  }
  return s;
}

// -------------------------------------------------------------------- views

QString SideOf(qint64 n) {
  if (n > 3) {
    if (n % 2 != 0) --n;
    while (n > 3) n /= 2;
  }
  if (n == 2) return QStringLiteral("P");
  if (n == 3) return QStringLiteral("M");
  return QString();
}

void ShowSide(Rows& rows, const QString& side) {
  const bool m = side.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
  const bool p = side.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
  if (!m && !p) return;
  const QString drop = m ? QStringLiteral("P") : QStringLiteral("M");
  std::erase_if(rows, [&](const Row& r) { return SideOf(r.Seq()) == drop; });
}

void MarkSeq(Rows& rows, qint64 seq, bool onPath) {
  const QString text = QString::number(seq);
  for (Row& r : rows) {
    if (r.cells[0] == text) {
      r.cells[10] = Flag(onPath);
      return;
    }
  }
}

void XPath(Rows& rows, bool male) {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows[a].Seq() < rows[b].Seq(); });
  for (int i : order) {
    const qint64 e = rows[i].Seq();
    if (e == 1) {
      rows[i].cells[10] = kTrue;
      MarkSeq(rows, 2, !male);
      MarkSeq(rows, 3, true);
      continue;
    }
    // Numbers past this would overflow; they have no rows anyway.
    if (e <= 0 || e > std::numeric_limits<qint64>::max() / 2 - 1) continue;
    const bool m = IsTrue(rows[i].cells[10]);
    if (e % 2 == 0) {
      MarkSeq(rows, 2 * e, false);
      MarkSeq(rows, 2 * e + 1, m);
    } else {
      MarkSeq(rows, 2 * e, m);
      MarkSeq(rows, 2 * e + 1, m);
    }
  }
  std::erase_if(rows, [](const Row& r) { return r.cells[10] != kTrue; });
}

bool IsRelativeMale(RowSet& seqOne) {
  const QString sex = seqOne.Column(QStringLiteral("Sex")).StringValue().trimmed();
  if (sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) return true;
  if (sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0) return false;
  const bool male = Utilities::YesNo(Owner(), QStringLiteral("Male or Female"),
                                     QStringLiteral("Is the person listed at sequence #1 Male?"));
  seqOne.EditRow();
  seqOne.SetColumn(QStringLiteral("Sex"), male ? QStringLiteral("M") : QStringLiteral("F"));
  // The filter still follows the answer when it cannot be kept.
  if (!seqOne.SaveRow())
    FileMethods::myDatabaseException(QStringLiteral("isRelativeMale"), App().db->LastError(), false);
  return male;
}

bool ShowXList(Rows& rows, qint64 relativeId) {
  RowSetPtr rs =
      App().GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = 1"), {relativeId});
  if (!rs) return false;
  XPath(rows, IsRelativeMale(*rs));
  return true;
}

void ShowAncestors(Rows& rows, qint64 s) {
  if (s < 1) return;
  const qint64 k = MaxSeq(rows);
  for (Row& r : rows) r.bold[1] = r.Seq() == s;
  qint64 e = s, w = 1;
  while (CanDouble(e, k) && w <= std::numeric_limits<qint64>::max() / 2) {
    e *= 2;
    w *= 2;
    for (Row& r : rows) {
      const qint64 n = r.Seq();
      if (n >= e && n - e <= w - 1) r.bold[1] = true;
    }
  }
  std::erase_if(rows, [](const Row& r) { return !r.bold[1]; });
  for (Row& r : rows) r.bold[1] = false;
}

void NameSearch(Rows& rows, const QString& text) {
  if (text.isEmpty()) return;
  std::erase_if(rows, [&](const Row& r) { return !r.cells[1].contains(text, Qt::CaseInsensitive); });
}

void ShowDirectLine(Rows& rows, int selected) {
  if (selected < 0 || selected >= int(rows.size())) return;
  const qint64 s = rows[selected].Seq();
  if (s < 1) return;
  const qint64 m = MaxSeq(rows);
  for (Row& r : rows) r.bold[1] = false;
  rows[selected].bold[1] = true;
  for (qint64 e = s; e > 1; e = Child(e))
    for (Row& r : rows)
      if (r.Seq() == 1 || r.Seq() == e) r.bold[1] = true;
  qint64 e = s, g = 1;
  while (CanDouble(e, m) && g <= std::numeric_limits<qint64>::max() / 2) {
    e *= 2;
    g *= 2;
    for (Row& r : rows) {
      const qint64 n = r.Seq();
      if (n >= e && n - e <= g - 1) r.bold[1] = true;
    }
  }
}

void ShowGroupsICW(const std::shared_ptr<Profile>& profile, Rows& rows) {
  QSet<QString> groups;
  RowSetPtr rs = App().GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"),
                               {Profile::RelativeIdOf(profile)});
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    const QString g = rs->At(i, 0).StringValue();
    if (!g.isEmpty()) groups.insert(g.toLower());
  }
  std::erase_if(rows, [&](const Row& r) { return !groups.contains(r.cells[7].toLower()); });
}

void ShowAncestorNamesICW(const std::shared_ptr<Profile>& profile, Rows& rows) {
  struct Triple {
    QString name;
    qint64 born, died;
  };
  std::vector<Triple> triples;
  for (const QString& key : toAncestorNames(profile)) {
    const QStringList parts = key.split(QLatin1Char('~'));
    if (parts.size() != 3) continue;
    triples.push_back({parts[0], Utilities::toInt(parts[1]), Utilities::toInt(parts[2])});
  }
  std::erase_if(rows, [&](Row& r) {
    const auto t = std::find_if(triples.begin(), triples.end(), [&](const Triple& x) {
      return x.name.compare(r.storedName, Qt::CaseInsensitive) == 0;
    });
    if (t == triples.end()) return true;
    const qint64 b = Utilities::toInt(r.cells[3]), d = Utilities::toInt(r.cells[5]);
    if (t->born >= b - 10 && t->born <= b + 10) r.bold[1] = true;
    else if (t->died > d - 10 && t->died < d + 10) r.bold[1] = true;
    return false;
  });
}

// -------------------------------------------------------------------- marks

void MarkRow(Rows& rows, int selected, bool bold) {
  if (selected < 0 || selected >= int(rows.size())) return;
  rows[selected].bold.fill(bold);
  AhnentafelMethods::SetAhnentafelField(rows[selected].tag, QStringLiteral("isBold"), Flag(bold));
}

void SetBold(Rows& rows, int selected, bool bold) {
  if (selected < 0 || selected >= int(rows.size())) return;
  const qint64 s = rows[selected].Seq();
  if (s < 1) return;
  for (Row& r : rows) r.bold[1] = false;
  rows[selected].bold[1] = bold;
  for (qint64 b = s; b > 1; b = Child(b)) {
    for (Row& r : rows) {
      const qint64 n = r.Seq();
      if (n != b && n != 1) continue;
      // Entry 1 is on every line: written once, at the end of the walk.
      if (n == 1 && Child(b) > 1) continue;
      r.bold.fill(bold);
      AhnentafelMethods::SetAhnentafelField(r.tag, QStringLiteral("isBold"), Flag(bold));
    }
  }
}

// ------------------------------------------------------------------ editing

void EditCell(const std::shared_ptr<Profile>& profile, Row& row, int column, const QString& typed, int page,
              const QString& oldGroup) {
  const qint64 id = row.tag;
  switch (column) {
    case 1: {
      // The edit starts from the stored name: unchanged means nothing to store.
      if (typed == row.storedName) return;
      const QString stored = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("Name"), typed);
      if (stored.isEmpty() && !typed.isEmpty()) {
        row.cells[1].clear();
        return;  // a failed write keeps the stored surnames too
      }
      row.storedName = typed;
      row.cells[1] = AhnentafelMethods::toFilteredAhnentafelName(stored);
      const QString surname = AhnentafelMethods::GetSurname(row.cells[1]);
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("Surname"), surname);
      const QString std = AhnentafelMethods::ToStdSurname(surname);
      row.cells[2] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("StdSurname"), std);
      return;
    }
    case 3:
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("BirthYear"), typed);
      row.cells[3] = typed;
      return;
    case 5:
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("DeathYear"), typed);
      row.cells[5] = typed;
      return;
    case 4:
    case 6: {
      const QString stored = AhnentafelMethods::SetAhnentafelField(
          id, column == 4 ? QStringLiteral("BirthPlace") : QStringLiteral("DeathPlace"), typed);
      row.cells[column] = StringFunctions::NoQuote(stored);
      return;
    }
    case 7:
      if (page == 4) {
        const QString r = GroupMethods::ChangeGrpName(profile, oldGroup, typed);
        row.cells[7] = r;
        // A group that was empty is renamed nowhere: it belongs on this entry.
        if (oldGroup.trimmed().isEmpty() && !r.isEmpty())
          row.cells[7] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("GroupName"), r);
      } else {
        const QString g = StringFunctions::toAlphanumeric(typed, QStringLiteral("-"));
        row.cells[7] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("GroupName"), g);
      }
      return;
    default: return;
  }
}

// ------------------------------------------------------------------- adding

Outcome AddSequence(qint64 relativeId, qint64 seq, qint64 childId) {
  Application& app = App();
  QString childName;
  if (childId >= 0) {
    RowSetPtr child = app.GetData(QStringLiteral("Select * from Ahnentafels where Id = ?"), {childId});
    if (!child) return Outcome::Failed;
    childName = child->Column(QStringLiteral("Name")).StringValue();
  } else if (seq != 1) {
    return Outcome::Failed;  // a parent needs the child it is named after
  }
  RowSetPtr present =
      app.GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq});
  if (ReadFailed(present)) return Outcome::Failed;
  if (present) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Ahnentafel is already present for sequence # ") + QString::number(seq) +
                                    QStringLiteral(".  Delete first or make changes to existing item."));
    return Outcome::Declined;
  }
  DatabaseRow row;
  row.Set(QStringLiteral("RelativeId"), relativeId).Set(QStringLiteral("Seq"), seq);
  for (const char* c : {"Surname", "Name", "BirthPlace", "DeathPlace"}) row.Set(QLatin1String(c), QString());
  row.Set(QStringLiteral("BirthYear"), QVariant()).Set(QStringLiteral("DeathYear"), QVariant());
  if (seq == 1) {
    const QString name = RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"));
    row.Set(QStringLiteral("Name"), name);
    const QStringList parts = name.split(QLatin1Char(' '));
    if (!name.isEmpty()) {
      row.Set(QStringLiteral("Surname"), parts.last());
      row.Set(QStringLiteral("StdSurname"), AhnentafelMethods::ToStdSurname(parts.last()));
    }
  } else {
    row.Set(QStringLiteral("Name"),
            childName + (Utilities::isOdd(seq) ? QStringLiteral("'s mother") : QStringLiteral("'s father")));
  }
  if (!app.db || app.db->AddRow(QStringLiteral("Ahnentafels"), row) < 0) {
    if (!app.db || !FileMethods::SaidReadOnly(app.db->LastError()))
      Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + (app.db ? app.db->ErrorMessage() : QString()));
    return Outcome::Failed;
  }
  return Outcome::Done;
}

// ----------------------------------------------------------------- removing

namespace {
bool DeleteEntry(qint64 id) { return Execute(QStringLiteral("Delete from Ahnentafels where Id = ?"), {id}); }
bool Unlock(qint64 relativeId) {
  return Execute(QStringLiteral("Update Relatives set AhnentafelLocked = 0 where Id = ?"), {relativeId});
}
}  // namespace

Outcome RemoveAncestors(Rows& rows, int selected, bool keepEntry) {
  if (selected < 0 || selected >= int(rows.size())) return Outcome::Declined;
  const qint64 n = rows[selected].Seq();
  if (n < 1) return Outcome::Declined;
  const qint64 m = MaxSeq(rows);
  for (Row& r : rows) r.bold[1] = false;
  if (!keepEntry) rows[selected].bold[1] = true;
  qint64 e = n, w = 1;
  while (CanDouble(e, m) && w <= std::numeric_limits<qint64>::max() / 2) {
    e *= 2;
    w *= 2;
    for (Row& r : rows) {
      const qint64 s = r.Seq();
      if (s >= e && s - e <= w - 1) r.bold[1] = true;
    }
  }
  return InTransaction(QStringLiteral("RemoveAncestors"), [&](bool&) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (it->bold[1] && !DeleteEntry(it->tag)) return false;
    return true;
  });
}

Outcome RemovePrivates(Rows& rows, qint64 relativeId) {
  std::vector<quint64> keys;
  {
    Rows byNumber = rows;
    SortBySeq(byNumber, false);
    for (const Row& r : byNumber) keys.push_back(r.key);
  }
  Rows kept = rows;
  const Outcome o = InTransaction(QStringLiteral("RemovePrivates"), [&](bool&) {
    for (quint64 key : keys) {
      const int i = IndexOfKey(kept, key);
      if (i < 0 || kept[i].storedName.trimmed().compare(QLatin1String("Private"), Qt::CaseInsensitive) != 0) continue;
      const qint64 s = kept[i].Seq();
      const bool hasParent = std::any_of(
          kept.begin(), kept.end(), [s](const Row& r) { return s > 0 && (r.Seq() == 2 * s || r.Seq() == 2 * s + 1); });
      if (hasParent) continue;
      if (!DeleteEntry(kept[i].tag)) return false;
      kept.erase(kept.begin() + i);
    }
    return !kept.empty() || Unlock(relativeId);
  });
  if (o == Outcome::Done) rows = std::move(kept);
  return o;
}

Outcome DeleteAhnentafel(qint64 relativeId) {
  if (!Utilities::YesNo(Owner(), QStringLiteral("Remove Ahanetafel?"),
                        QStringLiteral("Do you want to remove this Relative's Ahnentafel from the database?")))
    return Outcome::Declined;
  return InTransaction(QStringLiteral("DeleteAhnentafel"), [&](bool&) {
    return Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {relativeId}) && Unlock(relativeId);
  });
}

Outcome SaveAhnentafel(Rows& rows, qint64 relativeId, bool replaceAll) {
  Rows saved = rows;
  const Outcome o = InTransaction(QStringLiteral("SaveAhnentafel"), [&](bool& reported) {
    if (replaceAll && !Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {relativeId}))
      return false;
    AhnentafelStore store(App().db.get(), relativeId, replaceAll);
    for (int i = int(saved.size()) - 1; i >= 0; --i) {
      Row& r = saved[i];
      if (r.cells[0].size() > 5) {
        saved.erase(saved.begin() + i);
        continue;
      }
      Ahnentafel a;
      a.Seq = r.Seq();
      a.Name = r.cells[1];
      a.Surname = r.cells[2];
      a.Born = Utilities::toInt(r.cells[3]);
      a.BirthPlace = r.cells[4];
      a.Died = Utilities::toInt(r.cells[5]);
      a.DeathPlace = r.cells[6];
      const qint64 id = store.Add(a);
      if (id < 0 && a.Seq >= 1) {
        reported = true;  // the record has shown the error
        return false;
      }
      r.tag = id;
      if (id >= 0) r.storedName = store.StoredName();
    }
    return true;
  });
  if (o == Outcome::Done) rows = std::move(saved);
  return o;
}

// --------------------------------------------------------------------- menu

std::vector<MenuItem> BuildMenu(int rowCount, bool rowSelected, int page, bool locked) {
  auto items = [](std::initializer_list<const char*> texts) {
    std::vector<MenuItem> v;
    for (const char* t : texts) v.push_back({QString::fromUtf8(t), {}});
    return v;
  };
  auto append = [](std::vector<MenuItem>& to, std::vector<MenuItem> more) {
    for (MenuItem& m : more) to.push_back(std::move(m));
  };
  MenuItem display{QStringLiteral("Display"), {}}, mark{QStringLiteral("Mark"), {}},
      import{QStringLiteral("Import"), items({"Gedcom", "One2Tree", "Pedigree Thief"})},
      add{QStringLiteral("Add Relatives"), {}}, update{QStringLiteral("Update"), {}},
      remove{QStringLiteral("Delete"), {}};
  std::vector<MenuItem> top;
  if (rowCount <= 1) append(add.items, items({"Add Relative"}));
  if (rowSelected) {
    append(add.items, items({"Add Father", "Add Mother"}));
    append(display.items, items({"Show Direct Line", "Show Ancestors"}));
    if (page == 3)
      append(display.items, items({"-", "Show Groups ICW Profile Groups", "-", "Show Ancestor Names ICW Profile"}));
    append(top, items({"Pedigree Chart", "-"}));
    if (page == 4)
      append(top, items({"Parental Confirmation", "Document Ancestor Research", "-",
                         "Link Parental Confirmation to Other Profiles",
                         "Link Document Ancestor Research to Other Profiles", "-"}));
    append(mark.items, items({"Bold", "not Bold", "Decendants Bold", "Decendants not Bold"}));
    append(update.items, items({"Update Group Names", "Update Maiden Names", "Update Associated Groups",
                                "Set Relative Lists to Ahnentafel Values", "-", "Update Location Format"}));
    if (page == 4) append(update.items, items({"-", "Update Surname List"}));
    append(update.items, items({"-"}));
    append(remove.items, items({"Remove Entry", "Remove Ancestors for Selected", "Remove Unconnected Privates", "-",
                                "Remove Ahnentafel"}));
  }
  update.items.push_back({locked ? QStringLiteral("Unlock Ahnentafel") : QStringLiteral("Lock Ahnentafel"), {}});
  if (rowCount == 0) {
    top.push_back(import);
    top.push_back(add);
    return top;
  }
  for (MenuItem* sub : {&display, &mark, &import, &add, &update, &remove})
    if (!sub->items.empty()) top.push_back(*sub);
  append(top, items({"-", "Compare Group Relatives", "-", "Copy Descendants to Clipboard",
                     "Export Displayed Data to .csv file"}));
  return top;
}

// ------------------------------------------------------------------ updates

Outcome UpdateMaidenNames(const std::shared_ptr<Profile>& profile, Rows& rows, qint64 relativeId) {
  Rows changed = rows;
  const Outcome o = InTransaction(QStringLiteral("UpdateMaidenNames"), [&](bool&) {
    for (size_t i = 0; i < changed.size(); ++i) {
      Row& her = changed[i];
      const qint64 n = her.Seq();
      if (n < 3 || n % 2 == 0 || n > std::numeric_limits<qint64>::max() / 2) continue;
      auto f = std::find_if(changed.begin() + qint64(i), changed.end(), [&](const Row& r) { return r.Seq() == 2 * n; });
      if (f == changed.end()) continue;
      const QString surname = f->cells[2];
      if (surname.compare(her.cells[2], Qt::CaseInsensitive) == 0) continue;
      const QString name = her.storedName + QLatin1Char(' ') + surname;
      if (!Execute(QStringLiteral("Update Ahnentafels set Name = ? where Id = ?"), {name, her.tag})) return false;
      her.storedName = name;
      her.cells[1] = Utilities::ToPrivatizedName(name);
    }
    if (!App().db) return false;
    GroupMethods::AssignGroupNames(profile, relativeId);
    return true;
  });
  if (o == Outcome::Done) rows = std::move(changed);
  return o;
}

Outcome UpdateLocationFormat(qint64 relativeId) {
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select Id, BirthPlace, MarriagePlace, DeathPlace from Ahnentafels where RelativeId = ?"),
      {relativeId});
  if (!rs) return ReadFailed(rs) ? Outcome::Failed : Outcome::Done;
  return InTransaction(QStringLiteral("UpdateLocationFormat"), [&](bool&) {
    Statement st = App().db->Prepare(
        QStringLiteral("Update Ahnentafels set BirthPlace = ?, MarriagePlace = ?, DeathPlace = ? where Id = ?"));
    if (!st.IsValid()) return false;
    for (int i = 0; i < rs->RowCount(); ++i) {
      st.Reset();
      st.BindAll({AhnentafelMethods::toStdLocation(rs->At(i, 1).StringValue(), true),
                  AhnentafelMethods::toStdLocation(rs->At(i, 2).StringValue(), true),
                  AhnentafelMethods::toStdLocation(rs->At(i, 3).StringValue(), true), rs->At(i, 0).IntegerValue()});
      if (!st.Execute()) return false;
    }
    return true;
  });
}

namespace {

// The surname and place lists of one relative's entries: each trimmed value
// once, sorted.
struct Lists {
  QStringList surnames, locations;
  void Add(const QString& surname, const QString& birth, const QString& death) {
    auto add = [](QStringList& list, const QString& value) {
      const QString v = value.trimmed();
      if (!v.isEmpty() && !list.contains(v)) list << v;
    };
    add(surnames, surname);
    add(locations, birth);
    add(locations, death);
  }
  void Sort() {
    surnames.sort();
    locations.sort();
  }
};

}  // namespace

void UpdateLists(qint64 relativeId) {
  RowSetPtr rel = RelativeMethods::ToRelative(relativeId);
  if (!rel) return;
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select Surname, BirthPlace, DeathPlace from Ahnentafels where RelativeId = ?"), {relativeId});
  if (!rs) return;
  Lists lists;
  for (int i = 0; i < rs->RowCount(); ++i)
    lists.Add(rs->At(i, 0).StringValue(), rs->At(i, 1).StringValue(), rs->At(i, 2).StringValue());
  lists.Sort();
  rel->EditRow();
  if (!lists.surnames.isEmpty()) rel->SetColumn(QStringLiteral("SurnameList"), lists.surnames.join(QLatin1Char(';')));
  if (!lists.locations.isEmpty())
    rel->SetColumn(QStringLiteral("FamilyLocations"), lists.locations.join(QLatin1Char(';')));
  if (!rel->SaveRow() && !FileMethods::SaidReadOnly(App().db->LastError()))
    Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + App().db->ErrorMessage());
}

bool UpdateLists(const std::vector<qint64>& relativeIds) {
  Database& db = *App().db;
  // The ids into a temporary table, the entries of all of them in one read,
  // and the new lists back in one update joined to that table.
  bool ok =
      db.Execute(QStringLiteral(
          "CREATE TEMP TABLE IF NOT EXISTS AhnentafelLists (Id INTEGER PRIMARY KEY, Surnames TEXT, Locations TEXT)")) &&
      db.Execute(QStringLiteral("DELETE FROM temp.AhnentafelLists")) &&
      BatchInsert::InsertRows(db, QStringLiteral("INSERT OR IGNORE INTO temp.AhnentafelLists (Id)"), 1,
                              relativeIds.size(), [&](size_t row, int) { return QVariant(relativeIds[row]); });
  QHash<qint64, Lists> byRelative;
  std::vector<qint64> order;
  if (ok) {
    Statement st =
        db.Prepare(QStringLiteral("SELECT RelativeId, Surname, BirthPlace, DeathPlace FROM Ahnentafels "
                                  "WHERE RelativeId IN (SELECT Id FROM temp.AhnentafelLists)"));
    ok = st.IsValid();
    while (ok && st.Next()) {
      const qint64 id = st.Int(0);
      auto it = byRelative.find(id);
      if (it == byRelative.end()) {
        it = byRelative.insert(id, {});
        order.push_back(id);
      }
      it->Add(st.Text(1), st.Text(2), st.Text(3));
    }
    ok = ok && !st.Failed();
  }
  // A relative without entries keeps its lists, and so does a list that
  // stays empty (NULL here).
  ok = ok && db.Execute(QStringLiteral("DELETE FROM temp.AhnentafelLists"));
  for (Lists& l : byRelative) l.Sort();
  ok = ok && BatchInsert::InsertRows(db, QStringLiteral("INSERT INTO temp.AhnentafelLists (Id, Surnames, Locations)"),
                                     3, order.size(), [&](size_t row, int column) {
                                       if (column == 0) return QVariant(order[row]);
                                       const QStringList& list = column == 1 ? byRelative[order[row]].surnames
                                                                             : byRelative[order[row]].locations;
                                       return list.isEmpty() ? QVariant() : QVariant(list.join(QLatin1Char(';')));
                                     });
  ok = ok && db.Execute(QStringLiteral(
                 "UPDATE Relatives SET "
                 "SurnameList = COALESCE((SELECT Surnames FROM temp.AhnentafelLists t WHERE t.Id = Relatives.Id), "
                 "SurnameList), "
                 "FamilyLocations = COALESCE((SELECT Locations FROM temp.AhnentafelLists t WHERE t.Id = Relatives.Id), "
                 "FamilyLocations) "
                 "WHERE Id IN (SELECT Id FROM temp.AhnentafelLists)"));
  if (!ok && !FileMethods::SaidReadOnly(db.LastError()))
    Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + db.ErrorMessage());
  return ok;
}

Outcome UpdateAssociatedGroups(const Rows& rows, int selected, const QStringList& maternalGroups,
                               const QStringList& paternalGroups) {
  if (selected < 2 || selected >= int(rows.size())) return Outcome::Declined;
  const QString m = rows[selected].cells[7];
  if (m.isEmpty()) return Outcome::Declined;
  if (!maternalGroups.contains(m, Qt::CaseInsensitive) && !paternalGroups.contains(m, Qt::CaseInsensitive)) {
    Utilities::ShowMsg(Owner(), m + QStringLiteral(" is not a Profile group"));
    return Outcome::Declined;
  }
  return InTransaction(QStringLiteral("UpdateAssociatedGroups"), [&](bool&) {
    for (qint64 n = Child(rows[selected].Seq()); n >= 1; n = Child(n)) {
      const QString text = QString::number(n);
      auto it = std::find_if(rows.rbegin(), rows.rend(), [&](const Row& r) { return r.cells[0] == text; });
      if (it != rows.rend()) {
        const QString a = it->cells[7];
        if (!a.isEmpty() && !a.contains(QLatin1String("Unknown"), Qt::CaseInsensitive) &&
            !a.contains(QLatin1String("Private"), Qt::CaseInsensitive)) {
          RowSetPtr found = App().db->Select(
              QStringLiteral("Select Id from AssociatedGroups where MRCAGroup = ? and AssociatedGroup = ?"), {m, a});
          if (!found) return false;
          if (found->IsEmpty() &&
              App().db->AddRow(
                  QStringLiteral("AssociatedGroups"),
                  DatabaseRow().Set(QStringLiteral("AssociatedGroup"), a).Set(QStringLiteral("MRCAGroup"), m)) < 0)
            return false;
        }
      }
      if (n == 1) break;
    }
    return true;
  });
}

QStringList toAncestorNames(const std::shared_ptr<Profile>& profile) {
  QStringList keys;
  if (!profile) return keys;
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT Name, BirthYear, DeathYear FROM Ahnentafels Where RelativeId = ?"), {profile->RelativeId});
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    keys << Utilities::RemoveDoubleSpaces(rs->At(i, 0).StringValue() + QLatin1Char('~') +
                                          QString::number(rs->At(i, 1).IntegerValue()) + QLatin1Char('~') +
                                          QString::number(rs->At(i, 2).IntegerValue()));
  }
  return keys;
}

// ---------------------------------------------------------------- documents

namespace {
// Profiles by their own relative, read once.
QHash<qint64, qint64> ProfilesByRelative() {
  QHash<qint64, qint64> map;
  RowSetPtr rs = App().GetData(QStringLiteral("Select Id, RelativeId from Profiles Order By Id"));
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    const qint64 rel = rs->At(i, 1).IntegerValue();
    if (!map.contains(rel)) map.insert(rel, rs->At(i, 0).IntegerValue());
  }
  return map;
}

// kind: true for reports (NarrativeKey), false for research documents.
int Link(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq, bool report) {
  RowSetPtr doc = report ? GetNarrative(profile, group) : GetDocumentation(profile, group, seq);
  if (!doc) {
    Utilities::ShowMsg(Owner(), report ? QStringLiteral("Add Confirmation Document first")
                                       : QStringLiteral("Add Documentation first"));
    return -1;
  }
  const qint64 k = doc->Column(QStringLiteral("Id")).IntegerValue();
  // Ungrouped ancestors share no name to link by, and a pointer with an
  // empty group would hand the document to every one of them.
  if (group.trimmed().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("0 profiles updated"));
    return 0;
  }
  RowSetPtr entries = App().GetData(QStringLiteral("Select RelativeId from Ahnentafels where GroupName = ?"), {group});
  if (!entries) return -1;
  const QHash<qint64, qint64> profiles = ProfilesByRelative();
  int count = 0;
  const QString keyColumn = report ? QStringLiteral("NarrativeKey") : QStringLiteral("WorkingKey");
  const Outcome o =
      InTransaction(report ? QStringLiteral("LinkConfirmation") : QStringLiteral("LinkDocumentation"), [&](bool&) {
        Database& db = *App().db;
        for (int i = 0; i < entries->RowCount(); ++i) {
          const qint64 p = profiles.value(entries->At(i, 0).IntegerValue(), -1);
          if (p < 0) continue;
          RowSetPtr own =
              report ? db.Select(QStringLiteral("Select Id from Narratives where ProfileId = ? and GroupName = ?"),
                                 {p, group})
                     : db.Select(QStringLiteral("Select Id from WorkingDocuments where ProfileId = ? and Seq = ?"),
                                 {p, seq});
          if (!own) return false;  // never write after a failed read
          if (!own->IsEmpty()) continue;
          RowSetPtr ptr = db.Select(
              QStringLiteral("Select Id from DocumentPointers where ProfileId = ? and GroupName = ? Order By Id"),
              {p, group});
          if (!ptr) return false;
          bool ok;
          if (!ptr->IsEmpty()) {
            ok = db.Execute(
                QStringLiteral("Update DocumentPointers set ") + keyColumn + QStringLiteral(" = ? where Id = ?"),
                {k, ptr->At(0, 0).IntegerValue()});
          } else {
            ok = db.AddRow(QStringLiteral("DocumentPointers"),
                           DatabaseRow()
                               .Set(QStringLiteral("ProfileId"), p)
                               .Set(QStringLiteral("GroupName"), group)
                               .Set(QStringLiteral("WorkingKey"), report ? qint64(-1) : k)
                               .Set(QStringLiteral("NarrativeKey"), report ? k : qint64(-1))) >= 0;
          }
          if (!ok) return false;
          ++count;
        }
        return true;
      });
  if (o != Outcome::Done) return -1;
  Utilities::ShowMsg(Owner(), QString::number(count) + QStringLiteral(" profiles updated"));
  return count;
}
}  // namespace

int LinkConfirmation(const std::shared_ptr<Profile>& profile, const QString& group) {
  return Link(profile, group, -1, true);
}
int LinkDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq) {
  return Link(profile, group, seq, false);
}

// ------------------------------------------------------------------ copying

QString CopyAhnentafelTree(const Rows& rows, int selected, const QString& relativeName) {
  const QString eol = QStringLiteral("\r\n");
  QString text =
      Utilities::ToInitialsLastName(Utilities::ToTitleCase(relativeName)) + QStringLiteral("'s Ancestors") + eol + eol;
  if (selected < 0 || selected >= int(rows.size())) return text;
  auto find = [&](qint64 n) -> const Row* {
    const QString t = QString::number(n);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (it->Seq() == n && it->cells[0].trimmed() == t) return &*it;
    return nullptr;
  };
  auto part = [](const Row& r) {
    return r.cells[1] + QStringLiteral(" (") + r.cells[3] + QLatin1Char('-') + r.cells[5] + QLatin1Char(')');
  };
  for (qint64 n = rows[selected].Seq(); n > 1; n = Child(n)) {
    const Row* r = find(n);
    if (!r) continue;
    text += part(*r);
    if (const Row* spouse = find(n % 2 == 0 ? n + 1 : n - 1)) text += QStringLiteral(" m. ") + part(*spouse);
    text += eol;
  }
  return text;
}

// ------------------------------------------------------------ confirmations

std::vector<ConfirmRow> ConfirmListRows(const std::shared_ptr<Profile>& profile, const Rows& rows) {
  std::vector<ConfirmRow> out;
  if (!profile) return out;
  DocumentIndex index;
  if (!index.Load(profile->Id)) return out;
  for (const Row& r : rows) {
    const qint64 id = index.NarrativeId(r.cells[7]);
    if (id >= 0) out.push_back({r.cells[7], id});
  }
  return out;
}

Outcome DeleteConfirmation(qint64 narrativeId, const QString& group) {
  RowSetPtr rs = App().GetData(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return Outcome::Declined;
  if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Document?"),
                        QStringLiteral("Delete the confirmation document of ") + group + QStringLiteral("?"),
                        QStringLiteral("Profiles that share this document will no longer find it.")))
    return Outcome::Declined;
  return InTransaction(QStringLiteral("Delete Confirmation"), [&](bool&) {
    return Execute(QStringLiteral("Delete from Narratives where Id = ?"), {narrativeId}) &&
           Execute(QStringLiteral("Update DocumentPointers set NarrativeKey = -1 where NarrativeKey = ?"),
                   {narrativeId});
  });
}

bool RenameConfirmation(qint64 narrativeId, const QString& group) {
  RowSetPtr rs = App().GetData(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return false;
  if (Execute(QStringLiteral("Update Narratives set GroupName = ? where Id = ?"), {group, narrativeId})) return true;
  FileMethods::myDatabaseException(QStringLiteral("ConfirmList"), App().db->LastError(), false);
  return false;
}

qint64 ConfirmationSeq(const std::shared_ptr<Profile>& profile, const QString& group) {
  if (!profile) return -1;
  RowSetPtr rs = App().GetData(QStringLiteral("Select Seq from Ahnentafels where RelativeId = ? and lower(GroupName) = "
                                              "lower(?) Order By Seq"),
                               {profile->RelativeId, group});
  return rs ? rs->At(0, 0).IntegerValue() : -1;
}

}  // namespace AhnentafelRows
