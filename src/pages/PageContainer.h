#pragma once
// A page of the main window's page panel, or a panel hosted on one. The
// main window prepares the page on view through OnPageChange and tells the
// pages about a new current profile through OnProfileChange.

#include <QWidget>

class PageContainer : public QWidget {
  Q_OBJECT

 public:
  explicit PageContainer(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual void OnPageChange() {}
  virtual void OnProfileChange() {}
};
