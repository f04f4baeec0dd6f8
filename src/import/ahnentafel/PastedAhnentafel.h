#pragma once
// Numbered ancestor lists pasted from the browser ("12. Anna Berg born:
// 1850 Kirkby died: 1901 Leeds") and One2Tree pedigree pages, turned into
// ahnentafel entries of one relative, rooted at any entry of it.

#include <QString>
#include <QStringList>
#include <vector>

namespace pasted {

struct Entry {
  qint64 pasted = 0;  // the number the line began with
  qint64 seq = 0;     // that number hung under the starting entry
  QString name;
  QString surname;
  qint64 birthYear = -1;
  QString birthPlace;
  qint64 deathYear = -1;
  QString deathPlace;
};

// The replacements made on the whole text before it is read.
QString Normalise(const QString& text);
// The number, in the relative's ahnentafel, of pasted number n when pasted
// 1 stands for startingSeq; -1 when it would not fit in 64 bits.
qint64 RecalcSeq(qint64 n, qint64 startingSeq);
// The accepted lines of normalised text (split at CR, LF or CRLF), in order.
std::vector<Entry> Parse(const QString& normalised, qint64 startingSeq);

// What the import needs of the ahnentafel panel that receives the entries.
class Host {
 public:
  virtual ~Host() = default;
  virtual void RemoveAncestors(bool keepEntry) = 0;
  virtual void RemoveAllRows() = 0;
  virtual void AddARow(qint64 seq, const QString& name, const QString& surname, qint64 birthYear,
                       const QString& birthPlace, qint64 deathYear, const QString& deathPlace, const QString& group,
                       qint64 id, bool bold) = 0;
  virtual void SaveAhnentafel(bool replaceAll) = 0;
};

// Clears the entries the paste supersedes and has the host store the new
// ones: below the selected entry, or the whole ahnentafel at the root.
void Store(Host& host, const std::vector<Entry>& entries, qint64 startingSeq);

// ---- One2Tree pages
struct One2TreeResult {
  enum Status { NoPerson, Converted, Failed };
  Status status = NoPerson;
  QStringList lines;
};
// The page's markup (the clipboard's HTML) as numbered lines, eight list
// items per person.
One2TreeResult One2Tree(const QString& html);

}  // namespace pasted
