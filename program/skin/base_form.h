// The base of every window of the program: it speaks in the system's general font.
#pragma once

#include <QWidget>

class TYBCBaseForm : public QWidget {
 public:
  explicit TYBCBaseForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};
