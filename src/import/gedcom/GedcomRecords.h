#pragma once
// The records one GEDCOM load reads: a person, a family and an event. Each
// setter takes the whole line as read and cuts its value out of it.

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace StringFunctions {
enum eEventType : qint64 {
  EventBirth = 0,
  EventMarriage = 1,
  EventResidence = 2,
  EventDeath = 3,
  EventNone = 4,
  EventParents = 5,
  EventSpouse = 6,
};
}  // namespace StringFunctions

namespace gedcom {

// Text helpers of the GEDCOM lines: letter case ignored, first occurrence.
QString RemoveFirst(const QString& text, const QString& part);
// Whether the line begins with the tag, compared as ASCII without letter
// case; false when a character outside ASCII stands within it.
bool BeginsWithTag(const QString& line, const char* tag);
// Utilities::RemoveDoubleSpaces(RemoveFirst(line, tag)).trimmed().
QString NoDoubleSpacesAfterTag(const QString& line, const char* tag);
// The number at the start of a text (optional sign, digits), 0 when none.
qint64 LeadingNumber(const QString& text);

// The numbers of a file's person cross-references. "I12" and "P12" are 12;
// any other form gets a number of its own, far above every digit form, so
// that two such people never share one.
class XrefTable {
 public:
  qint64 Number(const QString& xref);
  void Clear() { others_.clear(); }

 private:
  QHash<QString, qint64> others_;
};

// The cross-reference of a line: the text between its first two "@" (to
// the end when the second is missing); empty when there is no "@".
QString XrefOf(const QString& line);

class Fact {
 public:
  explicit Fact(StringFunctions::eEventType kind = StringFunctions::EventNone) { Constructor(kind); }
  void Constructor(StringFunctions::eEventType kind);
  QString ToString() const;

  QString Fact_Date_Text;
  StringFunctions::eEventType Fact_Type = StringFunctions::EventNone;
  QString Place;
  qint64 SpouseId = -1;
};

class Family {
 public:
  Family() { Constructor(); }
  void Constructor();
  void SetChild(const QString& line, XrefTable& xrefs);
  void SetFamilyId(const QString& line);
  void SetHusband(const QString& line, XrefTable& xrefs);
  void SetWife(const QString& line, XrefTable& xrefs);

  QList<qint64> ChildIds;
  qint64 FamilyId = -1;
  qint64 FatherId = -1;
  Fact Marriage{StringFunctions::EventMarriage};
  qint64 MotherId = -1;
};

class Individual {
 public:
  Individual() { Constructor(); }
  void AddFact(const Fact& fact);
  void Constructor();
  void SetGedcomId(const QString& line, XrefTable& xrefs);
  void SetNameFields(const QString& line);
  void SetSexField(const QString& line);

  Fact Birth{StringFunctions::EventNone};
  Fact Death{StringFunctions::EventNone};
  QString EventSummary;
  qint64 FamilyId = -1;
  qint64 FatherId = -1;
  qint64 GedcomId = -1;
  qint64 Generation = -1;
  QString GivenName;
  qint64 Id = -1;
  std::vector<Fact> Marriage;
  qint64 MotherId = -1;
  qint64 ProfileId = -1;
  std::vector<Fact> Residences;
  QString Sex;
  qint64 SpouseId = -1;
  QString Surname;
};

using FamilyPtr = std::shared_ptr<Family>;
using Families = std::vector<FamilyPtr>;

// The record parser: fed the filtered lines in order, each with its line
// type, it gathers the file's people and families.
class RecordParser {
 public:
  explicit RecordParser(XrefTable& xrefs) : xrefs_(xrefs) {}
  void Line(const QString& line, int code);

  std::deque<Individual> persons;  // in file order; a deque keeps them in place
  Families families;

 private:
  enum class Mode { None, Person, Family };
  enum class Event { None, Birth, Death, Residence, Marriage };
  Fact* PersonFact();

  XrefTable& xrefs_;
  Mode mode_ = Mode::None;
  Event event_ = Event::None;
  int eventLevel_ = 0;
  Individual* person_ = nullptr;
  Family* family_ = nullptr;
};

}  // namespace gedcom
