// The main window: the open checks and their messages, tabs and the active
// project, closing and exiting, the project label, the enabling of the
// actions, undo and redo with their hints, save as, calculate and the
// command-line file.
#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextBrowser>
#include <QUrl>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "engine/ProjectCalc.h"
#include "gui_fixture.h"
#include "shell/uFrmCalcWarnings.h"
#include "input/uFormLeft.h"
#include "input/uFrmProjectInfo.h"
#include "shell/uMain.h"
#include "shell/uWelcome.h"
#include "store/uIniFile.h"
#include "store/uDatabase.h"
#include "store/uProjectInfo.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

// Qt Test cases for the main window, each run in a fresh TAppFolder with a TRecordingSink. The
// sink records messages instead of showing them and answers queries with a preset Answer. The
// folder and sink are created before TFrmMain in every test, so they are destroyed after it. The
// helpers work below the interface: Edit saves a parameter by name through the project's parameter
// manager, and StoredValue reads the saved value straight from the file's database. The tests then
// check tabs, the active project, action enabling, labels, hints and the settings file.
QString QS(const std::string& s) { return QString::fromStdString(s); }

int ParamId(TProject& p, const char* name) { return p.ParamManager()->Param(name).ID(); }

// Returns SaveParam's result so that callers can wrap the edit in QVERIFY.
bool Edit(TProject& p, const char* name, Extended v) {
  return p.ParamManager()->SaveParam(UpdateClass<TParamUpdate>, ParamId(p, name), v);
}

// This opens its own connection with the default key, so it sees what reached disk and not what is
// cached. It returns -1 when no row has that name.
Extended StoredValue(const std::string& file, const char* name) {
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select Value from Params where Name=?");
  st.Bind(1, name);
  return st.Step() ? st.GetDouble(0) : -1;
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void startsWithTheWelcomeTabOnly();
  void openChecks_data();
  void openChecks();
  void sixthProjectIsRefused();
  void tabsFollowTheActiveProject();
  void closingTheActiveProjectActivatesTheSelectedTab();
  void closeAsksFirst();
  void exitAsksAndClosesEveryProject();
  void projectLabel_data();
  void projectLabel();
  void undoRedoEnablingAndHints();
  void undoRedoShortcuts();
  void saveAs();
  void calculate();
  void calculationWarnings();
  void commandLineFile();
  void toolBarFollowsTheProjectState();
  void helpShowsTheGuideInItsOwnWindow();
  void samplesOnTheWelcomePage();
  void windowAndLeftFormAreRemembered();
};

void TestMainWindow::startsWithTheWelcomeTabOnly() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // The only tab is the welcome page, and the tab bar sits at the bottom.
  QCOMPARE(main.PageControl()->count(), 1);
  QCOMPARE(main.PageControl()->tabText(0), QString("  欢迎页"));
  QCOMPARE(main.PageControl()->tabPosition(), QTabWidget::South);
  QVERIFY(!main.Projects().ActiveProject());
  // With no project open, every project action is off and every application-level action is on.
  for (QAction* a : {main.ActSaveAs, main.ActProjectProtected, main.ActCloseProject, main.ActCalcAll, main.ActUndo,
                     main.ActRedo, main.ActSensitive, main.ActExportAll, main.ActExport})
    QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
  for (QAction* a : {main.ActNewProject, main.ActOpenProject, main.ActExit, main.ActSysOption, main.ActCalc,
                     main.ActHelp, main.ActAbout})
    QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
  QCOMPARE(main.ActHelp->text(), QString("帮助"));
  QCOMPARE(main.ActExit->text(), QString(" 退出"));
  QCOMPARE(main.ActNewProject->shortcut(), QKeySequence("Ctrl+N"));
  // The first start writes the settings file.
  QVERIFY(std::filesystem::exists(Common::GetConfigFile()));
  // The settings file has been written, yet nothing was shown to the user.
  QVERIFY(sink.Messages.empty());
}

void TestMainWindow::openChecks_data() {
  // Each row's path is resolved below the program folder through app.File.
  QTest::addColumn<QString>("file");  // below the program folder; "*" marks the open project's twin
  QTest::addColumn<QString>("message");
  QTest::newRow("not a project name") << "Projects/notes.txt" << "无效的项目文件！";
  // An upper-case extension fails the name check, while an upper-case name with a lower-case
  // extension passes it and then counts as already open.
  QTest::newRow("upper-case extension") << "Projects/WIND.RAVO" << "无效的项目文件！";
  QTest::newRow("missing") << "Projects/gone.ravo" << "该项目文件不存在或者可能被删除！";
  QTest::newRow("not a database") << "Projects/garbage.ravo" << "无效的项目文件！";
  // A directory with a project-like name is reported as missing, not as invalid.
  QTest::newRow("a folder") << "Projects/dir.ravo" << "该项目文件不存在或者可能被删除！";
  QTest::newRow("open in another case") << "Projects/WIND.ravo" << "该项目文件已经打开！";
  QTest::newRow("open, same path") << "Projects/Wind.ravo" << "该项目文件已经打开！";
}

void TestMainWindow::openChecks() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string wind = ravo::test::MakeProject(app.Project("Wind.ravo"));
  // A second file whose path differs only in letter case counts as the same.
  std::filesystem::copy_file(wind, app.Project("WIND.ravo"));
  std::filesystem::copy_file(wind, app.Project("WIND.RAVO"));
  std::ofstream(app.Project("notes.txt")) << "x";
  std::ofstream(app.Project("garbage.ravo")) << "this is not a database";
  std::filesystem::create_directory(app.Project("dir.ravo"));

  TFrmMain main;
  QVERIFY(main.OpenProject(QS(wind)));
  QVERIFY(sink.Messages.empty());
  // Every row yields exactly one info message and opens nothing. The welcome page plus the one
  // project still make two tabs, and the first project stays active.
  QVERIFY(!main.OpenProject(QS(app.File(file.toStdString()))));
  QCOMPARE(sink.Texts(), std::vector<std::string>{message.toStdString()});
  QCOMPARE(sink.Messages[0].Type, mtInfo);
  QCOMPARE(main.Projects().Count(), 1);
  QCOMPARE(main.PageControl()->count(), 2);
  QCOMPARE(main.Projects().ActiveProject(), main.Projects().FindProject(wind));
}

void TestMainWindow::sixthProjectIsRefused() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  const QStringList names{"p1.ravo", "p2.ravo", "p3.ravo", "p4.ravo", "p5.ravo", "p6.ravo"};
  for (const QString& n : names) ravo::test::MakeProject(app.Project(n.toStdString()));
  for (int i = 0; i < 5; ++i) QVERIFY(main.OpenProject(QS(app.Project(names[i].toStdString()))));
  QVERIFY(sink.Messages.empty());
  // The three messages come in this order even with five projects open. The missing and invalid
  // files therefore get their own messages, which shows that the existence and validity checks
  // come before the five-project limit.
  QVERIFY(!main.OpenProject(QS(app.Project("p6.ravo"))));
  QVERIFY(!main.OpenProject(QS(app.Project("missing.ravo"))));
  std::ofstream(app.Project("bad.ravo")) << "x";
  QVERIFY(!main.OpenProject(QS(app.Project("bad.ravo"))));
  QCOMPARE(sink.Texts(), (std::vector<std::string>{"程序不能同时打开超过5个项目文件！", "该项目文件不存在或者可能被删除！",
                                                  "无效的项目文件！"}));
  // Six tabs are the welcome page plus five projects.
  QCOMPARE(main.PageControl()->count(), 6);
  // Closing one makes room again.
  main.CloseProject(main.Projects().Items(0));
  QVERIFY(main.OpenProject(QS(app.Project("p6.ravo"))));
}

void TestMainWindow::tabsFollowTheActiveProject() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string a = ravo::test::MakeProject(app.Project("风场A.ravo"));
  const std::string b = ravo::test::MakeProject(app.Project("光伏B.ravo"), psJoint, ptPv);
  TFrmMain main;
  QVERIFY(main.OpenProject(QS(a)));
  QVERIFY(main.OpenProject(QS(b)));
  QTabWidget* tabs = main.PageControl();
  // Tab text is the file name without its extension, followed by a space.
  QCOMPARE(tabs->tabText(1), QString("风场A "));
  QCOMPARE(tabs->tabText(2), QString("光伏B "));
  // The project opened last becomes the current tab and the active project.
  QCOMPARE(tabs->currentIndex(), 2);
  TProject* pa = main.Projects().FindProject(a);
  TProject* pb = main.Projects().FindProject(b);
  QCOMPARE(main.Projects().ActiveProject(), pb);

  tabs->setCurrentIndex(1);
  QCOMPARE(main.Projects().ActiveProject(), pa);
  QCOMPARE(main.lblProjectinfo()->text(), QString("风力发电 独资项目"));
  QVERIFY(main.ActCloseProject->isEnabled());

  // Selecting the welcome tab clears the active project, hides the label and disables the project
  // actions.
  tabs->setCurrentIndex(0);
  QVERIFY(!main.Projects().ActiveProject());
  QVERIFY(main.lblProjectinfo()->isHidden());
  for (QAction* act : {main.ActSaveAs, main.ActProjectProtected, main.ActCloseProject, main.ActCalcAll})
    QVERIFY2(!act->isEnabled(), qPrintable(act->objectName()));
  // Without an active project the close action does nothing.
  main.CloseActiveProject();
  QCOMPARE(main.Projects().Count(), 2);
  QVERIFY(sink.Messages.empty());

  tabs->setCurrentIndex(2);
  QCOMPARE(main.Projects().ActiveProject(), pb);
  QCOMPARE(main.lblProjectinfo()->text(), QString("光伏发电 合资项目"));
}

void TestMainWindow::closingTheActiveProjectActivatesTheSelectedTab() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  for (const char* n : {"a.ravo", "b.ravo", "c.ravo"}) QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project(n)))));
  QTabWidget* tabs = main.PageControl();
  // Tabs 1 to 3 hold a, b and c in the order they were opened, so index 2 is b.
  tabs->setCurrentIndex(2);  // b
  main.CloseActiveProject();
  // Closing asks one query. The sink's default answer lets the close go ahead.
  QCOMPARE(sink.Texts(), std::vector<std::string>{"确定关闭当前项目吗？"});
  QCOMPARE(sink.Messages[0].Type, mtQuery);
  QCOMPARE(main.Projects().Count(), 2);
  // Whichever tab becomes current after the close, its project is the active one.
  auto* page = qobject_cast<TProjectPage*>(tabs->currentWidget());
  QVERIFY(page);
  QCOMPARE(main.Projects().ActiveProject(), page->Project());
  QVERIFY(!main.Projects().FindProject(app.Project("b.ravo")));
  // Closing the rest leaves the welcome page with no active project.
  main.CloseActiveProject();
  main.CloseActiveProject();
  QCOMPARE(main.Projects().Count(), 0);
  QCOMPARE(tabs->count(), 1);
  QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(main.Welcome()));
  QVERIFY(!main.Projects().ActiveProject());
  QVERIFY(main.lblProjectinfo()->isHidden());
}

void TestMainWindow::closeAsksFirst() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project("a.ravo")))));
  // A "no" answer stops both the direct call and the action.
  sink.Answer = mrNo;
  main.CloseActiveProject();
  QCOMPARE(main.Projects().Count(), 1);
  main.ActCloseProject->trigger();
  QCOMPARE(main.Projects().Count(), 1);
  sink.Answer = mrYes;
  main.ActCloseProject->trigger();
  QCOMPARE(main.Projects().Count(), 0);
}

void TestMainWindow::exitAsksAndClosesEveryProject() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  main.show();
  const std::string a = ravo::test::MakeProject(app.Project("a.ravo"));
  const std::string b = ravo::test::MakeProject(app.Project("b.ravo"));
  QVERIFY(main.OpenProject(QS(a)));
  QVERIFY(main.OpenProject(QS(b)));
  sink.Answer = mrNo;
  // close returns false when the exit query is refused, and both projects stay open.
  QVERIFY(!main.close());
  QCOMPARE(sink.Texts(), std::vector<std::string>{"确定退出程序吗？"});
  QCOMPARE(main.Projects().Count(), 2);
  sink.Answer = mrYes;
  QVERIFY(main.close());
  QCOMPARE(main.Projects().Count(), 0);
  // Closed from the last tab to the first: the first tab is the newest entry.
  TIniFile ini(Common::GetConfigFile());
  QCOMPARE(ini.ReadString("RecentFile", "0", ""), a);
  QCOMPARE(ini.ReadString("RecentFile", "1", ""), b);
}

void TestMainWindow::projectLabel_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("label");
  QTest::newRow("wind sole") << int(psSole) << int(ptWindPower) << "风力发电 独资项目";
  QTest::newRow("wind joint") << int(psJoint) << int(ptWindPower) << "风力发电 合资项目";
  QTest::newRow("pv sole") << int(psSole) << int(ptPv) << "光伏发电 独资项目";
  QTest::newRow("pv joint") << int(psJoint) << int(ptPv) << "光伏发电 合资项目";
  // An acquisition shows only the type followed by a space, with no sort text.
  QTest::newRow("wind acquisition") << int(psPurchase) << int(ptWindPower) << "风力发电 ";
}

void TestMainWindow::projectLabel() {
  QFETCH(int, sort);
  QFETCH(int, type);
  QFETCH(QString, label);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.lblProjectinfo()->isHidden());
  // The sort and type travel through the data table as int and are cast back here.
  QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project("k.ravo"), TProjectSort(sort), TProjectType(type)))));
  QCOMPARE(main.lblProjectinfo()->text(), label);
  QVERIFY(!main.lblProjectinfo()->isHidden());
}

void TestMainWindow::undoRedoEnablingAndHints() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  const std::string file = ravo::test::MakeProject(app.Project("u.ravo"));
  QVERIFY(main.OpenProject(QS(file)));
  TProject& p = *main.Projects().ActiveProject();
  const Extended before = p.GetValueByName("年有效利用小时数");
  QVERIFY(Edit(p, "年有效利用小时数", before + 100));
  // The edit goes straight to the parameter manager and not through the window, so the test
  // refreshes the actions itself.
  main.UpdateActions();
  QVERIFY(main.ActUndo->isEnabled());
  QVERIFY(!main.ActRedo->isEnabled());
  const QString undoHint = QS(p.UndoHint());
  QVERIFY(undoHint.startsWith("撤销："));

  main.ActUndo->trigger();
  QCOMPARE(p.GetValueByName("年有效利用小时数"), before);
  // The undo reaches the file on disk as well as the value in memory.
  QCOMPARE(StoredValue(file, "年有效利用小时数"), double(before));
  // When nothing is left to undo, the hint is a single space. Other hints are the project's hint
  // with a leading space.
  QCOMPARE(main.lbHint()->text(), QString(" "));  // nothing left to undo
  QVERIFY(!main.ActUndo->isEnabled());
  QVERIFY(main.ActRedo->isEnabled());

  main.ActRedo->trigger();
  QCOMPARE(p.GetValueByName("年有效利用小时数"), before + 100);
  QCOMPARE(main.lbHint()->text(), QString(" "));  // nothing left to redo
  QVERIFY(main.ActUndo->isEnabled());
  QVERIFY(!main.ActRedo->isEnabled());

  // Two edits: after one undo the hint names the edit that is next in line.
  QVERIFY(Edit(p, "年有效利用小时数", before + 200));
  main.UpdateActions();
  // Two edits are now stacked: +100, which was redone, and +200. Undoing the +200 edit leaves +100
  // next in line, and its hint equals the one captured after the first edit.
  QVERIFY(main.Undo());
  QCOMPARE(main.lbHint()->text(), " " + undoHint);
  QVERIFY(main.Redo());
  QCOMPARE(main.lbHint()->text(), " " + QS(p.RedoHint()));

  // A report on screen disables both.
  QVERIFY(main.Undo());
  // While a report is on screen, both actions are disabled and Undo returns false. Once the view
  // is back on the base information, both stacks are still filled.
  p.SetCurModule(miReport);
  main.UpdateActions();
  QVERIFY(!main.ActUndo->isEnabled());
  QVERIFY(!main.ActRedo->isEnabled());
  QVERIFY(!main.Undo());
  p.SetCurModule(miBaseInfo);
  main.UpdateActions();
  QVERIFY(main.ActUndo->isEnabled() && main.ActRedo->isEnabled());

  // Another tab has its own stacks.
  QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project("v.ravo")))));
  QVERIFY(!main.ActUndo->isEnabled());
  QVERIFY(!main.ActRedo->isEnabled());
  main.PageControl()->setCurrentIndex(1);
  QVERIFY(main.ActUndo->isEnabled());
  QVERIFY(sink.Messages.empty());
}

void TestMainWindow::undoRedoShortcuts() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  main.show();
  // The window must be active for the key shortcuts to reach it.
  QApplication::setActiveWindow(&main);
  QVERIFY(QTest::qWaitForWindowActive(&main));
  QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project("s.ravo")))));
  TProject& p = *main.Projects().ActiveProject();
  const Extended before = p.GetValueByName("年有效利用小时数");
  QVERIFY(Edit(p, "年有效利用小时数", before + 1));
  main.UpdateActions();
  QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(p.GetValueByName("年有效利用小时数"), before);
  QTest::keyClick(&main, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(p.GetValueByName("年有效利用小时数"), before + 1);

  // In a number box: Ctrl+A selects its text; once a value is committed
  // (Enter keeps the cursor there) Ctrl+Z undoes the project's last change,
  // while text still being typed is undone in the box itself.
  main.Action("ActShowMaterial")->trigger();
  auto* box = main.ActivePage()->Info()->findChild<QLineEdit*>("EdtMaterial");
  QVERIFY(box && box->isVisible());
  const Extended rate = p.GetValueByName("材料费率");
  box->setFocus(Qt::MouseFocusReason);
  // Select-all followed by typing replaces the box's text, so "25" is the whole value.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(box->selectedText(), box->text());
  QTest::keyClicks(box, "25");
  // Return commits the value to the project and keeps the focus in the box.
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(p.GetValueByName("材料费率"), 25.0);
  QVERIFY(box->hasFocus());
  // Once the value is committed, Ctrl+Z in the box undoes the project change and the box shows the
  // old rate again.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(p.GetValueByName("材料费率"), rate);
  QCOMPARE(box->text().toDouble(), double(rate));
  QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(p.GetValueByName("材料费率"), 25.0);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, "9");
  // The "9" was never committed, so Ctrl+Z only restores the box text, and the project keeps 25.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(box->text(), QString("25"));
  QCOMPARE(p.GetValueByName("材料费率"), 25.0);
  QVERIFY(sink.Messages.empty());
}

void TestMainWindow::saveAs() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  const std::string a = ravo::test::MakeProject(app.Project("a.ravo"));
  const std::string b = ravo::test::MakeProject(app.Project("b.ravo"));
  QVERIFY(main.OpenProject(QS(b)));
  QVERIFY(main.OpenProject(QS(a)));
  TProject& p = *main.Projects().ActiveProject();
  QVERIFY(Edit(p, "年有效利用小时数", 1777));

  // A copy of the open file, with the edit, valid and not opened.
  const std::string copy = app.File("copy.ravo");
  // A file already at the target is replaced by the copy.
  std::ofstream(copy) << "an old file of that name";
  QVERIFY(main.SaveAs(QS(copy)));
  // Said, with where it went.
  QCOMPARE(sink.Texts(), std::vector<std::string>{"项目已另存到" + copy + "！"});
  std::string pwd;
  QVERIFY(main.Projects().ProjectIsValid(copy, pwd));
  QCOMPARE(StoredValue(copy, "年有效利用小时数"), 1777.0);
  // The copy is not opened, and the active project keeps its own file name.
  QCOMPARE(main.Projects().Count(), 2);
  QCOMPARE(p.FileName(), a);

  // Refused onto the file of another open project and onto its own file.
  const Extended bHours = StoredValue(b, "年有效利用小时数");
  // b is open in another tab and a is the active project's own file. Both are refused with the
  // same message, and b's stored value is unchanged.
  for (const std::string& target : {b, a}) {
    sink.Messages.clear();
    QVERIFY(!main.SaveAs(QS(target)));
    QCOMPARE(sink.Texts(), std::vector<std::string>{"文件已经被占用，不能覆盖！"});
  }
  QCOMPARE(StoredValue(b, "年有效利用小时数"), double(bHours));

  // Also refused while another program holds the file.
  const std::string locked = app.File("locked.ravo");
  std::filesystem::copy_file(a, locked);
  // The lock is held until the end of the test, so the save is attempted while it is taken.
  TFileLock lock;
  QVERIFY(lock.Acquire(locked));
  sink.Messages.clear();
  QVERIFY(!main.SaveAs(QS(locked)));
  QCOMPARE(sink.Last(), std::string("文件已经被占用，不能覆盖！"));
}

void TestMainWindow::calculate() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  QVERIFY(!main.CalcAll());  // no project: nothing happens
  const std::string file = ravo::test::MakeProject(app.Project("c.ravo"));
  QVERIFY(main.OpenProject(QS(file)));
  TProject& p = *main.Projects().ActiveProject();
  QVERIFY(Edit(p, "年有效利用小时数", 2100));
  // An edit marks the project as needing calculation, and the run clears that flag.
  QVERIFY(p.NeedCal());
  main.ActCalcAll->trigger();
  QVERIFY2(sink.Messages.empty(), sink.Last().c_str());
  QVERIFY(!p.NeedCal());
  QCOMPARE(main.lbHint()->text(), QString(" 计算完成"));
  // No wait cursor is left behind after the run.
  QVERIFY(!QApplication::overrideCursor());
}

// The warnings of a run appear in a window that does not block, come back
// when the project opens again, and go away with a run that has none.
void TestMainWindow::calculationWarnings() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  const std::string file = ravo::test::MakeProject(app.Project("w.ravo"));
  QVERIFY(main.OpenProject(QS(file)));
  QVERIFY(main.CalcWarnings()->isHidden());  // a default project has none stored
  TProject* p = main.Projects().ActiveProject();
  // 4600 lies above the 4500-hour bound named in the expected warning line.
  QVERIFY(Edit(*p, "年有效利用小时数", 4600));
  main.ActCalcAll->trigger();
  QVERIFY2(sink.Messages.empty(), sink.Last().c_str());  // no message box
  TFrmCalcWarnings* window = main.CalcWarnings();
  QVERIFY(window->isVisible());
  // The warnings window does not block, so the user can keep working beside it.
  QVERIFY(!window->isModal());
  QCOMPARE(window->windowModality(), Qt::NonModal);
  const QString line = "年有效利用小时数为4600小时，超出风电场通常范围（不超过4500小时），请核对";
  QVERIFY(!window->List()->findItems(line, Qt::MatchExactly).isEmpty());

  window->hide();
  // The warnings are stored with the project, so the window comes back when the project is
  // reopened.
  main.CloseProject(p);
  QVERIFY(main.OpenProject(QS(file)));
  QVERIFY(window->isVisible());
  QVERIFY(!window->List()->findItems(line, Qt::MatchExactly).isEmpty());

  p = main.Projects().ActiveProject();
  // 2000 hours raises no warning, and a run without warnings hides the window and empties its
  // list.
  QVERIFY(Edit(*p, "年有效利用小时数", 2000));
  main.ActCalcAll->trigger();
  QVERIFY(window->isHidden());
  QCOMPARE(window->List()->count(), 0);
  QVERIFY(p->CalcWarnings().empty());
}

void TestMainWindow::commandLineFile() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // A missing command-line file is ignored silently, with no message.
  main.OpenCommandLineFile(QS(app.Project("missing.ravo")));
  QCOMPARE(main.Projects().Count(), 0);
  QVERIFY(sink.Messages.empty());
  const std::string a = ravo::test::MakeProject(app.Project("a.ravo"));
  const std::string b = ravo::test::MakeProject(app.Project("b.ravo"));
  main.OpenCommandLineFile(QS(a));
  QCOMPARE(main.Projects().Count(), 1);
  // A command-line file is opened only when no project is open yet.
  main.OpenCommandLineFile(QS(b));  // only when nothing is open yet
  QCOMPARE(main.Projects().Count(), 1);
}

void TestMainWindow::toolBarFollowsTheProjectState() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  const std::string a = ravo::test::MakeProject(app.Project("a.ravo"));
  // Nothing recent yet: the submenu is disabled.
  QVERIFY(!main.RecentMenu()->menuAction()->isEnabled());
  QVERIFY(main.OpenProject(QS(a)));
  // The input view is in front: 敏感性分析 and 导出全部 work, 导出 has nothing to write.
  QVERIFY(main.ActSensitive->isEnabled());
  QVERIFY(main.ActExportAll->isEnabled());
  // Export is on only for the cost and sensitivity views tried here. The base information view has
  // nothing to export.
  QVERIFY(!main.ActExport->isEnabled());
  main.Action("ActCost")->trigger();
  QVERIFY(main.ActExport->isEnabled());
  main.Action("ActSensitiveSingle")->trigger();
  QVERIFY(main.ActExport->isEnabled());
  main.Action("ActBaseInfo1")->trigger();
  QVERIFY(!main.ActExport->isEnabled());
  // Closed: the file enters "最近打开" at once, and the project actions go.
  main.CloseProject(main.Projects().ActiveProject());
  QVERIFY(main.RecentMenu()->menuAction()->isEnabled());
  QVERIFY(main.RecentMenu()->isEnabled());
  QCOMPARE(main.RecentMenu()->actions().size(), 1);
  for (QAction* act : {main.ActSensitive, main.ActExportAll, main.ActExport})
    QVERIFY2(!act->isEnabled(), qPrintable(act->objectName()));
  QVERIFY(sink.Messages.empty());
}

void TestMainWindow::helpShowsTheGuideInItsOwnWindow() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // Without the guide: said so, no window.
  main.ActHelp->trigger();
  // The message names the expected path, and no browser window is created.
  QCOMPARE(sink.Texts(), std::vector<std::string>{"帮助文件" + TFrmMain::HelpFile() + "不存在！"});
  QVERIFY(!main.HelpBrowser());
  std::filesystem::create_directories(app.Path() + "help");
  std::ofstream(TFrmMain::HelpFile()) << "<html><body><h1>使用说明</h1><p id=\"undo\">撤销与重做</p></body></html>";
  sink.Messages.clear();
  main.ActHelp->trigger();
  QVERIFY(sink.Messages.empty());
  QVERIFY(main.HelpBrowser());
  QVERIFY(main.HelpBrowser()->window()->isVisible());
  QVERIFY(main.HelpBrowser()->toPlainText().contains("撤销与重做"));
  QCOMPARE(main.HelpBrowser()->source(), QUrl::fromLocalFile(QS(TFrmMain::HelpFile())));
  main.HelpBrowser()->window()->close();
}

void TestMainWindow::samplesOnTheWelcomePage() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  // Only files whose names begin with the sample prefix are listed, so the third file is left out.
  const std::string wind = ravo::test::MakeProject(app.Project("示例风电项目.ravo"));
  ravo::test::MakeProject(app.Project("示例光伏项目.ravo"), psSole, ptPv);
  ravo::test::MakeProject(app.Project("其他.ravo"));
  TFrmMain main;
  QListWidget* list = main.Welcome()->SampleList();
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(0)->text(), QString("示例光伏项目"));
  QCOMPARE(list->item(1)->text(), QString("示例风电项目"));
  // One click opens it; while open it is not offered.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  QTRY_COMPARE(main.Projects().Count(), 1);
  QCOMPARE(QS(main.Projects().ActiveProject()->FileName()), QS(wind));
  // An open sample is dropped from the list and comes back when it is closed.
  QCOMPARE(list->count(), 1);
  main.CloseProject(main.Projects().ActiveProject());
  QCOMPARE(list->count(), 2);
  // No picture is installed, and none is looked for.
  QVERIFY(!main.Welcome()->HasBackground());
  QVERIFY(main.Config().BackGroundFile().empty());
  QVERIFY(sink.Messages.empty());
}

void TestMainWindow::windowAndLeftFormAreRemembered() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string a = ravo::test::MakeProject(app.Project("a.ravo"));
  QSize size;
  {
    TFrmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.resize(1000, 650);
    size = main.size();
    QVERIFY(main.OpenProject(QS(a)));
    // The charts box opened (the others close).
    TFrmLeft* left = main.ActivePage()->Left();
    // Expanding the charts box collapses box 2.
    left->MlSkinExpandBox4->SetExpanded(true);
    QVERIFY(!left->MlSkinExpandBox2->Expanded());
    // Closing the window stores its size and the state of the left boxes for the next window.
    QVERIFY(main.close());
  }
  TFrmMain main;
  // The size the user left (the window system may add its frame to the height).
  QCOMPARE(main.width(), size.width());
  // The width must match exactly. The height may differ by up to 40 pixels because a window frame
  // can be added.
  QVERIFY2(std::abs(main.height() - size.height()) <= 40, qPrintable(QString::number(main.height())));
  // This rules out the width having been set back to 1200.
  QVERIFY(main.width() != 1200);
  QVERIFY(main.OpenProject(QS(a)));
  TFrmLeft* left = main.ActivePage()->Left();
  QVERIFY(left->MlSkinExpandBox4->Expanded());
  for (TExpandBox* b : {left->MlSkinExpandBox2, left->MlSkinExpandBox1, left->MlSkinExpandBox3})
    QVERIFY(!b->Expanded());
}

// The moc file included after this line supplies the meta-object code for the Q_OBJECT class
// defined in this source file. Without it, the private slots would not be found as tests.
RAVO_GUI_TEST(TestMainWindow);
#include "test_main_window.moc"
