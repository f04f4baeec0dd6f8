#pragma once
// The profiles' own relatives: profile id -> the profile's own relative id,
// read from Profiles in one statement. Every reader of that pairing takes
// it from here, with its two rules:
// - A profile without a relative (its RelativeId NULL) has none: it is left
//   out of both views, unless the caller names the number it has always
//   read that NULL as (`nullAs`: 0 for the summaries, the shared-match
//   conversion and the documents' links, which read the NULL as a number).
// - A failed read: Read() gives nothing and says nothing (the connection's
//   LastError() says why; its caller fails its own work). ReadOrEmpty()
//   reports it as every read of the project does ("App.GetData") and gives
//   an empty map. Without an open project both give what they give on a
//   failure, and neither reports it.

#include <QHash>
#include <QList>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace OwnRelatives {

class Map {
 public:
  static constexpr qint64 kNone = -1;

  // Each profile's own relative.
  QHash<qint64, qint64> ByProfile(qint64 nullAs = kNone) const;
  // Each own relative's profile, the lowest profile id where several share
  // one.
  QHash<qint64, qint64> ByRelative(qint64 nullAs = kNone) const;

 private:
  friend std::optional<Map> Read();
  // The profiles by id with their relatives, nullopt for NULL.
  QList<std::pair<qint64, std::optional<qint64>>> rows_;
};

std::optional<Map> Read();
Map ReadOrEmpty();

}  // namespace OwnRelatives
