// The recent-file list: the rules of section "RecentFile", the "最近打开"
// menu and the welcome list with its pop-up menu.
#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "gui_fixture.h"
#include "shell/uMain.h"
#include "shell/uRecentFiles.h"
#include "shell/uWelcome.h"
#include "store/uIniFile.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TRecordingSink;

namespace {

using TValues = TIniFile::TValues;

// Expected entries keyed "0", "1", … in list order, which is how Entries reports a list with no
// gaps.
TValues Numbered(const std::vector<std::string>& paths) {
  TValues r;
  for (size_t i = 0; i < paths.size(); ++i) r.emplace_back(std::to_string(i), paths[i]);
  return r;
}

QStringList MenuTexts(QMenu* m) {
  QStringList r;
  for (auto* a : m->actions()) r << a->text();
  return r;
}

QStringList ListTexts(QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

}  // namespace

class TestRecentFiles : public QObject {
  Q_OBJECT
private slots:
  void addKeepsTenNewestFirst();
  void addMovesAnExistingEntryToTheTop();
  void addIgnoresAnEmptyName();
  void removeLeavesAGapUntilTheNextAdd();
  void otherSectionsSurvive();
  void closedFilesEnterTheMenuAndTheWelcomeList();
  void popupRemovesAnEntry();
  void ampersandIsNoAccelerator();
};

// Eleven adds keep ten entries. f0, the oldest, is dropped, and f10 down to f1 are keyed "0" to
// "9".
void TestRecentFiles::addKeepsTenNewestFirst() {
  ravo::test::TAppFolder app;
  TRecentFiles recent(app.File("SysConfig.ini"));
  std::vector<std::string> expected;
  for (int i = 0; i < 11; ++i) recent.Add("/p/f" + std::to_string(i) + ".ravo");
  for (int i = 10; i >= 1; --i) expected.push_back("/p/f" + std::to_string(i) + ".ravo");
  QCOMPARE(recent.Entries(), Numbered(expected));
}

void TestRecentFiles::addMovesAnExistingEntryToTheTop() {
  ravo::test::TAppFolder app;
  TRecentFiles recent(app.File("SysConfig.ini"));
  // After these adds the order is A c b a. Adding b again moves it to the top: b A c a.
  for (const char* f : {"/a.ravo", "/b.ravo", "/c.ravo", "/A.ravo"}) recent.Add(f);
  recent.Add("/b.ravo");
  // Exact text comparison: "/A.ravo" and "/a.ravo" are two entries.
  QCOMPARE(recent.Entries(), Numbered({"/b.ravo", "/A.ravo", "/c.ravo", "/a.ravo"}));
}

void TestRecentFiles::addIgnoresAnEmptyName() {
  ravo::test::TAppFolder app;
  TRecentFiles recent(app.File("SysConfig.ini"));
  recent.Add("/a.ravo");
  recent.Add("");
  QCOMPARE(recent.Entries(), Numbered({"/a.ravo"}));
}

// Remove keeps the other keys, so c stays at "0" and a at "2". The next Add renumbers the list
// from "0" with no gap.
void TestRecentFiles::removeLeavesAGapUntilTheNextAdd() {
  ravo::test::TAppFolder app;
  TRecentFiles recent(app.File("SysConfig.ini"));
  for (const char* f : {"/a.ravo", "/b.ravo", "/c.ravo"}) recent.Add(f);  // c b a
  recent.Remove("/b.ravo");
  QCOMPARE(recent.Entries(), (TValues{{"0", "/c.ravo"}, {"2", "/a.ravo"}}));
  recent.Add("/d.ravo");
  QCOMPARE(recent.Entries(), Numbered({"/d.ravo", "/c.ravo", "/a.ravo"}));
}

// TRecentFiles writes the same settings file, and the YearStyle section must still hold its value
// afterwards.
void TestRecentFiles::otherSectionsSurvive() {
  ravo::test::TAppFolder app;
  TIniFile ini(app.File("SysConfig.ini"));
  ini.WriteInteger("YearStyle", "YearStyle", 1);
  TRecentFiles recent(app.File("SysConfig.ini"));
  recent.Add("/a.ravo");
  recent.Add("/b.ravo");
  QCOMPARE(ini.ReadInteger("YearStyle", "YearStyle", 0), 1);
}

void TestRecentFiles::closedFilesEnterTheMenuAndTheWelcomeList() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  const std::string a = ravo::test::MakeProject(app.Project("甲.ravo"));
  const std::string b = ravo::test::MakeProject(app.Project("乙.ravo"));
  TFrmMain main;
  // A fresh start lists nothing.
  QVERIFY(MenuTexts(main.RecentMenu()).isEmpty());
  QVERIFY(main.OpenProject(QString::fromStdString(a)));
  QVERIFY(main.OpenProject(QString::fromStdString(b)));
  // Closing a file lists it: the menu shows the full path, the welcome list only the file name.
  main.CloseProject(main.Projects().FindProject(a));
  QCOMPARE(MenuTexts(main.RecentMenu()), QStringList{QString::fromStdString(a)});
  QCOMPARE(ListTexts(main.Welcome()->RecentList()), QStringList{"甲.ravo"});
  main.CloseProject(main.Projects().FindProject(b));
  QCOMPARE(MenuTexts(main.RecentMenu()), (QStringList{QString::fromStdString(b), QString::fromStdString(a)}));
  QCOMPARE(ListTexts(main.Welcome()->RecentList()), (QStringList{"乙.ravo", "甲.ravo"}));
  // Open again: listed nowhere while open.
  QVERIFY(main.OpenProject(QString::fromStdString(a)));
  QCOMPARE(MenuTexts(main.RecentMenu()), QStringList{QString::fromStdString(b)});
  QCOMPARE(ListTexts(main.Welcome()->RecentList()), QStringList{"乙.ravo"});
  // A menu entry opens its file (after the menu's own handling).
  main.RecentMenu()->actions().first()->trigger();
  QTRY_COMPARE(main.Projects().Count(), 2);
  QVERIFY(main.Projects().FindProject(b));
  // b is open now, so nothing is left to list.
  QVERIFY(MenuTexts(main.RecentMenu()).isEmpty());
  QVERIFY(sink.Messages.empty());
}

void TestRecentFiles::popupRemovesAnEntry() {
  ravo::test::TAppFolder app;
  TRecordingSink sink;
  // Written before TFrmMain is built, so main loads these three entries.
  TRecentFiles recent(Common::GetConfigFile());
  for (const char* f : {"/x/a.ravo", "/x/b.ravo", "/x/c.ravo"}) recent.Add(f);  // c b a
  TFrmMain main;
  TFrmWelcome* w = main.Welcome();
  QCOMPARE(ListTexts(w->RecentList()), (QStringList{"c.ravo", "b.ravo", "a.ravo"}));
  // Row 1 is b, and the entry keeps its full path for the pop-up actions.
  QVERIFY(w->SelectPopupEntry(1));
  QCOMPARE(w->MouseDownRightFileName(), std::string("/x/b.ravo"));
  QStringList popup;
  for (auto* act : w->PopupMenu()->actions()) popup << act->text();
  QCOMPARE(popup, (QStringList{"打开", "打开所在文件夹", "从最近打开项目列表移除"}));
  // The third action removes b, leaving the gap at key "1" in the settings as well as in both
  // lists.
  w->PopupMenu()->actions().at(2)->trigger();
  QCOMPARE(recent.Entries(), (TValues{{"0", "/x/c.ravo"}, {"2", "/x/a.ravo"}}));
  QCOMPARE(ListTexts(w->RecentList()), (QStringList{"c.ravo", "a.ravo"}));
  QCOMPARE(MenuTexts(main.RecentMenu()), (QStringList{"/x/c.ravo", "/x/a.ravo"}));
  // "打开" on an entry whose file is gone says so and opens nothing.
  QVERIFY(w->SelectPopupEntry(0));
  w->PopupMenu()->actions().at(0)->trigger();
  QCOMPARE(sink.Texts(), std::vector<std::string>{"该项目文件不存在或者可能被删除！"});
  QCOMPARE(main.Projects().Count(), 0);
  // A row past the end selects nothing.
  QVERIFY(!w->SelectPopupEntry(5));
}

// The menu shows "&" doubled so it is not taken as an accelerator. The tooltip keeps the path as
// stored.
void TestRecentFiles::ampersandIsNoAccelerator() {
  ravo::test::TAppFolder app;
  // The temporary writes the entry and is gone before TFrmMain reads the settings.
  TRecentFiles(Common::GetConfigFile()).Add("/x/R&D.ravo");
  TFrmMain main;
  QCOMPARE(MenuTexts(main.RecentMenu()), QStringList{"/x/R&&D.ravo"});
  QCOMPARE(main.RecentMenu()->actions().first()->toolTip(), QString("/x/R&D.ravo"));
}

RAVO_GUI_TEST(TestRecentFiles);
#include "test_recent_files.moc"
