// The new-project dialog "新建工程": its initial state, the path that
// follows the name, every check of "确定", and the file of each kind.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "engine/ProjectCalc.h"
#include "gui_fixture.h"
#include "shell/uMain.h"
#include "shell/uNewProject.h"
#include "store/uDatabase.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

// This is shorthand for turning the std::string file paths and values used below into QString for
// QCOMPARE.
QString QS(const std::string& s) { return QString::fromStdString(s); }

// The function opens the project file as a database with the default key and reads Value1 (column
// 0) or Value2 (column 1) of the named ProjectInfo row. A missing row gives "?", so a comparison
// fails with a visible value.
std::string InfoValue(const std::string& file, const char* name, int column) {
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select Value1, Value2 from ProjectInfo where Name=?");
  st.Bind(1, name);
  return st.Step() ? st.GetText(column) : "?";
}

// It returns -1 when the Params row is missing, which no expected value in these tests equals.
double ParamValue(const std::string& file, const char* name) {
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select Value from Params where Name=?");
  st.Bind(1, name);
  return st.Step() ? st.GetDouble(0) : -1;
}

// The file is read whole in binary, so an unchanged file still equals the exact text written into
// it.
std::string ReadAll(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Each test builds its own TAppFolder, config and project list, so files written by one test are
// not seen by another.
class TestNewProject : public QObject {
  Q_OBJECT
private slots:
  void initialState();
  void pathFollowsTheName();
  void emptyNameIsRefused();
  void eachKind_data();
  void eachKind();
  void existingFile_data();
  void existingFile();
  void fileOfAnOpenProject();
  void missingTemplate();
  void quoteInTheName();
  void actionOpensTheNewProject();
  void sixthProjectMakesNoFile();
  void cancelMakesNothing();
};

void TestNewProject::initialState() {
  ravo::test::TAppFolder app;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  QCOMPARE(dlg.windowTitle(), QString("新建工程"));
  // The default name 未命名 also fixes the default path, a .ravo file of that name in the
  // application's project folder.
  QCOMPARE(dlg.EdtProjectName()->text(), QString("未命名"));
  QCOMPARE(dlg.EdtProjectName()->maxLength(), 50);
  QCOMPARE(dlg.EdtAuthor()->maxLength(), 50);
  QCOMPARE(dlg.EdtPath()->text(), QS(app.Project("未命名.ravo")));
  QVERIFY(dlg.EdtPath()->isReadOnly());
  QCOMPARE(dlg.EdtAuthor()->text(), QS(Common::GetComputerName()));
  QCOMPARE(dlg.CbProjectType()->currentText(), QString("光伏发电"));
  QCOMPARE(dlg.CbProjectSort()->currentText(), QString("独资项目"));
  QCOMPARE(dlg.ChosenType(), ptPv);
  QCOMPARE(dlg.ChosenSort(), psSole);
}

void TestNewProject::pathFollowsTheName() {
  ravo::test::TAppFolder app;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  dlg.EdtProjectName()->setText("东山风电场");
  QCOMPARE(dlg.EdtPath()->text(), QS(app.Project("东山风电场.ravo")));
  // A folder chosen with "..." stays when the name changes again.
  dlg.EdtPath()->setText("/srv/work/old.ravo");
  dlg.EdtProjectName()->setText("西山");
  QCOMPARE(dlg.EdtPath()->text(), QString("/srv/work/西山.ravo"));
}

void TestNewProject::emptyNameIsRefused() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  // A name of spaces only counts as empty. OnOk shows one message, leaves the dialog rejected and
  // writes no file.
  dlg.EdtProjectName()->setText("   ");
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"项目名称不能为空！"});
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QVERIFY(!std::filesystem::exists(app.Project("   .ravo")));
}

void TestNewProject::eachKind_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("sort");
  QTest::addColumn<QString>("typeRow");  // ProjectInfo "ProjectType": Value1, Value2
  QTest::addColumn<QString>("sortRow");  // ProjectInfo "Type"
  QTest::addColumn<bool>("pv");
  // Type rows store 风电 1 or 光伏 2. Sort rows store 独资 101, 合资 102 or 收购 103, whichever type is
  // chosen.
  QTest::newRow("wind sole") << "风力发电" << "独资项目" << "风电 1" << "独资 101" << false;
  QTest::newRow("wind joint") << "风力发电" << "合资项目" << "风电 1" << "合资 102" << false;
  QTest::newRow("pv sole") << "光伏发电" << "独资项目" << "光伏 2" << "独资 101" << true;
  QTest::newRow("pv joint") << "光伏发电" << "合资项目" << "光伏 2" << "合资 102" << true;
  QTest::newRow("wind acquisition") << "风力发电" << "收购项目" << "风电 1" << "收购 103" << false;
  QTest::newRow("pv acquisition") << "光伏发电" << "收购项目" << "光伏 2" << "收购 103" << true;
}

void TestNewProject::eachKind() {
  QFETCH(QString, type);
  QFETCH(QString, sort);
  QFETCH(QString, typeRow);
  QFETCH(QString, sortRow);
  QFETCH(bool, pv);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  // The spaces around the name stay in the file name, " 新项目 .ravo", but the ProjectName row stores
  // the trimmed 新项目.
  dlg.EdtProjectName()->setText(" 新项目 ");
  dlg.CbProjectType()->setCurrentText(type);
  dlg.CbProjectSort()->setCurrentText(sort);
  dlg.OnOk();
  QVERIFY(sink.Messages.empty());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  const std::string file = dlg.FileName();
  QCOMPARE(QS(file), QS(app.Project(" 新项目 .ravo")));
  auto row = [&](const char* name) { return QS(InfoValue(file, name, 0) + " " + InfoValue(file, name, 1)); };
  QCOMPARE(row("ProjectType"), typeRow);
  QCOMPARE(row("Type"), sortRow);
  QCOMPARE(QS(InfoValue(file, "ProjectName", 0)), QString("新项目"));
  const std::string id = InfoValue(file, "ProjectID", 0);
  // The ProjectID must be exactly 32 uppercase hexadecimal characters.
  QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(QS(id)).hasMatch());
  // The sole-project template is the reference for every row, including joint and acquisition
  // projects.
  const std::string tmpl = Common::GetStandProjectFileName(psSole);
  // A photovoltaic project gets the fixed inputs 0.95 and 1200. A wind project must carry the same
  // two values as the template.
  if (pv) {
    QCOMPARE(ParamValue(file, "电价各年相同输入值"), 0.95);
    QCOMPARE(ParamValue(file, "年有效利用小时数"), 1200.0);
  } else {
    QCOMPARE(ParamValue(file, "电价各年相同输入值"), ParamValue(tmpl, "电价各年相同输入值"));
    QCOMPARE(ParamValue(file, "年有效利用小时数"), ParamValue(tmpl, "年有效利用小时数"));
  }
  // It opens as what was chosen.
  TProject* p = projects.OpenProject(file, nullptr);
  QVERIFY(p);
  QCOMPARE(p->ProjectType(), pv ? ptPv : ptWindPower);
  const TProjectSort expected = sort == "合资项目" ? psJoint : sort == "收购项目" ? psPurchase : psSole;
  QCOMPARE(p->ProjectSort(), expected);
  // It calculates: an acquisition too, from its template's inputs.
  QVERIFY2(p->CalcManager()->CalcAll(false), sink.Last().c_str());
  if (expected == psPurchase) QVERIFY(p->GetValueByName("目标企业价值") != 0);
}

void TestNewProject::existingFile_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("overwritten");
  QTest::newRow("yes overwrites") << int(mrYes) << true;
  QTest::newRow("no keeps it") << int(mrNo) << false;
}

void TestNewProject::existingFile() {
  QFETCH(int, answer);
  QFETCH(bool, overwritten);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  // The recording sink returns this answer to the overwrite question instead of showing a box.
  sink.Answer = answer;
  const std::string file = app.Project("旧.ravo");
  // A file with known content is written first, so overwriting shows up as different content
  // afterwards.
  std::ofstream(file) << "old content";
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  dlg.EdtProjectName()->setText("旧");
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"项目文件" + file + " 已经存在，是否覆盖？"});
  QCOMPARE(sink.Messages[0].Type, mtQuery);
  // Yes accepts the dialog and replaces the file. No leaves the dialog rejected and the file
  // untouched.
  QCOMPARE(dlg.result() == QDialog::Accepted, overwritten);
  QCOMPARE(ReadAll(file) != "old content", overwritten);
}

void TestNewProject::fileOfAnOpenProject() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  // The project is created and opened through the same TProjects the dialog is given, so the
  // dialog can see that its file is already open.
  const std::string file = ravo::test::MakeProject(app.Project("开着.ravo"));
  QVERIFY(projects.OpenProject(file, nullptr));
  TFrmNewProject dlg(projects, config);
  dlg.EdtProjectName()->setText("开着");
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"该项目文件已经打开！"});
  // Held by another program: in use.
  const std::string other = ravo::test::MakeProject(app.Project("别人.ravo"));
  // A lock held here, outside the project list, marks the file as in use. It draws a different
  // message than a project already open in the list.
  TFileLock lock;
  QVERIFY(lock.Acquire(other));
  sink.Messages.clear();
  dlg.EdtProjectName()->setText("别人");
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"当前项目已经被占用或者已经打开，请重新更换项目名称！"});
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestNewProject::missingTemplate() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  // With the sole template removed, OnOk with the default name cannot create the file and reports
  // failure.
  std::filesystem::remove(Common::GetStandProjectFileName(psSole));
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"创建项目文件失败！"});
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestNewProject::quoteInTheName() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  // The apostrophe must reach the ProjectName row unchanged.
  dlg.EdtProjectName()->setText("O'Neil 风电");
  dlg.OnOk();
  QVERIFY(sink.Messages.empty());
  QCOMPARE(QS(InfoValue(dlg.FileName(), "ProjectName", 0)), QString("O'Neil 风电"));
}

void TestNewProject::actionOpensTheNewProject() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // The action opens the dialog modally; the second lambda fills it in and presses 确定 while it is
  // showing.
  QVERIFY(ravo::test::DriveModal<TFrmNewProject>([&] { main.ActNewProject->trigger(); },
                                                 [](TFrmNewProject* dlg) {
                                                   dlg->EdtProjectName()->setText("北坡风电");
                                                   dlg->CbProjectType()->setCurrentText("风力发电");
                                                   dlg->CbProjectSort()->setCurrentText("合资项目");
                                                   dlg->BtnOk()->click();
                                                 }));
  QVERIFY(sink.Messages.empty());
  QCOMPARE(main.Projects().Count(), 1);
  TProject* p = main.Projects().ActiveProject();
  QVERIFY(p);
  QCOMPARE(QS(p->FileName()), QS(app.Project("北坡风电.ravo")));
  QCOMPARE(p->ProjectSort(), psJoint);
  // The new project's tab is at index 1, and its text is the name followed by one space.
  QCOMPARE(main.PageControl()->tabText(1), QString("北坡风电 "));
  // Cancelled: nothing opened.
  QVERIFY(ravo::test::DriveModal<TFrmNewProject>([&] { main.ActNewProject->trigger(); },
                                                 [](TFrmNewProject* dlg) { dlg->reject(); }));
  QCOMPARE(main.Projects().Count(), 1);
}

void TestNewProject::sixthProjectMakesNoFile() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // Filling the list up to kMaxProjects makes any further project one too many.
  for (int i = 1; i <= TProjects::kMaxProjects; ++i)
    QVERIFY(main.OpenProject(QS(ravo::test::MakeProject(app.Project(QString("p%1.ravo").arg(i).toStdString())))));
  const std::string limit = "程序不能同时打开超过5个项目文件！";
  // The action says so before any dialog shows.
  main.ActNewProject->trigger();
  QCOMPARE(sink.Texts(), std::vector<std::string>{limit});
  QVERIFY(!QApplication::activeModalWidget());
  // A dialog already open when the fifth project came: 确定 makes nothing.
  sink.Messages.clear();
  // A dialog built directly stands in for one already open when the limit was reached. OnOk checks
  // the limit again before writing anything.
  TFrmNewProject dlg(main.Projects(), main.Config());
  dlg.EdtProjectName()->setText("第六个");
  dlg.OnOk();
  QCOMPARE(sink.Texts(), std::vector<std::string>{limit});
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(main.Projects().Count(), TProjects::kMaxProjects);
  QVERIFY(!std::filesystem::exists(app.Project("第六个.ravo")));
  // No file is written under the typed name or under the default name.
  QVERIFY(!std::filesystem::exists(app.Project("未命名.ravo")));
}

void TestNewProject::cancelMakesNothing() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  TFrmNewProject dlg(projects, config);
  QCOMPARE(dlg.BtnCancel()->text(), QString("取消"));
  // The dialog is shown first so that isVisible can prove the cancel button closed it.
  dlg.show();
  dlg.BtnCancel()->click();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QVERIFY(!dlg.isVisible());
  QVERIFY(!std::filesystem::exists(app.Project("未命名.ravo")));
  QVERIFY(sink.Messages.empty());
}

RAVO_GUI_TEST(TestNewProject);
#include "test_new_project.moc"
