// The construction-period frames as a user drives them: the periods and
// their checks, the capacity, the start year and month, the months of the
// last construction year, and the installation schedule with its balancing.
#include <QRadioButton>
#include <QScrollArea>

#include "input/uFrameElecPrice.h"
#include "input/uFrameSystemSchedule.h"
#include "input/uFrameYearInstalledCapacity.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// The two frames every construction test needs; passing them to TNavigator builds a navigator with
// only these frames instead of every frame of the build.
const QStringList kBoth{"TFrameYearInstalledCapacity", "TFrameSystemSchedule"};

/// Month m (1..12) of construction year index y.
Extended Month(TOpenProject& p, int m, int y) { return p.Value(kMonthInstallNames[m - 1], y); }

// Writes the month straight into the stored parameter without going through an edit. The tests
// that count commands after a setup expect none to be recorded, so nothing written here may add to
// the undo stack.
void SetMonth(TOpenProject& p, int m, int y, Extended v) {
  p.PM().SaveParamValue(p.Param(kMonthInstallNames[m - 1]), y, v);
}

/// Clears the schedule and sets the given cells {month, year index, kW}.
void PresetSchedule(TOpenProject& p, std::initializer_list<std::array<int, 3>> cells) {
  // Three year indices are cleared, which covers construction periods of up to three years; a
  // longer period would keep old months in its later years.
  for (int m = 1; m <= 12; ++m)
    for (int y = 0; y < 3; ++y) SetMonth(p, m, y, 0);
  // Each cell is {month 1..12, year index from 0, kW}; for example {10, 1, 500} puts 500 kW in
  // October of the second construction year.
  for (auto& c : cells) SetMonth(p, c[0], c[1], c[2]);
}

// Starts at column 1 because column 0 of a year grid holds the row labels, as "一月装机（kW）", so only
// the year headers are returned.
QStringList Titles(TYearGrid* g) {
  QStringList r;
  for (int c = 1; c < g->Model()->columnCount(); ++c)
    r << g->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return r;
}

/// Every grid of the navigator with exactly `years` year columns.
std::vector<TYearGrid*> GridsOf(TFrmProjectInfo& info, int years) {
  // Grids are picked by their number of year columns, so a period change can be checked on every
  // table of that length at once.
  std::vector<TYearGrid*> r;
  for (TYearGrid* g : info.findChildren<TYearGrid*>())
    if (g->YearCount() == years) r.push_back(g);
  return r;
}

}  // namespace

// Drives the capacity frame and the schedule frame through their edits and checks what is stored,
// what is shown, the messages and the undo stack.
class TestConstructionFrames : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void validationMessages_data();
  void validationMessages();
  void acceptedEntries_data();
  void acceptedEntries();
  void oneYearConstructionRunsToDecember();
  void periodChangeResizesTablesAndUndoRestoresThem();
  void startYearRebuildsCalendarTitles();
  void capacityChangeRefillsTheSchedule();
  void undoAndRedoShowTheStoredValues();
  void undoOfAMethodSwitchRestoresThePanels();
};

// The expected texts are the template project's values: a 2-year construction from April 2025, 20
// operation years, 50000 kW and 9 months in the last year.
void TestConstructionFrames::controlsShowTheParameters() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  QVERIFY(f);
  struct {
    QLineEdit* Edit;
    const char* Text;
    int MaxLength;
    const char* Param;
  } const rows[] = {
      {f->EdtBuild, "2", 2, "建设期"},
      {f->EdtCal, "20", 2, "运营期"},
      {f->EdtCapacity, "50000", 12, "装机容量"},
      {f->EdtBuildStartYear, "2025", 4, "建设起始年"},
      {f->EdtBuildStartMonth, "4", 2, "建设起始月"},
      {f->EdtLastYearMonthNum, "9", 2, "建设末年施工月数"},
      {f->EdtFirstYearMonthNum, "9", 2, "建设首年施工月数"},
  };
  for (auto& r : rows) {
    QCOMPARE(r.Edit->text(), QString(r.Text));
    QCOMPARE(r.Edit->maxLength(), r.MaxLength);
    // The "Tag" property of each edit holds the ID of the parameter it shows, and the other tests
    // look up the stored value through it.
    QCOMPARE(r.Edit->property("Tag").toInt(), p.Param(r.Param).ID());
  }
  // The first-year month count is hidden for this project, so only the last-year count is
  // editable.
  QVERIFY(!f->EdtFirstYearMonthNum->isVisibleTo(f));
  auto* s = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  TYearGrid* g = s->grdYear;
  QCOMPARE(g->Model()->rowCount(), 12);
  QCOMPARE(g->YearCount(), 2);
  QCOMPARE(g->CellText(0, 0), QString("一月装机（kW）"));
  QCOMPARE(g->CellText(11, 0), QString("十二月装机（kW）"));
  QCOMPARE(g->Cell(5, 2).toDouble(), 10000.0);  // June of the second year
  QCOMPARE(s->Rb1->text(), QString("本月装机次月并网"));
  QCOMPARE(s->Rb2->text(), QString("全部机组装机完成统一并网"));
  // The schedule grid offers no fill menu, since its cells are balanced against the capacity
  // instead of being filled year by year.
  QVERIFY(!g->HasFillMenu());
  // The periods take digits only; the others a signed decimal.
  TypeOver(f->EdtBuild, "1.5-");
  // "1.5-" keeps only the digits "15", so a period can never hold a fraction or a sign.
  QCOMPARE(f->EdtBuild->text(), QString("15"));
  TypeOver(f->EdtBuildStartMonth, "-3.");
  QCOMPARE(f->EdtBuildStartMonth->text(), QString("-3"));  // two characters at most
}

// One row per check: what is set up, what the user types into which edit,
// and the message with its shape.
void TestConstructionFrames::validationMessages_data() {
  // Every column is read by validationMessages; sort is cast back to TProjectSort there.
  QTest::addColumn<int>("sort");
  QTest::addColumn<QString>("setup");  // "name=value;…" and "m<month>y<year>=kW;…"
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  // Every row here expects the restoring shape: after the message the edit shows its old text
  // again.
  QTest::addColumn<bool>("keeps");  // keeping shape (wrong text stays) or restoring
  const int sole = int(psSole), acq = int(psPurchase);
  const QString range = "请输入合适的数值[1..12]！";
  QTest::newRow("start month 13") << sole << "" << "EdtBuildStartMonth" << "13" << range << false;
  QTest::newRow("start month 0") << sole << "" << "EdtBuildStartMonth" << "0" << range << false;
  QTest::newRow("start month -1") << sole << "" << "EdtBuildStartMonth" << "-1" << range << false;
  QTest::newRow("last months 13") << sole << "" << "EdtLastYearMonthNum" << "13" << range << false;
  QTest::newRow("last months 0") << sole << "" << "EdtLastYearMonthNum" << "0" << range << false;
  // 100 kW in May of the first year; a start month of 6 would leave that installation before
  // construction begins.
  QTest::newRow("start after first installed month")
      << sole << "m5y0=100" << "EdtBuildStartMonth" << "6" << "建设起始月不能小于首年有装机月份！" << false;
  // With one year, start month 5 and 9 months, construction runs May to January, past December.
  // The accepted limit is start + months − 1 ≤ 12, e.g. start 4 with 9 months.
  QTest::newRow("one year: start + months past December")
      << sole << "建设期=1;建设末年施工月数=9;clear" << "EdtBuildStartMonth" << "5"
      << "建设起始月加建设末年施工月数不能大于12！" << false;
  // The template's last installed month is September of year 2, so 8 months would end construction
  // before it.
  QTest::newRow("last months before last installed month")
      << sole << "" << "EdtLastYearMonthNum" << "8" << "建设末年施工月数不能小于末年有装机月份！" << false;
  QTest::newRow("one year: months end before installed month")
      << sole << "建设期=1;clear;m9y0=100" << "EdtLastYearMonthNum" << "5"
      << "建设末年施工月数不能小于末年有装机月份！" << false;
  // Start 4 with 10 months would run to January of the next year, so the start-plus-months rule
  // fires even though September stays covered.
  QTest::newRow("one year: last months past December")
      << sole << "建设期=1;clear;m9y0=100" << "EdtLastYearMonthNum" << "10"
      << "建设起始月加建设末年施工月数不能大于12！" << false;
  // Acquisition in year 10 with 5 operation years: a construction of 5 gives 5 + 5 = 10, which is
  // not greater than 10.
  QTest::newRow("acquisition: construction too short")
      << acq << "收购发生于=10;运营期=5" << "EdtBuild" << "5" << "建设期+运营期应大于收购发生于第几年！" << false;
  // Construction 2 plus operation 8 is again exactly 10, so it is refused. Typing 9 is accepted in
  // acceptedEntries.
  QTest::newRow("acquisition: operation too short")
      << acq << "收购发生于=10;建设期=2" << "EdtCal" << "8" << "运营期+建设期应大于收购发生于第几年！" << false;
  QTest::newRow("no construction year") << sole << "" << "EdtBuild" << "0" << "建设期至少为1年！" << false;
  // The accepted capacity range is greater than 0 and at most 10000000 kW. The next row checks the
  // upper end.
  QTest::newRow("negative capacity")
      << sole << "" << "EdtCapacity" << "-100" << "装机容量应大于0且不大于10000000（kW）！" << false;
  QTest::newRow("capacity beyond any plant")
      << sole << "" << "EdtCapacity" << "999999999999" << "装机容量应大于0且不大于10000000（kW）！" << false;
  QTest::newRow("no operation year") << sole << "" << "EdtCal" << "0" << "运营期至少为1年！" << false;
}

namespace {

// Runs before the navigator is built, so the frames load these values as if they came from the
// project file.
void Setup(TOpenProject& p, const QString& setup) {
  for (const QString& item : setup.split(';', Qt::SkipEmptyParts)) {
    // "clear" empties the schedule before the cells that follow it are set, so the order of the
    // items matters.
    if (item == "clear") {
      PresetSchedule(p, {});
      continue;
    }
    const QString key = item.section('=', 0, 0), value = item.section('=', 1);
    static const QRegularExpression cell("^m(\\d+)y(\\d+)$");
    // Keys like "m5y0" address a schedule cell (month 5, year index 0). Any other key is taken as
    // a parameter name and preset with its value.
    if (auto m = cell.match(key); m.hasMatch()) SetMonth(p, m.captured(1).toInt(), m.captured(2).toInt(), value.toDouble());
    else Preset(p.PM(), key.toUtf8().constData(), value.toDouble());
  }
}

}  // namespace

// A refused entry must leave everything as it was: one info message, the old text, the focus still
// in the edit, the stored value unchanged and no command recorded.
void TestConstructionFrames::validationMessages() {
  QFETCH(int, sort);
  QFETCH(QString, setup);
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(bool, keeps);
  TOpenProject p{TProjectSort(sort)};
  Setup(p, setup);
  TNavigator nav(p, kBoth);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  auto* e = f->findChild<QLineEdit*>(edit);
  QVERIFY(e);
  const QString before = e->text();
  // The parameter is found by the edit's Tag ID, so the check does not depend on the row's name.
  const int id = e->property("Tag").toInt();
  const Extended stored = p.PM().GetParamByID(id)->Value();
  TypeOver(e, typed);
  nav.Info->OccurOnExit();  // leave the edit
  QCOMPARE(p.Sink.Messages.size(), size_t(1));
  QCOMPARE(QString::fromStdString(p.Sink.Last()), message);
  QCOMPARE(p.Sink.Messages.back().Type, mtInfo);
  QCOMPARE(e->text(), keeps ? typed : before);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));  // the focus stays in the edit
  QCOMPARE(p.PM().GetParamByID(id)->Value(), stored);
  QCOMPARE(p.UndoCount(), size_t(0));
  // Enter runs the same check.
  p.Sink.Messages.clear();
  // The second pass types the same refused text again and commits it with Enter, which runs the
  // same check as leaving the edit.
  TypeOver(e, typed);
  QTest::keyClick(e, Qt::Key_Return);
  QCOMPARE(QString::fromStdString(p.Sink.Last()), message);
  QCOMPARE(p.UndoCount(), size_t(0));
}

void TestConstructionFrames::acceptedEntries_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("param");
  QTest::addColumn<double>("stored");
  const int sole = int(psSole), acq = int(psPurchase);
  // 6 + 5 = 11 is greater than the acquisition year 10, so it is accepted.
  QTest::newRow("acquisition: construction long enough")
      << acq << "收购发生于=10;运营期=5" << "EdtBuild" << "6" << "建设期" << 6.0;
  QTest::newRow("acquisition: operation long enough")
      << acq << "收购发生于=10;建设期=2" << "EdtCal" << "9" << "运营期" << 9.0;
  // Equal to the first installed month (May) is allowed; only a later start is refused.
  QTest::newRow("start month at the first installed month")
      << sole << "m5y0=100" << "EdtBuildStartMonth" << "5" << "建设起始月" << 5.0;
  // The last-months count is preset to 11, so typing 9, equal to September's installation, is a
  // real change that is still allowed.
  QTest::newRow("last months at the last installed month")
      << sole << "建设末年施工月数=11" << "EdtLastYearMonthNum" << "9" << "建设末年施工月数" << 9.0;
  QTest::newRow("last months beyond it") << sole << "" << "EdtLastYearMonthNum" << "12" << "建设末年施工月数" << 12.0;
  // Start 7 with 6 months ends exactly in December (7 + 6 − 1 = 12).
  QTest::newRow("one year within December")
      << sole << "建设期=1;建设末年施工月数=6;clear" << "EdtBuildStartMonth" << "7" << "建设起始月" << 7.0;
  QTest::newRow("capacity") << sole << "" << "EdtCapacity" << "1234.5" << "装机容量" << 1234.5;
}

// An accepted entry records exactly one command, shows no message and sends the focus to the
// navigator's category panel group.
void TestConstructionFrames::acceptedEntries() {
  QFETCH(int, sort);
  QFETCH(QString, setup);
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, param);
  QFETCH(double, stored);
  TOpenProject p{TProjectSort(sort)};
  Setup(p, setup);
  TNavigator nav(p, kBoth);
  auto* e = nav.Info->findChild<QLineEdit*>(edit);
  TypeOver(e, typed);
  nav.Info->OccurOnExit();
  QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
  // Parameter names are looked up as UTF-8 byte strings, so the QString is converted first.
  QCOMPARE(double(p.Value(param.toUtf8().constData())), stored);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(nav.Info->CategoryPanelGroup()->hasFocus());
}

// Shortening the construction to one year resets the last-year months to 13 − start month 4 = 9,
// so the single year runs to December. The period and the months form a single undo command.
void TestConstructionFrames::oneYearConstructionRunsToDecember() {
  TOpenProject p;
  Preset(p.PM(), "建设末年施工月数", 6);
  TNavigator nav(p, kBoth);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  TypeOver(f->EdtBuild, "1");
  QTest::keyClick(f->EdtBuild, Qt::Key_Return);
  QCOMPARE(p.Value("建设期"), 1.0);
  QCOMPARE(p.Value("建设末年施工月数"), 9.0);  // 13 − start month 4
  QCOMPARE(f->EdtLastYearMonthNum->text(), QString("9"));
  QCOMPARE(p.UndoCount(), size_t(1));  // one command: the period with its months
  // Undo puts the months back too, and the edits show it; redo sets them again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("建设期"), 2.0);
  QCOMPARE(p.Value("建设末年施工月数"), 6.0);
  QCOMPARE(f->EdtBuild->text(), QString("2"));
  QCOMPARE(f->EdtLastYearMonthNum->text(), QString("6"));
  QVERIFY(p.Project->Redo());
  QCOMPARE(p.Value("建设末年施工月数"), 9.0);
  QCOMPARE(f->EdtBuild->text(), QString("1"));
  QCOMPARE(f->EdtLastYearMonthNum->text(), QString("9"));
  // From 1 to 1: nothing changes.
  Preset(p.PM(), "建设末年施工月数", 7);
  TypeOver(f->EdtBuild, "1");
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("建设末年施工月数"), 7.0);
  QCOMPARE(p.UndoCount(), size_t(1));
}

// The full navigator is used so that every year table is counted. 22 calculation years are 2
// construction years plus 20 operation years.
void TestConstructionFrames::periodChangeResizesTablesAndUndoRestoresThem() {
  TOpenProject p;
  TNavigator nav(p);  // every frame this build has
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  auto* s = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  const size_t calcGrids = GridsOf(*nav.Info, 22).size();
  const size_t buildGrids = GridsOf(*nav.Info, 2).size();
  QVERIFY(buildGrids >= 1);  // the schedule at least

  // Construction period 2 -> 3.
  TypeOver(f->EdtBuild, "3");
  nav.Info->OccurOnExit();
  // 3 construction years + 20 operation years = 23.
  QCOMPARE(p.Value("计算期"), 23.0);
  QCOMPARE(s->grdYear->YearCount(), 3);
  QCOMPARE(Titles(s->grdYear), (QStringList{"第1年", "第2年", "第3年"}));
  QCOMPARE(GridsOf(*nav.Info, 3).size(), buildGrids);
  QCOMPARE(GridsOf(*nav.Info, 23).size(), calcGrids);
  // Per-year parameters carry one value per calculation year, so their value count follows the
  // period too.
  QCOMPARE(p.Param("材料费（金额）").ValueCount(), 23);
  // The schedule was completed up to the capacity in the new last year.
  QCOMPARE(Month(p, 12, 2), 0.0);  // the old schedule already holds the capacity
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("建设期"), 2.0);
  QCOMPARE(p.Value("计算期"), 22.0);
  QCOMPARE(s->grdYear->YearCount(), 2);
  QCOMPARE(GridsOf(*nav.Info, 2).size(), buildGrids);
  QCOMPARE(GridsOf(*nav.Info, 22).size(), calcGrids);
  QCOMPARE(p.Param("材料费（金额）").ValueCount(), 22);

  // Operation period 20 -> 15 and back by undo.
  TypeOver(f->EdtCal, "15");
  QTest::keyClick(f->EdtCal, Qt::Key_Return);
  // 2 construction years + 15 operation years = 17. The schedule keeps its 2 construction years.
  QCOMPARE(p.Value("计算期"), 17.0);
  QCOMPARE(GridsOf(*nav.Info, 17).size(), calcGrids);
  QCOMPARE(s->grdYear->YearCount(), 2);
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("计算期"), 22.0);
  QCOMPARE(GridsOf(*nav.Info, 22).size(), calcGrids);
  QVERIFY(p.Project->Redo());
  QCOMPARE(GridsOf(*nav.Info, 17).size(), calcGrids);
}

// Year style 0 titles years as "第n年"; style 1 uses calendar years. Only style 1 has titles that
// depend on the start year.
void TestConstructionFrames::startYearRebuildsCalendarTitles() {
  for (int style : {0, 1}) {
    TOpenProject p;
    p.Config.SetYearStyle(style);
    TNavigator nav(p, kBoth);
    auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
    auto* s = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
    const QStringList before = Titles(s->grdYear);
    QCOMPARE(before, style ? QStringList({"2025年", "2026年"}) : QStringList({"第1年", "第2年"}));
    TypeOver(f->EdtBuildStartMonth, "3");
    nav.Info->OccurOnExit();
    QCOMPARE(p.Value("建设起始月"), 3.0);
    QCOMPARE(Titles(s->grdYear), before);
    TypeOver(f->EdtBuildStartYear, "2016");
    nav.Info->OccurOnExit();
    QCOMPARE(p.Value("建设起始年"), 2016.0);
    QCOMPARE(Titles(s->grdYear), style ? QStringList({"2016年", "2017年"}) : before);
    // The frame's remembered start year follows only in calendar style; in numbered style it stays
    // at the template's 2025.
    QCOMPARE(f->FOldStartYear, style ? 2016.0 : 2025.0);
  }
}

// Raising the capacity by 1000 kW adds the whole difference to the balancing cell: September of
// year 2 goes from 8000 to 9000.
void TestConstructionFrames::capacityChangeRefillsTheSchedule() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  auto* s = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  TypeOver(f->EdtCapacity, "51000");
  nav.Info->OccurOnExit();
  // The increase goes to the last construction month (September of year 2).
  QCOMPARE(Month(p, 9, 1), 9000.0);
  // Grid row 8 is September and column 2 the second year: row = month − 1, column = year index +
  // 1.
  QCOMPARE(s->grdYear->Cell(8, 2).toDouble(), 9000.0);
}

// ------------------------------------------------------------------ schedule

class TestInstallSchedule : public QObject {
  Q_OBJECT
private slots:
  // In the template, construction starts in April, so a first-year month before April is refused.
  void firstYearMonthBeforeStartMonth();
  void balancing();
  void refusedEdits_data();
  void refusedEdits();
  void undoRestoresTheBalancingCellToo();
};

void TestInstallSchedule::firstYearMonthBeforeStartMonth() {
  TOpenProject p;  // start month 4
  TNavigator nav(p, kBoth);
  TYearGrid* g = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  // Row 2, column 1 is March of the first year.
  EditCell(g, 2, 1, "50");  // March of the first year
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"首年装机月份不能小于建设起始月！"});
  QCOMPARE(Month(p, 3, 0), 0.0);
  QCOMPARE(g->Cell(2, 1).toDouble(), 0.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  EditCell(g, 3, 1, "50");  // April
  QCOMPARE(p.Sink.Messages.size(), size_t(1));
  QCOMPARE(Month(p, 4, 0), 50.0);
  // The balancing cell takes up the difference: 8000 − 50 = 7950, keeping the total at the
  // capacity.
  QCOMPARE(Month(p, 9, 1), 7950.0);  // the balancing cell: September of the last year
  QCOMPARE(g->Cell(8, 2).toDouble(), 7950.0);
  QCOMPARE(p.UndoCount(), size_t(1));
}

namespace {

/// Capacity 1000 kW, two construction years from January, ten months in
/// the second year; October of year 2 balances.
void BalancingProject(TOpenProject& p) {
  // The three cells add up to 200 + 300 + 500 = 1000 kW, exactly the capacity, with the balancing
  // October cell holding 500.
  Preset(p.PM(), "装机容量", 1000);
  Preset(p.PM(), "建设起始月", 1);
  Preset(p.PM(), "建设末年施工月数", 10);
  PresetSchedule(p, {{1, 0, 200}, {3, 1, 300}, {10, 1, 500}});
}

// Only two year indices are summed, matching the two-year construction of BalancingProject.
Extended Total(TOpenProject& p) {
  Extended t = 0;
  for (int m = 1; m <= 12; ++m)
    for (int y = 0; y < 2; ++y) t += Month(p, m, y);
  return t;
}

}  // namespace

// Each edit moves the difference into October of year 2: 500 − 300 = 200, then 200 + 150 = 350,
// then 350 + 300 = 650, and the total stays 1000.
void TestInstallSchedule::balancing() {
  TOpenProject p;
  BalancingProject(p);
  TNavigator nav(p, kBoth);
  TYearGrid* g = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  EditCell(g, 4, 1, "300");  // May of year 1
  QCOMPARE(Month(p, 5, 0), 300.0);
  QCOMPARE(Month(p, 10, 1), 200.0);
  QCOMPARE(g->Cell(9, 2).toDouble(), 200.0);
  QCOMPARE(Total(p), 1000.0);
  // Lowering a month raises the balancing cell.
  EditCell(g, 0, 1, "50");  // January of year 1: 200 -> 50
  QCOMPARE(Month(p, 10, 1), 350.0);
  // An empty cell is 0 and the balancing cell takes it up.
  EditCell(g, 2, 2, "");  // March of year 2: 300 -> 0
  QCOMPARE(Month(p, 3, 1), 0.0);
  QCOMPARE(Month(p, 10, 1), 650.0);
  QCOMPARE(Total(p), 1000.0);
  // Three accepted cell edits give three commands; the balancing change is part of each one, not a
  // command of its own.
  QCOMPARE(p.UndoCount(), size_t(3));
  QVERIFY(p.Sink.Messages.empty());
}

void TestInstallSchedule::refusedEdits_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("year");
  QTest::addColumn<QString>("typed");
  // An empty message means the text is not a number and is refused without any box.
  QTest::addColumn<QString>("message");  // empty: refused silently (not a number)
  QTest::newRow("the balancing cell itself")
      << "" << 10 << 1 << "400"
      << "建设期第2年10月是装机进度的平衡月份：它的装机等于装机容量减去其他月份的装机，不能直接修改！"
         "请修改其他月份的装机或装机容量。";
  QTest::newRow("negative") << "" << 5 << 0 << "-5" << "装机进度取值范围：[0,10000000]（kW）";
  QTest::newRow("letters") << "" << 5 << 0 << "x1" << "";
  // The balancing cell holds 500 kW, so putting 501 in June of year 1 would drive it to −1 kW.
  QTest::newRow("balancing cell would fall below 0")
      << "" << 6 << 0 << "501" << "装机进度合计不能大于装机容量1000 kW！平衡月份（建设期第2年10月）只剩500 kW可以抵减。";
  // November of year 2 lies beyond the 10 construction months of the last year.
  QTest::newRow("after the last construction month")
      << "" << 11 << 1 << "10" << "装机月份不能大于建设末年施工月数！";
  // One year from April with 6 months ends in September, so October is outside construction.
  QTest::newRow("one year: after start + months")
      << "建设期=1;建设起始月=4;建设末年施工月数=6" << 10 << 0 << "10" << "装机月份不能大于建设末年施工月数！";
  // Start month 10 with 6 months runs past December, so the schedule has no month left to balance
  // with and any edit is refused.
  QTest::newRow("one year: no month of its own to balance with")
      << "建设期=1;建设起始月=10;建设末年施工月数=6" << 10 << 0 << "10"
      << "建设起始月与建设末年施工月数超出了12个月，装机进度无法平衡，请先改正！";
}

// Setup runs after BalancingProject, so its presets override the balancing project's values for
// that row.
void TestInstallSchedule::refusedEdits() {
  QFETCH(QString, setup);
  QFETCH(int, month);
  QFETCH(int, year);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  TOpenProject p;
  BalancingProject(p);
  Setup(p, setup);
  TNavigator nav(p, kBoth);
  TYearGrid* g = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  const Extended before = Month(p, month, year), balance = Month(p, 10, 1);
  EditCell(g, month - 1, year + 1, typed);
  // A refused edit must leave the cell, its display, the balancing cell and the undo stack
  // unchanged.
  QCOMPARE(Month(p, month, year), before);
  QCOMPARE(g->Cell(month - 1, year + 1).toDouble(), double(before));
  QCOMPARE(Month(p, 10, 1), balance);
  QCOMPARE(p.UndoCount(), size_t(0));
  if (message.isEmpty()) QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
  else QCOMPARE(p.Sink.Texts(), std::vector<std::string>{message.toStdString()});
}

// One undo restores both the edited May cell and the balancing October cell, since they form a
// single command.
void TestInstallSchedule::undoRestoresTheBalancingCellToo() {
  TOpenProject p;
  BalancingProject(p);
  TNavigator nav(p, kBoth);
  TYearGrid* g = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  EditCell(g, 4, 1, "300");
  QCOMPARE(Month(p, 10, 1), 200.0);
  QVERIFY(p.Project->Undo());
  QCOMPARE(Month(p, 5, 0), 0.0);
  QCOMPARE(Month(p, 10, 1), 500.0);
  QCOMPARE(Total(p), 1000.0);
  QCOMPARE(g->Cell(4, 1).toDouble(), 0.0);
  QCOMPARE(g->Cell(9, 2).toDouble(), 500.0);
  QVERIFY(p.Project->Redo());
  QCOMPARE(Month(p, 5, 0), 300.0);
  QCOMPARE(Month(p, 10, 1), 200.0);
  QCOMPARE(Total(p), 1000.0);
}

// Undo and redo of a capacity, period or start-month edit: the edits and
// the schedule show what is stored, the schedule months included.
void TestConstructionFrames::undoAndRedoShowTheStoredValues() {
  // Going from 50000 to 60000 kW raises September of year 2 from 8000 to 18000.
  TOpenProject p;
  TNavigator nav(p, kBoth);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  TYearGrid* g = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  TypeOver(f->EdtCapacity, "60000");
  nav.Info->OccurOnExit();
  QCOMPARE(Month(p, 9, 1), 18000.0);  // September of the last year balances
  QCOMPARE(g->Cell(8, 2).toDouble(), 18000.0);
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("装机容量"), 50000.0);
  QCOMPARE(f->EdtCapacity->text(), QString("50000"));
  QCOMPARE(Month(p, 9, 1), 8000.0);
  QCOMPARE(g->Cell(8, 2).toDouble(), 8000.0);
  QVERIFY(p.Project->Redo());
  QCOMPARE(f->EdtCapacity->text(), QString("60000"));
  // Redo sets the stored result again instead of adding the 10000 kW increase a second time, which
  // would give 28000.
  QCOMPARE(Month(p, 9, 1), 18000.0);  // not 28 000
  QCOMPARE(g->Cell(8, 2).toDouble(), 18000.0);
  const std::pair<QLineEdit*, const char*> edits[] = {{f->EdtCal, "25"}, {f->EdtBuildStartMonth, "3"}};
  // Each pair is typed, undone and redone in turn, and the edit must show the stored text after
  // each step.
  for (auto [edit, typed] : edits) {
    const QString before = edit->text();
    TypeOver(edit, typed);
    nav.Info->OccurOnExit();
    QCOMPARE(edit->text(), QString(typed));
    QVERIFY(p.Project->Undo());
    QCOMPARE(edit->text(), before);
    QVERIFY(p.Project->Redo());
    QCOMPARE(edit->text(), QString(typed));
  }
  QVERIFY(p.Sink.Messages.empty());
}

void TestConstructionFrames::undoOfAMethodSwitchRestoresThePanels() {
  // The construction frames and a frame whose panels follow a method
  // choice, in one navigator: each follows what the edits change, also
  // the edits made in another frame, and what undo and redo put back.
  TOpenProject p;
  TNavigator nav(p, {"TFrameYearInstalledCapacity", "TFrameSystemSchedule", "TFrameElecPrice"});
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  TYearGrid* schedule = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear;
  auto* price = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  // Lists, in a fixed order, which of the four tariff panels are visible within the tariff frame.
  auto shown = [price] {
    QStringList r;
    for (QWidget* w : {price->pnlIsTwo, price->pnlfocus, price->pnlxmtz, price->pnlzbj})
      if (w->isVisibleTo(price)) r << w->objectName();
    return r;
  };
  // The panels of the entered tariff, which is the template's method 0.
  const QStringList entered{"pnlIsTwo", "pnlfocus"};
  QCOMPARE(shown(), entered);

  Click(price->RbEle3);  // the tariff solved from the equity IRR
  // Method 2 is stored for the third radio button.
  QCOMPARE(p.Value("电价输入方式"), 2.0);
  QCOMPARE(shown(), QStringList{"pnlzbj"});
  TypeOver(f->EdtCapacity, "60000");
  nav.Info->OccurOnExit();
  QCOMPARE(schedule->Cell(8, 2).toDouble(), 18000.0);
  QCOMPARE(shown(), QStringList{"pnlzbj"});  // the capacity is none of the tariff frame's business

  // Undo the capacity: the schedule follows, the tariff panels stay.
  QVERIFY(p.Project->Undo());
  QCOMPARE(schedule->Cell(8, 2).toDouble(), 8000.0);
  QCOMPARE(shown(), QStringList{"pnlzbj"});
  // Undo the method switch: the entered tariff's button and panels again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("电价输入方式"), 0.0);
  QVERIFY(price->RbEle1->isChecked() && !price->RbEle3->isChecked());
  QCOMPARE(shown(), entered);
  // Two commands were made and both undone; after one redo one command remains on the stack, as
  // the count below expects.
  QVERIFY(p.Project->Redo());
  QVERIFY(price->RbEle3->isChecked());
  QCOMPARE(shown(), QStringList{"pnlzbj"});
  QCOMPARE(p.UndoCount(), size_t(1));  // showing the stored values recorded nothing

  // A period typed in the construction frame resizes the tariff table; its undo too.
  QCOMPARE(price->grdYear->YearCount(), 22);
  TypeOver(f->EdtCal, "25");
  nav.Info->OccurOnExit();
  // 2 construction years + 25 operation years = 27 years in the tariff table.
  QCOMPARE(price->grdYear->YearCount(), 27);
  QVERIFY(p.Project->Undo());
  QCOMPARE(price->grdYear->YearCount(), 22);
  QCOMPARE(f->EdtCal->text(), QString("20"));
  QVERIFY(p.Sink.Messages.empty());
}

// Each class is registered under its own name, so the test binary can run either one by name or
// both together.
RAVO_GUI_TEST(TestConstructionFrames);
RAVO_GUI_TEST(TestInstallSchedule);
#include "test_construction_frames.moc"
