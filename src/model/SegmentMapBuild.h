#pragma once
// The rebuild of a profile's painted blocks from its confirmed links, in
// steps that can run in one call or a slice at a time: the links are read
// in the order of the index (no sort holds the first step), ordered in
// memory by position, joined into blocks, and compared with the digest of
// what the stored blocks were built from; only a changed map is written.
// Used by the map's rebuild and its check (model/SegmentMapCheck) alone.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Database.h"

class Profile;

class MapBuild {
 public:
  explicit MapBuild(std::shared_ptr<Profile> profile) : profile_(std::move(profile)) {}

  const std::shared_ptr<Profile>& Of() const { return profile_; }
  bool LinksRead() const { return linksRead_; }

  bool Prepare(Database& db);

  enum class Read { More, Done, Failed };
  // Reads up to n links; every link once Done.
  Read ReadLinks(size_t n);

  // Joins the links, in the order of their positions (none first), into
  // blocks, and takes the digest of what the blocks are built from.
  void Build();

  enum class Stored { Current, Stale, Failed };
  Stored Compare(Database& db) const;

  // The blocks, the links left without a group unconfirmed and the digest,
  // written in the caller's transaction.
  bool Write(Database& db) const;

  // The map page forgets its expanded side and group once the profile's
  // links have been read, whether the rebuild then succeeds or not; wrote:
  // what Write wrote was committed.
  void SayRebuilt(bool wrote) const;

  // The open read ends (its connection closes, or the check is dropped).
  void Drop() { q_ = Statement(); }

 private:
  struct Link {
    qint64 chr = 0;
    double start = 0, end = 0;
    bool chrNull = false, startNull = false, endNull = false;
    QString side, group, relative;
  };
  struct Block {
    QString side, group;
    qint64 chr;
    double start, end;
    QStringList ids;
  };
  qint64 BlockCount() const { return static_cast<qint64>(blocks_.size()); }

  std::shared_ptr<Profile> profile_;
  Statement q_;
  bool linksRead_ = false;
  std::vector<Link> links_;    // in the order read
  std::vector<Block> blocks_;  // in creation order
  std::vector<qint64> unconfirm_;
  QString digest_;
};
