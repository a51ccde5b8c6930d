// The password prompt "请输入密码" and the project password dialog "工程加密".
#include <QLineEdit>
#include <QPushButton>

#include "gui_fixture.h"
#include "shell/uFormLogin.h"
#include "shell/uFormProtected.h"
#include "shell/uMain.h"
#include "store/uDatabase.h"
#include "store/uPassword.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

const char* const kWrong = "密码错误，请重新输入！";
const char* const kThree = "连续三次密码输入错误，请稍后再试！";

/// Answers from a fixed list and counts the questions.
class TStubPrompt : public IPasswordPrompt {
public:
  bool Answer = true;
  int Calls = 0;
  bool CheckPassword(const std::string&) override {
    ++Calls;
    return Answer;
  }
};

std::string StoredPassword(const std::string& file) {
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select Value1 from ProjectInfo where Name='PassWord'");
  return st.Step() ? st.GetText(0) : "?";
}

}  // namespace

class TestPasswordDialogs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void promptAccepts_data();
  void promptAccepts();
  void promptEndsAfterThreeWrongAttempts();
  void enterInTheFieldCountsOnce();
  void openThroughThePromptDialog();
  void protectedDialogRules_data();
  void protectedDialogRules();
  void newPasswordIsAskedAtNextOpen();

private:
  TSysConfig* FConfig = nullptr;
  std::string FHash;
};

void TestPasswordDialogs::initTestCase() {
  static TSysConfig config("/nonexistent-dir/SysConfig.ini");
  config.SetMasterPassword(HashPassword("Master-Key-13", 1000));
  FConfig = &config;
  FHash = HashPassword("Secret", 1000);
}

void TestPasswordDialogs::promptAccepts_data() {
  QTest::addColumn<QString>("entered");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("own password") << "Secret" << true;
  QTest::newRow("master password") << "Master-Key-13" << true;
  QTest::newRow("other case") << "SECRET" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("trailing blank") << "Secret " << false;
}

void TestPasswordDialogs::promptAccepts() {
  QFETCH(QString, entered);
  QFETCH(bool, accepted);
  TRecordingSink sink;
  TFrmLogin dlg(*FConfig, FHash);
  QCOMPARE(dlg.windowTitle(), QString("请输入密码"));
  dlg.edtPwd()->setText(entered);
  dlg.OnOk();
  QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
  QCOMPARE(sink.Texts(), accepted ? std::vector<std::string>{} : std::vector<std::string>{kWrong});
}

void TestPasswordDialogs::promptEndsAfterThreeWrongAttempts() {
  TRecordingSink sink;
  for (int round = 0; round < 2; ++round) {  // a new prompt grants three new attempts
    sink.Messages.clear();
    TFrmLogin dlg(*FConfig, FHash);
    dlg.show();
    for (const char* text : {"a", "b", "c"}) {
      QVERIFY(dlg.isVisible());
      dlg.edtPwd()->setText(text);
      dlg.btnOk()->click();
    }
    QCOMPARE(sink.Texts(), (std::vector<std::string>{kWrong, kWrong, kThree}));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
  }
}

void TestPasswordDialogs::enterInTheFieldCountsOnce() {
  TRecordingSink sink;
  TFrmLogin dlg(*FConfig, FHash);
  dlg.show();
  dlg.edtPwd()->setText("wrong");
  QTest::keyClick(dlg.edtPwd(), Qt::Key_Return);
  QCOMPARE(dlg.Attempts(), 1);
  QCOMPARE(sink.Texts(), std::vector<std::string>{kWrong});
  QVERIFY(dlg.edtPwd()->hasSelectedText());
  dlg.edtPwd()->setText("Secret");
  QTest::keyClick(dlg.edtPwd(), Qt::Key_Return);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestPasswordDialogs::openThroughThePromptDialog() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("加密.ravo"));
  {
    TDatabase db(file, kDefaultDatabaseKey);
    QCOMPARE(ChangeProjectPassword(db, "", "pw", "pw"), std::string());
  }
  TFrmMain main;
  // Three wrong entries: the prompt closes and nothing is opened.
  bool opened = true;
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [](TFrmLogin* dlg) {
                                              for (const char* t : {"PW", "pw ", "x"}) {
                                                dlg->edtPwd()->setText(t);
                                                dlg->btnOk()->click();
                                              }
                                            }));
  QVERIFY(!opened);
  QCOMPARE(main.Projects().Count(), 0);
  QCOMPARE(sink.Texts(), (std::vector<std::string>{kWrong, kWrong, kThree}));
  // Cancel: nothing opened, nothing said.
  sink.Messages.clear();
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [](TFrmLogin* dlg) { dlg->reject(); }));
  QVERIFY(!opened);
  QVERIFY(sink.Messages.empty());
  // The right password opens it.
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [](TFrmLogin* dlg) {
                                              dlg->edtPwd()->setText("pw");
                                              dlg->btnOk()->click();
                                            }));
  QVERIFY(opened);
  QCOMPARE(main.Projects().Count(), 1);
}

void TestPasswordDialogs::protectedDialogRules_data() {
  QTest::addColumn<QString>("initial");  // password the project has
  QTest::addColumn<QString>("oldPwd");
  QTest::addColumn<QString>("newPwd");
  QTest::addColumn<QString>("confirm");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::addColumn<QString>("focus");    // field focused after the message
  QTest::newRow("set on unprotected") << "" << "" << "abc" << "abc" << "" << "";
  QTest::newRow("old given for unprotected") << "" << "x" << "abc" << "abc" << "原密码错误，请重新输入！"
                                             << "edtOldPassword";
  QTest::newRow("wrong old") << "abc" << "ABC" << "n" << "n" << "原密码错误，请重新输入！" << "edtOldPassword";
  QTest::newRow("confirm differs in case") << "abc" << "abc" << "New" << "new"
                                           << "输入密码和确认应一致，请重新输入！" << "edtNewPassword2";
  QTest::newRow("change") << "abc" << "abc" << "def" << "def" << "" << "";
  QTest::newRow("remove") << "abc" << "abc" << "" << "" << "" << "";
}

void TestPasswordDialogs::protectedDialogRules() {
  QFETCH(QString, initial);
  QFETCH(QString, oldPwd);
  QFETCH(QString, newPwd);
  QFETCH(QString, confirm);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("p.ravo"));
  if (!initial.isEmpty()) {
    TDatabase db(file, kDefaultDatabaseKey);
    QCOMPARE(ChangeProjectPassword(db, "", initial.toStdString(), initial.toStdString()), std::string());
  }
  const std::string before = StoredPassword(file);
  TSysConfig config(app.File("SysConfig.ini"));
  TProjects projects(config);
  TStubPrompt prompt;
  TProject* p = projects.OpenProject(file, &prompt);
  QVERIFY(p);

  TFrmProtected dlg(*p);
  QCOMPARE(dlg.windowTitle(), QString("工程加密"));
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.edtOldPassword()->setText(oldPwd);
  dlg.edtNewPassword()->setText(newPwd);
  dlg.edtNewPassword2()->setText(confirm);
  dlg.OnOk();
  const std::string after = StoredPassword(file);
  if (message.isEmpty()) {
    QVERIFY(sink.Messages.empty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    if (newPwd.isEmpty()) QCOMPARE(after, std::string());
    else QVERIFY(VerifyPassword(newPwd.toStdString(), after));
  } else {
    QCOMPARE(sink.Texts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(sink.Messages[0].Type, mtInfo);
    QVERIFY(dlg.isVisible());
    QCOMPARE(after, before);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
  }
}

void TestPasswordDialogs::newPasswordIsAskedAtNextOpen() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const QString file = QString::fromStdString(ravo::test::MakeProject(app.Project("next.ravo")));
  TFrmMain main;
  TStubPrompt prompt;
  main.SetPasswordPrompt(&prompt);
  QVERIFY(main.OpenProject(file));
  QCOMPARE(prompt.Calls, 0);  // no password yet: no prompt
  {
    TFrmProtected dlg(*main.Projects().ActiveProject());
    dlg.edtNewPassword()->setText("abc");
    dlg.edtNewPassword2()->setText("abc");
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  main.CloseProject(main.Projects().ActiveProject());
  prompt.Answer = false;
  QVERIFY(!main.OpenProject(file));
  QCOMPARE(prompt.Calls, 1);
  QCOMPARE(main.Projects().Count(), 0);
  prompt.Answer = true;
  QVERIFY(main.OpenProject(file));
  QCOMPARE(prompt.Calls, 2);
}

RAVO_GUI_TEST(TestPasswordDialogs);
#include "test_password_dialogs.moc"
