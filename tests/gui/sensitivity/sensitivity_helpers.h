// What the sensitivity view tests share: an open project of the real
// template, a user's clicks and typing on grid cells, and reading the
// project file directly (so the views are checked against the file, not
// against the code that filled them).
#pragma once

#include <algorithm>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "sensitivity/uSensitive.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

namespace ravo::test {

/// A new project of the template, opened the way the main window opens one.
struct TOpenProject {
  TAppFolder App;
  TSysConfig Config;
  TProjects Projects{Config};
  TProject* P = nullptr;

  explicit TOpenProject(TProjectType type = ptWindPower) {
    P = Projects.OpenProject(MakeProject(App.Project("sens.ravo"), psSole, type), nullptr);
    if (!P) throw std::runtime_error("project not opened");
  }
  TDatabase& Db() const { return P->Connection(); }
  TSensitiveManager& Model() const { return *P->SensitiveManager(); }
};

/// Clicks the middle of a cell, as a user does.
inline void ClickCell(QTableView* view, int row, int column) {
  const QModelIndex index = view->model()->index(row, column);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

/// Chooses a cell, opens its editor with F2 and replaces the text by
/// `text`; then presses Enter unless `enter` is false (the editor is then
/// left open).  False when no editor opened (or, with Enter, none closed).
inline bool TypeInCell(QTableView* view, int row, int column, const QString& text, bool enter = true) {
  ClickCell(view, row, column);
  QTest::keyClick(view, Qt::Key_F2);
  const QModelIndex index = view->model()->index(row, column);
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
  if (!editor) return false;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, text);
  if (!enter) return true;
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits once the key has been handled, and a refusal is
  // told after that.
  for (int i = 0; i < 100 && view->indexWidget(index); ++i) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return !view->indexWidget(index);
}

inline QString Text(const QAbstractItemModel* m, int row, int column, int role = Qt::DisplayRole) {
  return m->data(m->index(row, column), role).toString();
}

inline bool Ticked(const QAbstractItemModel* m, int row, int column) {
  return m->data(m->index(row, column), Qt::CheckStateRole).toInt() == Qt::Checked;
}

/// Every row of a query, its cells joined by tabs.
inline std::vector<std::string> Rows(TDatabase& db, const std::string& sql) {
  std::vector<std::string> rows;
  TStatement st(db, sql);
  while (st.Step()) {
    std::string r;
    for (int c = 0; c < st.ColumnCount(); ++c) {
      if (c > 0) r += '\t';
      r += st.GetText(c);
    }
    rows.push_back(r);
  }
  return rows;
}

/// The ID of a factor's scheme at a position (0-based), from the file.
inline int SchemeID(TDatabase& db, int sensitiveId, int position) {
  TStatement st(db, "select ID from SensitiveValues where SensitiveID=? order by ID limit 1 offset ?");
  st.BindAll(sensitiveId, position);
  return st.Step() ? static_cast<int>(st.GetInt(0)) : -1;
}

/// A stored result as the result tables must show it: the value ÷ its
/// factor rounded to its digit, with every decimal of that digit; empty
/// when the file holds no such result.
inline QString StoredResult(TDatabase& db, int sensitiveId, int valueId, const std::string& name) {
  TStatement st(db,
                "select Value, Factor, Roundup from SensitiveTargetResult where SensitiveID=? and "
                "SensitiveValueID=? and Name=? order by ID");
  st.BindAll(sensitiveId, valueId, name);
  if (!st.Step()) return {};
  const double factor = st.GetDouble(1) == 0 ? 1 : st.GetDouble(1);
  const int digit = static_cast<int>(st.GetInt(2));
  return QString::fromStdString(FormatFixed(static_cast<Extended>(st.GetDouble(0)) / factor, std::max(0, -digit)));
}

inline double StoredValue(TDatabase& db, int sensitiveId, int valueId, const std::string& name) {
  TStatement st(db,
                "select Value from SensitiveTargetResult where SensitiveID=? and SensitiveValueID=? and Name=? "
                "order by ID");
  st.BindAll(sensitiveId, valueId, name);
  return st.Step() ? st.GetDouble(0) : std::nan("");
}

/// The indicator names and labels of the file, in order.
inline std::vector<std::pair<std::string, std::string>> Targets(TDatabase& db) {
  std::vector<std::pair<std::string, std::string>> r;
  TStatement st(db, "select Name, ShowName from SensitiveTarget order by ID");
  while (st.Step()) r.emplace_back(st.GetText(0), st.GetText(1));
  return r;
}

/// Every parameter's scalar and year values, to compare bit for bit.
inline std::vector<Extended> ParameterValues(TProject& p) {
  std::vector<Extended> r;
  for (const TParameter* param : p.ParamManager()->Params()) {
    r.push_back(param->Value());
    for (int i = 0; i < param->ValueCount(); ++i) r.push_back(param->GetParamValues(i));
  }
  return r;
}

}  // namespace ravo::test
