// The options dialog "系统设置": controls loaded from the settings,
// "恢复默认设置", "确定" writing SysConfig.ini and applying the undo limit,
// the welcome background, the recovery password.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "gui_fixture.h"
#include "shell/uFormSysOption.h"
#include "shell/uMain.h"
#include "shell/uWelcome.h"
#include "store/uIniFile.h"
#include "store/uProjectKey.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

// Reads the whole settings file in binary, so two reads show whether anything was written in
// between.
std::string ReadAll(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class TestSysOption : public QObject {
  Q_OBJECT
private slots:
  void pagesAndControlsFromTheSettings();
  void okWritesTheFileAndAppliesTheUndoLimit();
  void restoreDefaultsTouchesOnlyTheControls();
  void cancelWritesNothing();
  void backgroundIsReloaded();
  void recoveryPasswordSetChangedAndRemoved();
};

void TestSysOption::pagesAndControlsFromTheSettings() {
  ravo::test::TAppFolder app;
  {
    // The writer lives in its own scope, so it is closed before TSysConfig reads the file.
    TIniFile ini(Common::GetConfigFile());
    ini.WriteInteger("YearStyle", "YearStyle", 1);
    ini.WriteString("BackGroundFile", "FilePath", "/pics/风电.png");
    ini.WriteInteger("ColorOption", "ColorSelected", 255);
  }
  // Built without arguments, the config reads the settings written above, as the control checks
  // below show.
  TSysConfig config;
  TProjects projects(config);
  TFrmSysOption dlg(config, projects);
  QCOMPARE(dlg.windowTitle(), QString("系统设置"));
  QCOMPARE(dlg.Pages()->count(), 3);
  QCOMPARE(dlg.Pages()->tabText(0), QString("常规"));
  QCOMPARE(dlg.Pages()->tabText(1), QString("颜色"));
  QCOMPARE(dlg.Pages()->tabText(2), QString("恢复密码"));
  // YearStyle 1 shows as the calendar-year radio button.
  QVERIFY(dlg.RbCalendarYear()->isChecked());
  QCOMPARE(dlg.RbCalendarYear()->text(), QString("日历年形式（2016年）"));
  QCOMPARE(dlg.RbNthYear()->text(), QString("第N年（第1年）"));
  QCOMPARE(dlg.EdtBackGround()->text(), QString("/pics/风电.png"));
  QCOMPARE(dlg.ClrSelected()->Color(), 255);
  // Colours not in the file take their defaults, clBtnFace and clMenuHighlight.
  QCOMPARE(dlg.ClrReadOnly()->Color(), clBtnFace);
  QCOMPARE(dlg.ClrFocusCell()->Color(), clMenuHighlight);
}

void TestSysOption::okWritesTheFileAndAppliesTheUndoLimit() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  // Written before TFrmMain is built, so main's config starts with 3.
  TIniFile(Common::GetConfigFile()).WriteInteger("UnReDo", "MaxUndoRedoLimit", 3);
  TFrmMain main;
  QCOMPARE(main.Config().MaxUndoRedoLimit(), 3);
  for (const char* n : {"a.ravo", "b.ravo"})
    QVERIFY(main.OpenProject(QString::fromStdString(ravo::test::MakeProject(app.Project(n)))));
  // Projects opened before the limit was in the settings keep their own
  // until the dialog applies it.
  main.Config().SetMaxUndoRedoLimit(9);
  main.Projects().Items(0)->SetMaxUndoRedoLimit(9);
  main.Projects().Items(1)->SetMaxUndoRedoLimit(9);
  main.Config().SetMaxUndoRedoLimit(3);

  TFrmSysOption dlg(main.Config(), main.Projects());
  dlg.RbCalendarYear()->setChecked(true);
  dlg.EdtBackGround()->setText("/pics/bg.jpg");
  dlg.ClrReadOnly()->SetColor(0x00C0C0C0);
  dlg.ClrSelected()->SetColor(16773335);
  // OnOk must write every control's value, and the undo limit, to the settings file.
  dlg.OnOk();
  QVERIFY(sink.Messages.empty());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));

  TIniFile ini(Common::GetConfigFile());
  QCOMPARE(ini.ReadInteger("YearStyle", "YearStyle", -1), 1);
  QCOMPARE(ini.ReadString("BackGroundFile", "FilePath", ""), std::string("/pics/bg.jpg"));
  QCOMPARE(ini.ReadInteger("ColorOption", "ColorReadOnly", 0), 0x00C0C0C0);
  QCOMPARE(ini.ReadInteger("ColorOption", "ColorSelected", 0), 16773335);
  // The focus cell colour was not changed but is written with its default.
  QCOMPARE(ini.ReadInteger("ColorOption", "ColorFocusCell", 0), int(clMenuHighlight));
  QCOMPARE(ini.ReadInteger("UnReDo", "MaxUndoRedoLimit", -1), 3);
  for (int i = 0; i < 2; ++i) {
    // OnOk pushes the limit to both the undo and the redo list of every open project.
    QCOMPARE(main.Projects().Items(i)->UndoCmds().MaxLimit(), 3);
    QCOMPARE(main.Projects().Items(i)->RedoCmds().MaxLimit(), 3);
  }
  // The year style is applied to the config in memory as well.
  QCOMPARE(main.Config().YearStyle(), 1);
}

void TestSysOption::restoreDefaultsTouchesOnlyTheControls() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  {
    TIniFile ini(Common::GetConfigFile());
    ini.WriteInteger("YearStyle", "YearStyle", 1);
    ini.WriteInteger("UnReDo", "MaxUndoRedoLimit", 12);
    ini.WriteInteger("ColorOption", "ColorReadOnly", 1234);
  }
  TSysConfig config;
  TProjects projects(config);
  TFrmSysOption dlg(config, projects);
  // Resets the controls only. Config and file stay as they are until OnOk.
  dlg.OnRestoreDefaults();
  QVERIFY(dlg.RbNthYear()->isChecked());
  QCOMPARE(dlg.EdtBackGround()->text(), QString());
  QCOMPARE(dlg.ClrReadOnly()->Color(), clBtnFace);
  // 16773335 is the value restoring defaults puts in ClrSelected.
  QCOMPARE(dlg.ClrSelected()->Color(), 16773335);
  QCOMPARE(dlg.ClrFocusCell()->Color(), clMenuHighlight);
  // The restored undo limit is 5.
  QCOMPARE(dlg.UndoLimit(), 5);
  // Nothing changed yet.
  QCOMPARE(config.YearStyle(), 1);
  QCOMPARE(config.MaxUndoRedoLimit(), 12);
  QCOMPARE(TIniFile(Common::GetConfigFile()).ReadInteger("ColorOption", "ColorReadOnly", 0), 1234);
  // Only now are the restored values written.
  dlg.OnOk();
  TIniFile ini(Common::GetConfigFile());
  QCOMPARE(ini.ReadInteger("UnReDo", "MaxUndoRedoLimit", -1), 5);
  // 0 is the Nth-year style, which matches RbNthYear being checked after the restore.
  QCOMPARE(ini.ReadInteger("YearStyle", "YearStyle", -1), 0);
  QCOMPARE(ini.ReadInteger("ColorOption", "ColorReadOnly", 0), int(clBtnFace));
}

void TestSysOption::cancelWritesNothing() {
  ravo::test::TAppFolder app;
  TSysConfig config;
  // Taken after the config is built, so only the dialog's effect is compared.
  const std::string before = ReadAll(Common::GetConfigFile());
  TProjects projects(config);
  TFrmSysOption dlg(config, projects);
  dlg.RbCalendarYear()->setChecked(true);
  // Cancelling must leave both the file and the config unchanged.
  dlg.reject();
  QCOMPARE(ReadAll(Common::GetConfigFile()), before);
  QCOMPARE(config.YearStyle(), 0);
}

void TestSysOption::backgroundIsReloaded() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // The default picture does not exist in the temporary app folder.
  QVERIFY(!main.Welcome()->HasBackground());  // the default picture does not exist here
  const std::string png = app.File("bg.png");
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  QVERIFY(img.save(QString::fromStdString(png)));
  // The third argument is called when OK is accepted. Here it makes the welcome page reload its
  // background.
  TFrmSysOption dlg(main.Config(), main.Projects(), [&] { main.Welcome()->LoadBackgroundFile(); });
  dlg.EdtBackGround()->setText(QString::fromStdString(png));
  dlg.OnOk();
  QVERIFY(main.Welcome()->HasBackground());
  // A file that is not a picture leaves the plain colour.
  std::ofstream(app.File("bad.png")) << "no picture";
  TFrmSysOption dlg2(main.Config(), main.Projects(), [&] { main.Welcome()->LoadBackgroundFile(); });
  dlg2.EdtBackGround()->setText(QString::fromStdString(app.File("bad.png")));
  dlg2.OnOk();
  QVERIFY(!main.Welcome()->HasBackground());
  QVERIFY(sink.Messages.empty());
}

void TestSysOption::recoveryPasswordSetChangedAndRemoved() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  TSysConfig config;
  TProjects projects(config);
  const std::string iniFile = Common::GetConfigFile();
  // What the settings file holds once written, read back by a new reader.
  auto stored = [] { return TSysConfig().RecoveryPassword(); };

  // Set: the two entries must match; a refused entry changes nothing.
  {
    TFrmSysOption dlg(config, projects);
    // With no recovery password there is nothing to check or remove, so those controls are
    // disabled.
    QVERIFY(dlg.LblRecoveryState()->text().startsWith("未设置恢复密码"));
    QVERIFY(!dlg.EdtRecoveryOld()->isEnabled());
    QVERIFY(!dlg.ChkRecoveryRemove()->isEnabled());
    QCOMPARE(dlg.EdtRecoveryNew()->echoMode(), QLineEdit::Password);
    dlg.RbCalendarYear()->setChecked(true);
    dlg.EdtRecoveryNew()->setText("机构恢复-1");
    dlg.EdtRecoveryConfirm()->setText("机构恢复-2");
    dlg.OnOk();
    // The two entries differ, so OnOk refuses and the dialog stays open.
    QCOMPARE(sink.Last(), std::string("新恢复密码和确认应一致，请重新输入！"));
    QVERIFY(dlg.result() != QDialog::Accepted);
    QVERIFY(config.RecoveryPassword().empty());
    QCOMPARE(config.YearStyle(), int(TSysConfig::ysNthYear));  // nothing else was set either
    dlg.EdtRecoveryConfirm()->setText("机构恢复-1");
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  const std::string first = stored();
  auto record = TRecoveryRecord::FromText(first);
  QVERIFY(record);
  // The stored record opens only with the password that was set.
  QVERIFY(record->Unseal("机构恢复-1"));
  QVERIFY(!record->Unseal("机构恢复-2"));
  // Only the sealed record is stored, never the password text.
  QVERIFY(ReadAll(iniFile).find("机构恢复") == std::string::npos);  // never the password itself

  // Left empty: unchanged.
  {
    TFrmSysOption dlg(config, projects);
    QVERIFY(dlg.LblRecoveryState()->text().startsWith("已设置恢复密码"));
    // With the fields left empty, OK keeps the stored record exactly as it was.
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  QCOMPARE(stored(), first);

  // Change: only with the current recovery password.
  {
    TFrmSysOption dlg(config, projects);
    QVERIFY(dlg.EdtRecoveryOld()->isEnabled());
    // A wrong current recovery password refuses the change and keeps the record.
    dlg.EdtRecoveryOld()->setText("机构恢复-9");
    dlg.EdtRecoveryNew()->setText("机构恢复-3");
    dlg.EdtRecoveryConfirm()->setText("机构恢复-3");
    dlg.OnOk();
    QCOMPARE(sink.Last(), std::string("原恢复密码错误，请重新输入！"));
    QCOMPARE(config.RecoveryPassword(), first);
    dlg.EdtRecoveryOld()->setText("机构恢复-1");
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  record = TRecoveryRecord::FromText(stored());
  QVERIFY(record);
  QVERIFY(record->Unseal("机构恢复-3"));
  QVERIFY(!record->Unseal("机构恢复-1"));

  // Remove: also only with the current one.
  {
    TFrmSysOption dlg(config, projects);
    // Ticking remove disables the new-password field.
    dlg.ChkRecoveryRemove()->setChecked(true);
    QVERIFY(!dlg.EdtRecoveryNew()->isEnabled());
    // "-1" stopped being current with the change above, so removal is refused.
    dlg.EdtRecoveryOld()->setText("机构恢复-1");
    dlg.OnOk();
    QCOMPARE(sink.Last(), std::string("原恢复密码错误，请重新输入！"));
    QVERIFY(!stored().empty());
    dlg.EdtRecoveryOld()->setText("机构恢复-3");
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  // Removal clears both the file and the config in memory.
  QVERIFY(stored().empty());
  QVERIFY(config.RecoveryPassword().empty());
}

RAVO_GUI_TEST(TestSysOption);
#include "test_sys_option.moc"
