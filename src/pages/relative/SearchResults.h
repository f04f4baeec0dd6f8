#pragma once
// The relative page's search results: the list of relatives a search, a
// right-click search or a comparison left on the page (its RelativeList),
// with the merge panel's candidates taken from the same rows.

#include <QSet>
#include <memory>
#include <utility>
#include <vector>

#include "core/Database.h"
#include "model/RelativePageData.h"
#include "ui/ListBox.h"
#include "ui/PartFill.h"

class QAction;
class QMenu;
class QString;
class RelativeContainer;
namespace SearchMethods {
class SearchIdParts;
}
namespace ui {
class CellGraphics;
}

class SearchResults {
 public:
  // A search result's status rides in a cell of the list past the shown
  // ones, so that painting reads no database and a row takes no table of its own.
  static constexpr int kStatusCell = 5;

  // Takes over the handlers of the page's RelativeList.
  explicit SearchResults(RelativeContainer& page);
  ~SearchResults();
  SearchResults(const SearchResults&) = delete;
  SearchResults& operator=(const SearchResults&) = delete;

  // The search's relatives, a part at a time with the event loop between
  // (the first part at once); sorted by name once all are listed.
  void LoadSearchResults();
  bool Filling() const;
  // Lists the rest now.
  void FinishFill();
  // Ends the fill under way; the rows it listed stay.
  void StopFill();
  void AddRelativeListRow(const RowSetPtr& rows, bool clean);
  void AddRelativeListRow(const RelativePageData::ResultRow& row, bool clean);
  // The same for many rows, a part at a time (the first at once), one
  // insertion into each list a part.
  void AddRelativeListRows(std::vector<RelativePageData::ResultRow> rows, bool clean);
  void ScrollRelatives();
  void UpdateRelativeList();
  // Right-click searches fill the search results through this.
  void SearchSelection(const QString& field, const QString& text);

  // ---- The list's handlers
  void RelativeList_Change();
  bool RelativeList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeList_ContextualMenuAction(QAction* item);

 private:
  // While the list itself empties or thins, the selection changes that
  // causes open no relative.
  struct Work {
    explicit Work(int& count) : count_(count) { ++count_; }
    ~Work() { --count_; }
    int& count_;
  };

  bool SearchPart(size_t relatives);
  // Every item of the list's menu, by its caption.
  bool MenuAction(const QString& text);
  // A merge candidate by the merge panel's own rule (neither the relative
  // shown nor a profile's own), so that its tab keeps the candidates listed.
  bool IsCandidate(qint64 id);
  // The candidate of a result row, named as the merge panel names it: by the
  // stored name, or, with its tab open, as the results show it.
  ui::ListBox::NewRow CandidateRow(const RelativePageData::ResultRow& r, const ui::ListBox::NewRow& listed) const;
  // Marks the relatives' duplicate names reviewed and takes their rows from
  // the list, once the connection and a commit beside the window are back.
  void MarkDuplicatesReviewed(const std::vector<qint64>& ids);
  void EndOfSearch();
  // A part could not be read: both lists emptied, the fill ended; false.
  bool FailSearch();

  RelativeContainer& page_;
  int working_ = 0;
  ui::PartFill parts_;
  std::unique_ptr<SearchMethods::SearchIdParts> search_;
  bool searchAll_ = false, widthsSet_ = false;
  qint64 searchProfile_ = -1;
  int listed_ = 0;
  // The results' sort when their fill began: another at its end was chosen meanwhile.
  std::pair<int, Qt::SortOrder> fillSort_{-1, Qt::AscendingOrder};
  // The profiles' own relatives, read once a fill.
  QSet<qint64> ownRelatives_;
  bool ownRead_ = false;
};
