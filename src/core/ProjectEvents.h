#pragma once
// What the lower layer tells the pages about the open project: one object,
// reached through App().Events(), whose signals the pages (or the shell,
// for what spans pages) connect to. A direct connection runs its slot at
// once, where the signal is emitted; nothing is connected without a window.

#include <QObject>
#include <QtGlobal>

class ProjectEvents : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 Q_SIGNALS:
  // ---- Relatives
  void RelativeDeleted(qint64 relativeId);
  // A relative's listed values changed for a profile (-1: the current one);
  // with resort the relative list sorts again by shared cM.
  void RelativeChanged(qint64 relativeId, bool resort, qint64 profileId);
  // Shared-cM totals were worked out again: the relative list redraws the
  // row of the relative open on the relative page.
  void SharedTotalsChanged();
  // Work changed the totals of many relatives: the relative list reads its
  // rows again.
  void RelativesChanged();
  // Every relative was deleted: the pages that show relatives and their
  // segments empty themselves.
  void RelativesCleared();

  // ---- Profiles, groups, segments
  // A profile was added, renamed or deleted: the profiles page's list.
  void ProfilesChanged();
  // Segment or family groups changed: the group pop-ups are filled afresh.
  void GroupsChanged();
  // The profile's segment map was built again, or its rebuild failed once
  // the links were read: the map page forgets the side and group it expands.
  // linksChanged: the rebuild also unconfirmed links (those left without a
  // group), so rows read before it show them confirmed.
  void SegmentMapRebuilt(bool linksChanged);
  // What a segment map is built from may have changed (a link's side, group
  // or confirmation, a segment, the current profile, the project): the map
  // (model/SegmentMapCheck) marks itself to be checked before it is read.
  void SegmentMapOutdated();

  // ---- The project
  // Another project is opened in place of the last: the pages empty what
  // they showed of it (first), and the selectors built from its
  // vocabularies (afterwards).
  void ProjectSwitching();
  void ProjectSwitched();
  // The project's settings, profiles and false positives are read; the
  // pages take up their stored choices.
  void ProjectOpened();
  // The match-page entries of the settings were read (MatchSelectors).
  void MatchSelectorsRead();
  // The settings are about to be saved: edits not yet saved are stored.
  void SavingSettings();
  // The lower layer asks for a page by its stored number (the opening page,
  // the first page after a switch); one out of range asks for the first.
  void PageAsked(int page);
};
