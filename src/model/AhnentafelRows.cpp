/*
 * Builds the rows of one relative's ahnentafel, then styles, filters, marks and exports them by
 * arithmetic on the entry numbers. MakeContext gathers what a load shares, LoadRows reads the
 * stored entries and passes each through MakeRow, and Paint later reads the same context, whose
 * caches fill as groups and places come up. In the numbering entry 1 is the relative, the father
 * of n is 2n, the mother 2n + 1, and the child n / 2. The views mostly work by flagging rows, in
 * the Name bold flag or cell 10, and then erasing the unflagged ones, so those flags double as
 * scratch space. Views change only the rows in memory, except that the X filter may store the sex
 * of entry 1; MarkRow and SetBold also write to the database.
 */
#include "model/AhnentafelRows.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>

#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRowSupport.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"

namespace AhnentafelRows {

namespace {

// These exact texts serve both as flag cells in a row and as the value stored in isBold. XPath
// compares cell 10 with kTrue directly, so a flag has to be written through Flag or these
// constants.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString Flag(bool on) { return on ? kTrue : kFalse; }
bool IsTrue(const QString& text) { return Utilities::StringToBoolean(text); }

// Counts up from 1, so no row made here shares the default key 0 of a plain Row. The atomic
// counter keeps keys distinct even if rows are made on several threads.
quint64 NextKey() {
  static std::atomic<quint64> key{0};
  return ++key;
}

}  // namespace

QObject* Owner() { return App().Main().Window(); }

// The child of n.
qint64 Child(qint64 n) { return n / 2; }

// Doubling that stops before it passes the limit or overflows.
bool CanDouble(qint64 e, qint64 limit) { return e > 0 && e <= limit / 2; }

// Work of several statements in one transaction: rolled back and reported
// when the step says it failed. A step that reported its own error passes
// reported = true.
Outcome InTransaction(const QString& context, const std::function<bool(bool& reported)>& step) {
  // A database that won't open ends the call before the step runs, and this function adds no
  // message of its own for it.
  if (!OpenDb()) return Outcome::Failed;
  Transaction tx(*Db());
  bool reported = false;
  // A step that returns true is not enough for Done: when the commit fails, control falls through
  // to the same rollback and report as a failed step.
  if (step(reported)) {
    if (tx.Commit()) return Outcome::Done;
  }
  // The error is copied before the rollback, since that is a further operation on the same
  // database and could replace the last error.
  const DatabaseError error = Db()->LastError();
  tx.Rollback();
  if (!reported) FileMethods::myDatabaseException(context, error, false);
  return Outcome::Failed;
}

// Without a database this is simply false, so a step can return the result directly and have
// InTransaction roll back.
bool Execute(const QString& sql, const Params& params) { return Db() && Db()->Execute(sql, params); }

// A read that failed, as opposed to one that found nothing.
bool ReadFailed(const RowSetPtr& rs) { return !rs && Db() && Db()->LastFailed(); }

// Parsed from the cell text at each call rather than kept beside it, so the number follows a
// change to cell 0 at once. Loops that call it for many rows pay for that parsing.
qint64 Row::Seq() const { return Utilities::toInt(cells[0]); }

int IndexOfKey(const Rows& rows, quint64 key) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].key == key) return int(i);
  return -1;
}

qint64 MaxSeq(const Rows& rows) {
  // Starting at 0 means that rows with only negative numbers also give 0, which makes CanDouble
  // refuse the first step in the views that use this as their limit.
  qint64 m = 0;
  for (const Row& r : rows) m = std::max(m, r.Seq());
  return m;
}

// ------------------------------------------------------------------ loading

QString LoadContext::AssociatedGroup(const QString& group) {
  // An empty answer is cached too, so a group without associations is not asked about again while
  // this context lives. The key is the group as spelled, so two spellings differing in letter case
  // are looked up separately.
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
  // Surnames, regions and groups are lower-cased once here because MakeRow looks them up in sets
  // by lower-cased text. The maternal and paternal lists keep their spelling, as Paint compares
  // them without regard to case. The document index is read only for a profile's own relative, the
  // one case in which MakeRow consults it.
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
  // Leaving early when there are no regions or no place avoids computing a key that could not lead
  // to a match. Otherwise the key is worked out once per distinct place, which helps because
  // relatives often share places and MakeRow asks for both birth and death.
  if (regions.isEmpty() || place.isEmpty()) return false;
  auto it = regionKeys.constFind(place);
  if (it == regionKeys.constEnd()) it = regionKeys.insert(place, AhnentafelMethods::toRegionKey(place).toLower());
  return regions.contains(*it);
}

Row MakeRow(LoadContext& ctx, qint64 seq, const QString& name, const QString& storedName, const QString& surname,
            qint64 birthYear, const QString& birthPlace, qint64 deathYear, const QString& deathPlace,
            const QString& group, qint64 id, bool bold) {
  // The cells follow the fixed order that the other functions index by number, so a change to it
  // must be carried through all of them. Cell 10 starts empty, which XPath treats as not on the
  // path.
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
  // A stored bold entry has all nine flags set, so the shared-value checks below could add nothing
  // and are skipped.
  if (bold) {
    r.bold.fill(true);
    return r;
  }
  // Highlighting values shared with the profile is meant for other people's ahnentafels; a
  // profile's own relative gets the document flags above instead.
  if (ctx.profileRelative) return r;
  // "Unknown" is never highlighted as a shared surname, even when the profile's list contains it.
  r.bold[2] = r.cells[2].compare(QLatin1String("Unknown"), Qt::CaseInsensitive) != 0 &&
              ctx.surnames.contains(r.cells[2].toLower());
  r.bold[4] = ctx.InProfileRegions(r.cells[4]);
  r.bold[6] = ctx.InProfileRegions(r.cells[6]);
  r.bold[7] = ctx.groups.contains(r.cells[7].toLower());
  return r;
}

namespace {
// Null counts as not bold, and so does any text other than "True" in any letter case or "1".
bool StoredBold(const FieldValue& v) {
  if (v.IsNull()) return false;
  const QString t = v.StringValue().trimmed();
  return t.compare(kTrue, Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}
}  // namespace

Rows LoadRows(LoadContext& ctx) {
  Rows rows;
  RowSetPtr rs = GetData(
      QStringLiteral("Select Id, Seq, Name, StdSurname, BirthYear, BirthPlace, DeathYear, DeathPlace, GroupName, "
                     "isBold from Ahnentafels where RelativeId = ? Order By RelativeId, Seq, Id"),
      {ctx.relativeId});
  if (!rs) return rows;
  rows.reserve(rs->RowCount());
  for (int i = 0; i < rs->RowCount(); ++i) {
    // One stored name feeds two fields: the privatized form is shown in cell 1, while the raw form
    // stays in storedName for comparisons such as ShowAncestorNamesICW.
    const QString name = rs->At(i, 2).StringValue();
    rows.push_back(MakeRow(ctx, rs->At(i, 1).IntegerValue(), Utilities::ToPrivatizedName(name), name,
                           rs->At(i, 3).StringValue(), rs->At(i, 4).IntegerValue(), rs->At(i, 5).StringValue(),
                           rs->At(i, 6).IntegerValue(), rs->At(i, 7).StringValue(), rs->At(i, 8).StringValue(),
                           rs->At(i, 0).IntegerValue(), StoredBold(rs->At(i, 9))));
  }
  // The sort is stable, so entries with the same number keep the Id order the query gave them.
  SortBySeq(rows);
  return rows;
}

qint64 StoredEntryCount(qint64 relativeId) {
  // Failure is -1 so that a caller can tell it from 0, a relative without entries.
  if (!OpenDb()) return -1;
  RowSetPtr rs = Db()->Select(QStringLiteral("Select count(*) from Ahnentafels where RelativeId = ?"), {relativeId});
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("App.GetData"), Db()->LastError(), false);
    return -1;
  }
  return rs->IsEmpty() ? 0 : rs->At(0, 0).IntegerValue();
}

void SortBySeq(Rows& rows, bool ascending) {
  // Descending order swaps the comparison instead of negating it. Negating "less" would call equal
  // numbers ordered both ways, which breaks the strict ordering stable_sort requires.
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
  // Selection takes precedence over the striping, but the documented-entry case just below
  // replaces both, so such a "#" cell stays purple while its row is selected.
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
    // This runs after the side colours on purpose: a group with recorded MRCA groups turns gold
    // even if it is also in the paternal or maternal list, and the tip names those groups.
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
  // Halving walks down the line of descent until it reaches a parent of entry 1. For 13 it goes
  // 12, 6, 3 and gives "M"; for 11 it goes 10, 5, 2 and gives "P". The decrement does not alter
  // the result, as integer division drops the remainder anyway.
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
  // Any other side text leaves the rows as they are. Since only the opposite side is erased, entry
  // 1 and numbers below it, which have no side, remain in both views.
  if (!m && !p) return;
  const QString drop = m ? QStringLiteral("P") : QStringLiteral("M");
  std::erase_if(rows, [&](const Row& r) { return SideOf(r.Seq()) == drop; });
}

void MarkSeq(Rows& rows, qint64 seq, bool onPath) {
  const QString text = QString::number(seq);
  for (Row& r : rows) {
    // The comparison is on text, so the cell must hold the plain number: "6" matches 6, while "06"
    // does not. A number without a row is passed over silently.
    if (r.cells[0] == text) {
      r.cells[10] = Flag(onPath);
      return;
    }
  }
}

void XPath(Rows& rows, bool male) {
  // The walk uses a sorted list of indices, so each entry's own mark is settled before it is
  // passed to its parents, while the rows keep their displayed order. The indices stay valid
  // because nothing is erased until the walk is over.
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows[a].Seq() < rows[b].Seq(); });
  for (int i : order) {
    const qint64 e = rows[i].Seq();
    if (e == 1) {
      rows[i].cells[10] = kTrue;
      // A man has his X from his mother alone, a woman from both parents, so entry 2 is on the
      // path only when entry 1 is female.
      MarkSeq(rows, 2, !male);
      MarkSeq(rows, 3, true);
      continue;
    }
    // Numbers past this would overflow; they have no rows anyway.
    if (e <= 0 || e > std::numeric_limits<qint64>::max() / 2 - 1) continue;
    const bool m = IsTrue(rows[i].cells[10]);
    // Even numbers are fathers, who pass on only what came from their own mother. For a male entry
    // 1, entry 3 is marked, then 6 and 7; from 6 only 13 is marked and 12 is not. A gap breaks the
    // chain: without a row for 3, nothing marks 6 or 7.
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

// The row set must stand on the row of entry 1, because the answer is written back into that row.
// Any value other than M or F, including an empty one, leads to the question.
bool IsRelativeMale(RowSet& seqOne) {
  const QString sex = seqOne.Column(QStringLiteral("Sex")).StringValue().trimmed();
  if (sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) return true;
  if (sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0) return false;
  const bool male = Utilities::YesNo(Owner(), QStringLiteral("Male or Female"),
                                     QStringLiteral("Is the person listed at sequence #1 Male?"));
  seqOne.EditRow();
  seqOne.SetColumn(QStringLiteral("Sex"), male ? QStringLiteral("M") : QStringLiteral("F"));
  // The filter still follows the answer when it cannot be kept.
  if (!seqOne.SaveRow()) FileMethods::myDatabaseException(QStringLiteral("isRelativeMale"), Db()->LastError(), false);
  return male;
}

bool ShowXList(Rows& rows, qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = 1"), {relativeId});
  // Returning before XPath matters, as XPath would otherwise erase rows on the basis of a sex
  // nobody supplied.
  if (!rs) return false;
  XPath(rows, IsRelativeMale(*rs));
  return true;
}

void ShowAncestors(Rows& rows, qint64 s) {
  if (s < 1) return;
  const qint64 k = MaxSeq(rows);
  for (Row& r : rows) r.bold[1] = r.Seq() == s;
  // Here e is the first number of a generation and w its width. From s = 5 the passes cover 10 to
  // 11, 20 to 23 and 40 to 47, stopping once the next first number would exceed the largest in the
  // rows.
  qint64 e = s, w = 1;
  while (CanDouble(e, k) && w <= std::numeric_limits<qint64>::max() / 2) {
    e *= 2;
    w *= 2;
    for (Row& r : rows) {
      const qint64 n = r.Seq();
      // Comparing the distance n - e with w - 1 avoids computing e + w, which could overflow for
      // very large numbers.
      if (n >= e && n - e <= w - 1) r.bold[1] = true;
    }
  }
  std::erase_if(rows, [](const Row& r) { return !r.bold[1]; });
  // The Name flags only served as marks here, so they are cleared before display; highlighting
  // that was in that column beforehand is lost.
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
  // Goes down towards entry 1: from 13 it flags 13, 6 and 3, with entry 1 flagged along the way
  // because the loop ends before reaching it. The doubling loop below then flags the ancestors, 26
  // to 27, 52 to 55 and so on. Unlike ShowAncestors, no row is erased.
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
  RowSetPtr rs = GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"),
                         {Profile::RelativeIdOf(profile)});
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    const QString g = rs->At(i, 0).StringValue();
    // Empty group names stay out of the set, so a row without a group is dropped instead of
    // matching other blank ones.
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
    // A name that itself contains "~" splits into more than three parts and is skipped, as its
    // years could not be told apart from the name.
    if (parts.size() != 3) continue;
    triples.push_back({parts[0], Utilities::toInt(parts[1]), Utilities::toInt(parts[2])});
  }
  std::erase_if(rows, [&](Row& r) {
    // The comparison uses the stored name, because privacy mode may have altered the one in cell
    // 1. Only the first ancestor of that name supplies the years compared below.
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
  // The tag is the entry's Id, which is what ties the row to its stored record.
  AhnentafelMethods::SetAhnentafelField(rows[selected].tag, QStringLiteral("isBold"), Flag(bold));
}

void SetBold(Rows& rows, int selected, bool bold) {
  if (selected < 0 || selected >= int(rows.size())) return;
  const qint64 s = rows[selected].Seq();
  if (s < 1) return;
  for (Row& r : rows) r.bold[1] = false;
  rows[selected].bold[1] = bold;
  // For 13 the walk visits 13, 6 and 3. Entry 1 is held back while the child of b is above 1, so
  // it is written once, in the pass for 3, and not three times.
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
  // A relative can be added while the list has at most one row; the father and mother items depend
  // on a selected row instead.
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
  // The lock item is added regardless of selection, so the Update submenu is never empty and
  // appears whenever there are rows.
  update.items.push_back({locked ? QStringLiteral("Unlock Ahnentafel") : QStringLiteral("Lock Ahnentafel"), {}});
  // With no rows there is nothing to display, mark, update or delete, so only importing and adding
  // are offered.
  if (rowCount == 0) {
    top.push_back(import);
    top.push_back(add);
    return top;
  }
  // A submenu that gathered no items is left out. Without a selected row this removes Display,
  // Mark and Delete, and also Add Relatives once there is more than one row.
  for (MenuItem* sub : {&display, &mark, &import, &add, &update, &remove})
    if (!sub->items.empty()) top.push_back(*sub);
  append(top, items({"-", "Compare Group Relatives", "-", "Copy Descendants to Clipboard",
                     "Export Displayed Data to .csv file"}));
  return top;
}

// ------------------------------------------------------------------ copying

QString CopyAhnentafelTree(const Rows& rows, int selected, const QString& relativeName) {
  const QString eol = QStringLiteral("\r\n");
  QString text =
      Utilities::ToInitialsLastName(Utilities::ToTitleCase(relativeName)) + QStringLiteral("'s Ancestors") + eol + eol;
  if (selected < 0 || selected >= int(rows.size())) return text;
  auto find = [&](qint64 n) -> const Row* {
    const QString t = QString::number(n);
    // Searching from the back makes the last row win when a number occurs twice. The text check
    // also rejects a cell that merely begins with the number.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (it->Seq() == n && it->cells[0].trimmed() == t) return &*it;
    return nullptr;
  };
  auto part = [](const Row& r) {
    return r.cells[1] + QStringLiteral(" (") + r.cells[3] + QLatin1Char('-') + r.cells[5] + QLatin1Char(')');
  };
  // Writes one line per generation from the selected entry down, each with the spouse: an even
  // number pairs with n + 1, an odd one with n - 1. From 13 the lines are 13 with 12, 6 with 7,
  // and 3 with 2. Entry 1 gets no line, and a number without a row is skipped while the walk goes
  // on.
  for (qint64 n = rows[selected].Seq(); n > 1; n = Child(n)) {
    const Row* r = find(n);
    if (!r) continue;
    text += part(*r);
    if (const Row* spouse = find(n % 2 == 0 ? n + 1 : n - 1)) text += QStringLiteral(" m. ") + part(*spouse);
    text += eol;
  }
  return text;
}

}  // namespace AhnentafelRows
