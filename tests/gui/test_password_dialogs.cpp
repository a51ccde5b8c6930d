// The password prompt "请输入密码" and the project password dialog "工程加密".
#include <QLabel>
#include <fstream>
#include <QLineEdit>
#include <QPushButton>

#include "gui_fixture.h"
#include "shell/uFormLogin.h"
#include "shell/uFormProtected.h"
#include "shell/uMain.h"
#include "store/uDatabase.h"
#include "store/uProjectKey.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

// Shown after each wrong entry that still leaves the prompt open; kThree is shown instead on the
// third wrong entry in a row, and the prompt then closes as Rejected.
const char* const kWrong = "密码错误，请重新输入！";
const char* const kThree = "连续三次密码输入错误，请稍后再试！";
// The question asked when a password is set while no recovery password is configured: the warning
// text followed by the "continue?" question. The sink's Answer to it decides whether the password
// is set.
const std::string kAskNoRecovery = std::string(kNoRecoveryWarning) + "是否继续加密？";

/// Enters a fixed password (or gives up) and counts the questions.
class TStubPrompt : public IPasswordPrompt {
public:
  // Entered on every call, whatever the question says.
  std::string Password;
  // False stands for the user giving up. CheckPassword then returns false without calling accepts
  // at all.
  bool Answer = true;
  // Counts every question asked, declined ones included, so a test can tell whether opening asked
  // for a password at all.
  int Calls = 0;
  // The first argument is ignored. The stub increments Calls before the short-circuit, so a
  // declined question still counts.
  bool CheckPassword(const std::string&, const TPasswordCheck& accepts) override {
    ++Calls;
    return Answer && accepts(Password);
  }
};

/// Which of the candidates opens the file: "" for an unprotected file,
/// "?" when none does.
std::string OpeningPassword(const std::string& file, const std::vector<std::string>& candidates) {
  // A file keyed with the program key counts as unprotected and yields "" before any header is
  // read.
  if (FileKeying(file) == TFileKeying::fkProgramKey) return "";
  // Read once for all candidates. If there is no header, no candidate can unlock it, and the
  // result is "?".
  const auto header = ReadProtectedHeader(file);
  // The first candidate in list order that unlocks wins. For the "change" row, {"abc", "def"}
  // skips "abc", which no longer opens the file, and returns "def".
  for (const auto& c : candidates)
    if (header && UnlockProjectKey(*header, c)) return c;
  return "?";
}

// Reads the whole file in binary, so a comparison of two reads shows whether anything was written
// in between.
std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Protects a new project with `password` through the core.
void Protect(const std::string& file, const std::string& password) {
  // Uses a settings path inside a directory that does not exist, not the test's own settings file.
  TSysConfig config("/nonexistent-dir/SysConfig.ini");
  TProjects projects(config);
  // No prompt is passed, so the file must still be unprotected when this is called.
  TProject* p = projects.OpenProject(file, nullptr);
  QVERIFY(p);
  // An empty result means success. The old password is "" because the project has none yet, and
  // the new one is given twice as its own confirmation.
  QCOMPARE(ChangeProjectPassword(*p, config, "", password, password), std::string());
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
  void protectedDialogNamesTheRecoveryPassword();
  void newPasswordIsAskedAtNextOpen();

private:
  // Built once in initTestCase and shared by every prompt test. It accepts exactly the entries
  // that unlock the header made there.
  TPasswordCheck FAccepts;
};

// Runs before any test function, so FAccepts is ready before the first TFrmLogin is built.
void TestPasswordDialogs::initTestCase() {
  // A header made for "Secret" while the recovery password "Recovery-13" was set.
  const TProjectKey key = NewProjectKey("Secret", TRecoveryRecord::Make("Recovery-13").ToText());
  const TProtectedHeader header = key.Header;
  // The header is captured by value, so the check stays valid after key goes out of scope.
  FAccepts = [header](const std::string& e) { return UnlockProjectKey(header, e).has_value(); };
}

// The check is exact. Case and a trailing blank make an entry wrong, an empty entry is refused,
// and both the own and the recovery password open the header.
void TestPasswordDialogs::promptAccepts_data() {
  QTest::addColumn<QString>("entered");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("own password") << "Secret" << true;
  QTest::newRow("recovery password") << "Recovery-13" << true;
  QTest::newRow("other case") << "SECRET" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("trailing blank") << "Secret " << false;
}

void TestPasswordDialogs::promptAccepts() {
  QFETCH(QString, entered);
  QFETCH(bool, accepted);
  TRecordingSink sink;
  // The empty first argument means no file is named. OnOk is called directly, without showing the
  // dialog.
  TFrmLogin dlg("", FAccepts);
  QCOMPARE(dlg.windowTitle(), QString("请输入密码"));
  dlg.edtPwd()->setText(entered);
  dlg.OnOk();
  QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
  // An accepted entry says nothing. A refused one gives exactly one kWrong, since a single attempt
  // is far from the third.
  QCOMPARE(sink.Texts(), accepted ? std::vector<std::string>{} : std::vector<std::string>{kWrong});
}

void TestPasswordDialogs::promptEndsAfterThreeWrongAttempts() {
  TRecordingSink sink;
  // The attempt count belongs to each dialog. The second round starts a new TFrmLogin and must see
  // the same three messages again.
  for (int round = 0; round < 2; ++round) {  // a new prompt grants three new attempts
    // Cleared so that each round compares only its own messages.
    sink.Messages.clear();
    TFrmLogin dlg("", FAccepts);
    dlg.show();
    // Clicks follow each other at once. Three messages are expected, so with no file named no wait
    // holds the button between entries.
    for (const char* text : {"a", "b", "c"}) {
      // The dialog must still be open before each entry, which shows it closes only after the
      // third.
      QVERIFY(dlg.isVisible());
      dlg.edtPwd()->setText(text);
      dlg.btnOk()->click();
    }
    QCOMPARE(sink.Texts(), (std::vector<std::string>{kWrong, kWrong, kThree}));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
  }
}

// Return in the field must count as a single attempt, not one for the field and another for the
// button.
void TestPasswordDialogs::enterInTheFieldCountsOnce() {
  TRecordingSink sink;
  TFrmLogin dlg("", FAccepts);
  dlg.show();
  dlg.edtPwd()->setText("wrong");
  QTest::keyClick(dlg.edtPwd(), Qt::Key_Return);
  QCOMPARE(dlg.Attempts(), 1);
  QCOMPARE(sink.Texts(), std::vector<std::string>{kWrong});
  // After a wrong entry the field's text is selected, so typing replaces it.
  QVERIFY(dlg.edtPwd()->hasSelectedText());
  dlg.edtPwd()->setText("Secret");
  QTest::keyClick(dlg.edtPwd(), Qt::Key_Return);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestPasswordDialogs::openThroughThePromptDialog() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("加密.ravo"));
  // The bytes are kept so that failed opens can be shown to leave the file as it was.
  Protect(file, "pw");
  const std::string bytes = FileBytes(file);
  TFrmMain main;
  // Three wrong entries: the prompt closes and nothing is opened.  After
  // each wrong entry "确定" waits a growing time before it takes the next.
  bool opened = true;
  bool heldAfterWrong = true;
  // OpenProject shows the modal prompt. The second lambda receives that TFrmLogin and drives it
  // while the open call is still waiting.
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [&](TFrmLogin* dlg) {
                                              // Each entry is wrong: one differs from "pw" in
                                              // case, one by a trailing blank, one altogether.
                                              for (const char* t : {"PW", "pw ", "x"}) {
                                                // Waits until the hold left by the previous wrong
                                                // entry is over before typing the next one.
                                                QTRY_VERIFY(dlg->btnOk()->isEnabled());
                                                dlg->edtPwd()->setText(t);
                                                dlg->btnOk()->click();
                                                // A wrong entry that leaves the prompt open must
                                                // disable the button at once. After the third the
                                                // prompt is hidden, so that case is not checked.
                                                if (dlg->isVisible()) heldAfterWrong &= !dlg->btnOk()->isEnabled();
                                              }
                                            }));
  QVERIFY(!opened);
  QVERIFY(heldAfterWrong);
  QCOMPARE(main.Projects().Count(), 0);
  QCOMPARE(sink.Texts(), (std::vector<std::string>{kWrong, kWrong, kThree}));
  // Failed attempts leave the file byte for byte as it was.
  QCOMPARE(FileBytes(file), bytes);
  // The wait holds for the next prompt of the same file: "确定" starts disabled.
  // Cancel: nothing opened, nothing said.
  sink.Messages.clear();
  bool heldAtStart = false;
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [&](TFrmLogin* dlg) {
                                              // The hold is kept per file (see
                                              // TPasswordThrottle::Remaining(file) below), so a
                                              // new prompt for the same file starts with the
                                              // button already disabled.
                                              heldAtStart = !dlg->btnOk()->isEnabled();
                                              // Cancelling asks nothing further and shows no
                                              // message.
                                              dlg->reject();
                                            }));
  QVERIFY(!opened);
  QVERIFY(heldAtStart);
  QVERIFY(sink.Messages.empty());
  // The right password opens it, once the wait is over.
  QVERIFY(ravo::test::DriveModal<TFrmLogin>([&] { opened = main.OpenProject(QString::fromStdString(file)); },
                                            [](TFrmLogin* dlg) {
                                              // The wait grows with every wrong entry, so this
                                              // needs a longer timeout than the default.
                                              QTRY_VERIFY_WITH_TIMEOUT(dlg->btnOk()->isEnabled(), 4000);
                                              dlg->edtPwd()->setText("pw");
                                              dlg->btnOk()->click();
                                            }));
  QVERIFY(opened);
  QCOMPARE(main.Projects().Count(), 1);
  // A successful open leaves no wait for this file.
  QCOMPARE(TPasswordThrottle::Remaining(file).count(), 0);
}

// In the message column, "-" means the user declined the question. Nothing else is said, and the
// dialog stays open.
void TestPasswordDialogs::protectedDialogRules_data() {
  QTest::addColumn<QString>("initial");  // password the project has
  QTest::addColumn<QString>("oldPwd");
  QTest::addColumn<QString>("newPwd");
  QTest::addColumn<QString>("confirm");
  QTest::addColumn<int>("answer");      // to the question without a recovery password
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::addColumn<QString>("focus");    // field focused after the message
  QTest::newRow("set on unprotected") << "" << "" << "abc" << "abc" << int(mrYes) << "" << "";
  QTest::newRow("declined: no recovery") << "" << "" << "abc" << "abc" << int(mrNo) << "-" << "";
  // For an unprotected project, any old password other than "" counts as wrong.
  QTest::newRow("old given for unprotected") << "" << "x" << "abc" << "abc" << int(mrYes)
                                             << "原密码错误，请重新输入！" << "edtOldPassword";
  QTest::newRow("wrong old") << "abc" << "ABC" << "n" << "n" << int(mrYes) << "原密码错误，请重新输入！"
                             << "edtOldPassword";
  // The confirmation is compared case for case.
  QTest::newRow("confirm differs in case") << "abc" << "abc" << "New" << "new" << int(mrYes)
                                           << "输入密码和确认应一致，请重新输入！" << "edtNewPassword2";
  QTest::newRow("change") << "abc" << "abc" << "def" << "def" << int(mrYes) << "" << "";
  // Empty new and confirm fields remove the password. No question is asked, because newPwd is
  // empty.
  QTest::newRow("remove") << "abc" << "abc" << "" << "" << int(mrYes) << "" << "";
}

void TestPasswordDialogs::protectedDialogRules() {
  QFETCH(QString, initial);
  QFETCH(QString, oldPwd);
  QFETCH(QString, newPwd);
  QFETCH(QString, confirm);
  QFETCH(int, answer);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("p.ravo"));
  // Only rows with an initial password protect the file before it is opened.
  if (!initial.isEmpty()) Protect(file, initial.toStdString());
  const std::string before = FileBytes(file);
  TSysConfig config(app.File("SysConfig.ini"));
  TProjects projects(config);
  TStubPrompt prompt;
  prompt.Password = initial.toStdString();
  // The stub enters the row's initial password if opening asks for one.
  TProject* p = projects.OpenProject(file, &prompt);
  QVERIFY(p);

  TFrmProtected dlg(*p, config);
  QCOMPARE(dlg.windowTitle(), QString("工程加密"));
  // The fresh settings file has no recovery password, so the label shows the warning.
  QCOMPARE(dlg.findChild<QLabel*>("lblRecovery")->text(), QString(kNoRecoveryWarning));
  dlg.show();
  // Makes the dialog the active window, so that focusWidget below reports which field got focus
  // after the message.
  QApplication::setActiveWindow(&dlg);
  dlg.edtOldPassword()->setText(oldPwd);
  dlg.edtNewPassword()->setText(newPwd);
  dlg.edtNewPassword2()->setText(confirm);
  // The sink gives this reply to the question asked during OnOk.
  sink.Answer = answer;
  dlg.OnOk();
  // Setting a password without a recovery password is asked, but only once
  // the old password and the confirmation have been found right: a wrong
  // old password is said at once, without the question before it.
  std::vector<std::string> expected;
  // True when the row expects no error message, whether the password is accepted or the question
  // is declined.
  const bool checksPass = message.isEmpty() || message == "-";
  // For "set on unprotected", the question is expected before acceptance. For "wrong old", "n"
  // equals "n", but the error comes first, so there is no question. For "remove", newPwd is empty,
  // so there is no question either.
  if (!newPwd.isEmpty() && newPwd == confirm && checksPass) expected.push_back(kAskNoRecovery);
  if (message.isEmpty()) {
    QCOMPARE(sink.Texts(), expected);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    projects.CloseProject(p);
    // After closing, the new password must be the one that opens the file. For "remove", both
    // sides are "".
    QCOMPARE(OpeningPassword(file, {initial.toStdString(), newPwd.toStdString()}), newPwd.toStdString());
  } else {
    if (message != "-") expected.push_back(message.toStdString());
    QCOMPARE(sink.Texts(), expected);
    QVERIFY(dlg.isVisible());
    // focusWidget can be null, and then an empty name is compared.
    if (message != "-") QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    projects.CloseProject(p);
    // A protected file is untouched to the byte; an unprotected one (which
    // opening itself rewrites) stays unprotected.
    if (initial.isEmpty()) QCOMPARE(FileKeying(file), TFileKeying::fkProgramKey);
    else QCOMPARE(FileBytes(file), before);
  }
}

// With a recovery password configured there is no warning and no question, and the recovery
// password opens the file as well.
void TestPasswordDialogs::protectedDialogNamesTheRecoveryPassword() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("r.ravo"));
  TSysConfig config(app.File("SysConfig.ini"));
  // Stored in the config before the project is opened and protected.
  config.SetRecoveryPassword(TRecoveryRecord::Make("org-1").ToText());
  TProjects projects(config);
  TProject* p = projects.OpenProject(file, nullptr);
  QVERIFY(p);
  TFrmProtected dlg(*p, config);
  QVERIFY(dlg.findChild<QLabel*>("lblRecovery")->text().contains("已设置恢复密码"));
  dlg.edtNewPassword()->setText("abc");
  dlg.edtNewPassword2()->setText("abc");
  dlg.OnOk();
  // No question is asked, because a recovery password is set.
  QVERIFY(sink.Messages.empty());  // nothing to warn about
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  projects.CloseProject(p);
  // Both the configured recovery password and the new own password open the file.
  QCOMPARE(OpeningPassword(file, {"org-1"}), std::string("org-1"));
  QCOMPARE(OpeningPassword(file, {"abc"}), std::string("abc"));
}

void TestPasswordDialogs::newPasswordIsAskedAtNextOpen() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const QString file = QString::fromStdString(ravo::test::MakeProject(app.Project("next.ravo")));
  TFrmMain main;
  TStubPrompt prompt;
  prompt.Password = "abc";
  // From here on, each password question main asks goes to the stub.
  main.SetPasswordPrompt(&prompt);
  QVERIFY(main.OpenProject(file));
  // The project is not protected yet, so opening asks nothing.
  QCOMPARE(prompt.Calls, 0);  // no password yet: no prompt
  {
    // The dialog lives in its own scope, so it is destroyed before the project it refers to is
    // closed.
    TFrmProtected dlg(*main.Projects().ActiveProject(), main.Config());
    dlg.edtNewPassword()->setText("abc");
    dlg.edtNewPassword2()->setText("abc");
    dlg.OnOk();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
  main.CloseProject(main.Projects().ActiveProject());
  // Declining at the next open must leave nothing opened, after exactly one question.
  prompt.Answer = false;
  QVERIFY(!main.OpenProject(file));
  QCOMPARE(prompt.Calls, 1);
  QCOMPARE(main.Projects().Count(), 0);
  prompt.Answer = true;
  // Accepting opens the file with one more question, for two in all.
  QVERIFY(main.OpenProject(file));
  QCOMPARE(prompt.Calls, 2);
}

RAVO_GUI_TEST(TestPasswordDialogs);
#include "test_password_dialogs.moc"
