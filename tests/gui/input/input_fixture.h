// What the input-view tests share: an open project of a given kind in a
// program folder of its own, messages recorded, and a navigator (or a
// single frame) built for it and made the project's view listener.
#pragma once

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>
#include <memory>

#include "gui_fixture.h"
#include "input/uFrameBase.h"
#include "input/uFrmProjectInfo.h"
#include "input/uYearGrid.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

namespace ravo::test {

using namespace ::ravo::gui;

/// A project of that kind and type, open and active.
struct TOpenProject {
  TAppFolder App;
  TRecordingSink Sink;
  TSysConfig Config{Common::GetConfigFile()};
  TProjects Projects{Config};
  TProject* Project = nullptr;

  explicit TOpenProject(TProjectSort sort = psSole, TProjectType type = ptWindPower) {
    Project = Projects.OpenProject(MakeProject(App.Project("input.ravo"), sort, type), nullptr);
    if (!Project) throw std::runtime_error("project not opened");
  }
  TParamManager& PM() const { return *Project->ParamManager(); }
  TParameter& Param(const char* name) const { return PM().Param(name); }
  Extended Value(const char* name) const { return PM().GetParamValueByName(name); }
  Extended Value(const char* name, int year) const { return PM().GetParamValueByName(name, year); }
  size_t UndoCount() const { return Project->UndoCmds().Count(); }
};

/// The parameter the last recorded command changed ("" when none).
inline std::string LastRecordedParam(TOpenProject& p) {
  auto c = std::dynamic_pointer_cast<TParamUpdate>(p.Project->UndoCmds().Peek());
  return c && c->FParam ? c->FParam->Name() : std::string();
}

/// The navigator of a project (only the frames named, or all), shown,
/// active, and following the changes the project announces.
struct TNavigator {
  TProject& Project;
  std::unique_ptr<gui::TFrmProjectInfo> Info;

  TNavigator(TOpenProject& p, const QStringList& only = {}) : Project(*p.Project) {
    Info = std::make_unique<gui::TFrmProjectInfo>(*p.Project, p.Config, only);
    p.Project->SetViewListener(Info.get());
    Info->resize(1100, 800);
    Info->show();
    QApplication::setActiveWindow(Info.get());
    QApplication::processEvents();
  }
  ~TNavigator() { Project.SetViewListener(nullptr); }
  template <class T>
  T* Frame(const char* className) const {
    return Info->FrameAs<T>(className);
  }
};

/// Focus into an edit, as a click would put it.
inline void FocusEdit(QLineEdit* e) {
  e->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
}

/// Selects the whole text of the edit and types `text` over it.
inline void TypeOver(QLineEdit* e, const QString& text) {
  FocusEdit(e);
  e->selectAll();
  if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
  else QTest::keyClicks(e, text);
}

/// A small frame with one per-year table of the parameters named and a
/// check box, to exercise the shared table and binding code.
class TFrameProbe : public TFrameBase {
public:
  TFrameProbe(const TFrameContext& c, std::vector<std::string> names, int years, TYearTableOptions options = {})
      : TFrameBase(c), FNames(std::move(names)), FYears(years), FOptions(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    Chk = new QCheckBox("按金额输入", this);
    layout->addWidget(Chk);
    grdYear = NewYearGrid(this);
    layout->addWidget(grdYear);
  }
  void Init() override {
    BindCheckBox(Chk, "材料费计算方式");
    LoadTable();
  }
  void LoadTable() override {
    std::vector<TParameter*> params;
    for (auto& n : FNames) params.push_back(&Param(n));
    LoadYearTable(grdYear, params, FYears, FOptions);
  }
  QCheckBox* Chk;
  TYearGrid* grdYear;

private:
  std::vector<std::string> FNames;
  int FYears;
  TYearTableOptions FOptions;
};

/// The probe frame in a window of its own, active.
struct TProbe {
  std::unique_ptr<TFrameProbe> Frame;
  TProbe(TOpenProject& p, std::vector<std::string> names, int years, TYearTableOptions o = {},
         TFrmProjectInfo* info = nullptr) {
    Frame = std::make_unique<TFrameProbe>(TFrameContext{p.Project, &p.Config, info}, std::move(names), years,
                                          std::move(o));
    Frame->Init();
    Frame->resize(900, 300);
    Frame->show();
    QApplication::setActiveWindow(Frame.get());
    QApplication::processEvents();
  }
  TYearGrid* Grid() const { return Frame->grdYear; }
};

/// Clicks a button as a user does (a check box on its indicator).
inline void Click(QAbstractButton* b) {
  if (auto* box = qobject_cast<QCheckBox*>(b)) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  else QTest::mouseClick(b, Qt::LeftButton);
  QApplication::processEvents();
}

/// Whether a year cell of the grid opens an editor when the user types.
inline bool CellTakesTyping(gui::TYearGrid* g, int column) {
  g->setFocus();
  g->setCurrentIndex(g->Model()->index(0, column));
  QTest::keyClicks(g, "7");
  QWidget* editor = QApplication::focusWidget();
  const bool opened = editor != g;
  if (opened) QTest::keyClick(editor, Qt::Key_Escape);
  return opened;
}

/// Types `text` into a grid cell as a user does (the first key opens the
/// editor over the old text, the editor then has the focus) and presses
/// Enter.  An empty text clears the cell.
inline void EditCell(gui::TYearGrid* g, int row, int column, const QString& text) {
  g->setFocus();
  g->setCurrentIndex(g->Model()->index(row, column));
  if (text.isEmpty()) {
    QTest::keyClick(g, Qt::Key_F2);
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Backspace);
    }
  } else {
    QTest::keyClicks(g, text.left(1));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

/// Sets a scalar directly (no command), as a prepared project file would hold it.
inline void Preset(TParamManager& pm, const char* name, Extended v) {
  TParameter& p = pm.Param(name);
  p.SetValue(v);
  p.SaveValue();
}

}  // namespace ravo::test
