// What the risk and scenario view tests read back: a grid row or a core
// table row as texts, and a picture of a view when RAVO_SHOTS_DIR is set.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "risk/uRisk.h"

namespace ravo::test {

inline QStringList Row(const QAbstractItemModel& m, int row) {
  QStringList r;
  for (int c = 0; c < m.columnCount(); ++c) r << m.index(row, c).data().toString();
  return r;
}

inline QStringList Row(const TRiskTable& t, size_t row) {
  QStringList r;
  for (const std::string& s : t.Rows[row]) r << QString::fromStdString(s);
  return r;
}

inline void KeepShot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("RAVO_SHOTS_DIR"); dir && *dir)
    w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace ravo::test
