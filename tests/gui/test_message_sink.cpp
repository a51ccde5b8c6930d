// The message box of each kind: caption, icon, Chinese buttons, default
// button and the result of every button.
#include <QMessageBox>
#include <QPushButton>

#include "gui_fixture.h"
#include "shell/uGuiServices.h"

using namespace ravo;
using namespace ravo::gui;

// Qt Test runs each slot below once per row of the matching _data table, and QFETCH pulls that
// row's columns by name. The _data slot must declare every column with the same type that QFETCH
// later asks for.
class TestMessageSink : public QObject {
  Q_OBJECT
private slots:
  void eachKindAndButton_data();
  void eachKindAndButton();
  void escapeAnswersTheSafeButton_data();
  void escapeAnswersTheSafeButton();
  void abortRetryIgnoreShowsNothing();
  void colourNumbers_data();
  void colourNumbers();
};

// This registers TMsgType with the Qt meta-type system so it can be a QTest column type and be
// read back by QFETCH.
Q_DECLARE_METATYPE(ravo::TMsgType)

void TestMessageSink::eachKindAndButton_data() {
  QTest::addColumn<TMsgType>("type");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QString>("defaultButton");
  QTest::addColumn<QString>("press");
  QTest::addColumn<int>("result");
  // Icons are kept as int so they compare directly with the int form of box->icon() in the test
  // body.
  const int info = QMessageBox::Information, warn = QMessageBox::Warning, err = QMessageBox::Critical,
            ask = QMessageBox::Question;
  // Each row gives the expected caption, icon, buttons and default button, the button text to
  // press, and the result MsgBox must return for that press.
  QTest::newRow("info") << mtInfo << "提示" << info << QStringList{"确定"} << "确定" << "确定" << mrOk;
  QTest::newRow("warning") << mtWarning << "警告" << warn << QStringList{"确定"} << "确定" << "确定" << mrOk;
  QTest::newRow("error") << mtError << "出错" << err << QStringList{"确定"} << "确定" << "确定" << mrOk;
  QTest::newRow("query yes") << mtQuery << "确认" << ask << QStringList{"是", "否"} << "是" << "是" << mrYes;
  QTest::newRow("query no") << mtQuery << "确认" << ask << QStringList{"是", "否"} << "是" << "否" << mrNo;
  QTest::newRow("query-cancel no") << mtQueryCancel << "确认" << ask << QStringList{"是", "否", "取消"} << "是"
                                   << "否" << mrNo;
  QTest::newRow("query-cancel cancel") << mtQueryCancel << "确认" << ask << QStringList{"是", "否", "取消"} << "是"
                                       << "取消" << mrCancel;
  // A retry box uses the question icon with the caption 警告, and its default is 重试 rather than 取消.
  QTest::newRow("retry") << mtRetryCancel << "警告" << ask << QStringList{"取消", "重试"} << "重试" << "重试"
                         << mrRetry;
  QTest::newRow("retry cancel") << mtRetryCancel << "警告" << ask << QStringList{"取消", "重试"} << "重试" << "取消"
                                << mrCancel;
}

void TestMessageSink::eachKindAndButton() {
  QFETCH(TMsgType, type);
  QFETCH(QString, caption);
  QFETCH(int, icon);
  QFETCH(QStringList, buttons);
  QFETCH(QString, defaultButton);
  QFETCH(QString, press);
  QFETCH(int, result);

  TQtMessageSink sink;
  // The answer starts at -1, so a box that is never answered cannot pass as any real result.
  int answer = -1;
  QString seenCaption, seenText, seenDefault;
  QStringList seenButtons;
  int seenIcon = -1;
  // The first lambda blocks inside the modal box that MsgBox opens. The second lambda gets that
  // box while it is showing, records what it sees and presses a button. The bool result is the
  // check that a box was found at all.
  const bool shown = ravo::test::DriveModal<QMessageBox>([&] { answer = sink.MsgBox("文件已经被占用，不能覆盖！", type); },
                                                         [&](QMessageBox* box) {
                                                           seenCaption = box->windowTitle();
                                                           seenText = box->text();
                                                           seenIcon = box->icon();
                                                           for (auto* b : box->buttons()) seenButtons << b->text();
                                                           if (box->defaultButton())
                                                             seenDefault = box->defaultButton()->text();
                                                           // Only the button whose text matches press is
                                                           // clicked; that click closes the box and lets MsgBox
                                                           // return its result into answer.
                                                           for (auto* b : box->buttons())
                                                             if (b->text() == press) b->click();
                                                         });
  QVERIFY(shown);
  QCOMPARE(seenCaption, caption);
  QCOMPARE(seenText, QString("文件已经被占用，不能覆盖！"));
  QCOMPARE(seenIcon, icon);
  // Both lists are sorted so that only the set of button texts is compared, not the order in which
  // buttons() reports them.
  seenButtons.sort();
  buttons.sort();
  QCOMPARE(seenButtons, buttons);
  QCOMPARE(seenDefault, defaultButton);
  QCOMPARE(answer, result);
}

void TestMessageSink::escapeAnswersTheSafeButton_data() {
  QTest::addColumn<TMsgType>("type");
  QTest::addColumn<int>("result");
  // Escape must give the harmless answer for each kind: OK for a plain notice, No for yes/no, and
  // Cancel wherever a Cancel button exists.
  QTest::newRow("info") << mtInfo << mrOk;
  QTest::newRow("query") << mtQuery << mrNo;
  QTest::newRow("query-cancel") << mtQueryCancel << mrCancel;
  QTest::newRow("retry") << mtRetryCancel << mrCancel;
}

void TestMessageSink::escapeAnswersTheSafeButton() {
  QFETCH(TMsgType, type);
  QFETCH(int, result);
  TQtMessageSink sink;
  int answer = -1;
  QVERIFY(ravo::test::DriveModal<QMessageBox>([&] { answer = sink.MsgBox("确定退出程序吗？", type); },
                                              [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }));
  QCOMPARE(answer, result);
}

void TestMessageSink::abortRetryIgnoreShowsNothing() {
  TQtMessageSink sink;
  bool shown = false;
  // A zero-delay timer fires on the next pass of an event loop. If MsgBox opened a modal box, it
  // would fire inside that box's loop and see an active modal widget.
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  // Here MsgBox returns mrNone at once, so the timer fires only at processEvents below, when no
  // modal widget can be active.
  QCOMPARE(sink.MsgBox("x", mtAbortRetryIgnore), mrNone);
  QCoreApplication::processEvents();
  QVERIFY(!shown);
}

void TestMessageSink::colourNumbers_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<QColor>("colour");
  // The number is read as 0x00BBGGRR. For 0xFFF0D7 the low byte D7 gives red 215, F0 gives green
  // 240 and FF gives blue 255.
  QTest::newRow("selected 0xFFF0D7") << 16773335 << QColor(215, 240, 255);
  QTest::newRow("quota 0xA8E3F4") << 11068404 << QColor(244, 227, 168);
  // 0x0000FF sets only the low byte, which is red.
  QTest::newRow("pure red") << 0x0000FF << QColor(255, 0, 0);
  // These system colour constants resolve through the application palette, not through their byte
  // values.
  QTest::newRow("button face") << int(clBtnFace) << QApplication::palette().color(QPalette::Button);
  QTest::newRow("menu highlight") << int(clMenuHighlight) << QApplication::palette().color(QPalette::Highlight);
}

void TestMessageSink::colourNumbers() {
  QFETCH(int, number);
  QFETCH(QColor, colour);
  QCOMPARE(ToQColor(number), colour);
  // Only non-negative numbers are checked back through FromQColor. A negative number maps to a
  // palette colour, and no reverse mapping is asserted for it.
  if (number >= 0) QCOMPARE(FromQColor(colour), number);
}

RAVO_GUI_TEST(TestMessageSink);
#include "test_message_sink.moc"
