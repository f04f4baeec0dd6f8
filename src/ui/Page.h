#pragma once
// The pages of the main window's page panel, in their order on it. The
// settings keep a page by this number (the opening page, the history).

#include <optional>

enum class Page {
  Help,
  Profiles,
  SegmentList,
  Relative,
  Ancestors,
  SegmentMap,
  Preferences,
  RelativeList,
  DataImport,
  MRCAAnalysis,
  Confirmation,
  Documentation,
  Surnames,
  GroupAnalysis,
  SurnameAnalysis,
  GroupCompare,
  ChromosomeAnalysis,
  CopyPaste,
};

inline constexpr int kPageCount = static_cast<int>(Page::CopyPaste) + 1;

constexpr int PageNumber(Page page) { return static_cast<int>(page); }

// The page of a stored number; none when no page has it.
constexpr std::optional<Page> PageOf(int number) {
  if (number < 0 || number >= kPageCount) return std::nullopt;
  return static_cast<Page>(number);
}
