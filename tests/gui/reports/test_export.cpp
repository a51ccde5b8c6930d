// Export: the selection dialog of "导出全部" (its list per kind of project,
// the "全选" coupling, the empty choice), export of the shown report or
// sensitivity table, export of the chosen reports into one workbook in list
// order, the status label, cancelling, a target that cannot be written,
// and the export of any grid as it is shown.  Workbooks are read back with
// openpyxl.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <fstream>

#include "reports/uExportGrid.h"
#include "reports/uFrmSelReports.h"
#include "reports/uReportActions.h"
#include "reports/uReportGrid.h"
#include "reports/uXlsxExport.h"
#include "sensitivity/uFrmSensitiveCoefficient.h"
#include "sensitivity/uFrmSensitiveMore.h"
#include "sensitivity/uFrmSensitiveSingle.h"
#include "sensitivity/uSensitive.h"
#include "test_report_helpers.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::ClickCheck;
using ravo::test::QS;
using ravo::test::ReadWorkbook;
using ravo::test::SheetNames;
using ravo::test::TReportFixture;

Q_DECLARE_METATYPE(ravo::TProjectSort)

namespace {

/// Answers the export's save dialog with `Answer` and records what it was
/// asked and what the status label said at that moment.
class TChooser {
public:
  QStringList Proposed;
  QStringList Hints;
  QString Answer;

  TChooser(TFrmMain& main, QString answer) : Answer(std::move(answer)) {
    SetExportFileChooser([this, &main](QWidget*, const QString& proposed) {
      Proposed << proposed;
      Hints << main.lbHint()->text();
      return Answer;
    });
  }
  ~TChooser() { SetExportFileChooser({}); }
  TChooser(const TChooser&) = delete;
  TChooser& operator=(const TChooser&) = delete;
};

/// A single-factor analysis of the first factor with its first two schemes.
bool RunSingleFactor(TProject& p) {
  TSensitiveManager* m = p.SensitiveManager();
  TSensitiveChoices c = m->StoredChoices(smSingle);
  for (size_t i = 0; i < c.Factors.size(); ++i) {
    c.Factors[i].Selected = i == 0;
    for (size_t k = 0; k < c.Factors[i].Schemes.size(); ++k) c.Factors[i].Schemes[k].Selected = i == 0 && k < 2;
  }
  return m->CalcAnalysis(c).Status == srDone;
}

int RowOf(QListWidget* list, int id) {
  for (int i = 1; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == id) return i;
  return -1;
}

/// Ticks the reports `ids` in the dialog and presses 确定.
std::function<void(TFrmSelReports*)> Tick(std::vector<int> ids) {
  return [ids](TFrmSelReports* d) {
    for (int id : ids) ClickCheck(d->clReports(), RowOf(d->clReports(), id));
    QTest::mouseClick(d->btnOK(), Qt::LeftButton);
  };
}

QStringList Files(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

/// The data rows of a worksheet as shown: numbers in the decimals of their
/// cell format, empty cells as "".
QStringList ShownRows(const QJsonObject& sheet, int firstRow) {
  QStringList out;
  const QJsonArray rows = sheet["rows"].toArray();
  const QJsonArray formats = sheet["formats"].toArray();
  for (int r = firstRow; r < rows.size(); ++r) {
    const QJsonArray row = rows[r].toArray();
    for (int c = 0; c < row.size(); ++c) {
      const QJsonValue v = row[c];
      if (v.isDouble()) {
        const QString fmt = formats[r].toArray()[c].toString();
        const int dot = fmt.indexOf('.');
        out << QString::number(v.toDouble(), 'f', dot < 0 ? 0 : static_cast<int>(fmt.size() - dot - 1));
      } else {
        out << v.toString();
      }
    }
  }
  return out;
}

/// What a grid shows, in the same order (visible columns, shown order).
QStringList ShownRows(const QTableView& grid) {
  QStringList out;
  const QAbstractItemModel* m = grid.model();
  if (!m) return out;
  for (int r = 0; r < m->rowCount(); ++r) {
    if (grid.isRowHidden(r)) continue;
    for (int v = 0; v < grid.horizontalHeader()->count(); ++v) {
      const int c = grid.horizontalHeader()->logicalIndex(v);
      if (!grid.isColumnHidden(c)) out << m->index(r, c).data().toString();
    }
  }
  return out;
}

bool GridHasBands(const QTableView& grid) {
  const QAbstractItemModel* m = grid.model();
  for (int c = 0; m && c < m->columnCount(); ++c)
    if (!grid.isColumnHidden(c) && !HeaderTitles(m, c).first.isEmpty()) return true;
  return false;
}

/// A worksheet row as texts (empty cells "").
QStringList Strings(const QJsonValue& row) {
  QStringList out;
  for (const auto& v : row.toArray()) out << (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
  return out;
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class TestExport : public QObject {
  Q_OBJECT
private slots:
  void selectionListsTheReportsOfTheKind_data();
  void selectionListsTheReportsOfTheKind();
  void selectAllCoupling();
  void okNeedsATick();
  void exportOneReport();
  void exportOneSensitivityTable();
  void exportOneCancelled();
  void nothingToExportOutsideReports();
  void unwritableTarget_data();
  void unwritableTarget();
  void exportAllInListOrder();
  void exportAllOneOrEveryReport();
  void exportAllCancelled();
  void exportGridWritesWhatTheGridShows();
};

void TestExport::selectionListsTheReportsOfTheKind_data() {
  QTest::addColumn<TProjectSort>("sort");
  QTest::addColumn<QStringList>("first");
  QTest::addColumn<int>("count");
  QTest::newRow("独资") << psSole << QStringList{"全选", "项目总投资使用计划与资金筹措表", "借款还本付息计划表"} << 13;
  QTest::newRow("合资") << psJoint << QStringList{"全选", "项目总投资使用计划与资金筹措表"} << 14;
  QTest::newRow("收购") << psPurchase
                      << QStringList{"全选", "目标企业账面价值表", "收购发生前目标企业绩效指标表", "目标企业净现金流量预测表"}
                      << 13;
}

void TestExport::selectionListsTheReportsOfTheKind() {
  QFETCH(TProjectSort, sort);
  QFETCH(QStringList, first);
  QFETCH(int, count);
  TFrmSelReports dlg(sort);
  QCOMPARE(dlg.windowTitle(), QString("选择需要导出的报表"));
  QCOMPARE(dlg.size(), QSize(340, 360));
  QListWidget* list = dlg.clReports();
  QCOMPARE(list->count(), 1 + count);
  for (int i = 0; i < first.size(); ++i) QCOMPARE(list->item(i)->text(), first[i]);
  QVERIFY(!list->item(0)->data(Qt::UserRole).isValid());
  QStringList titles;
  for (int i = 1; i < list->count(); ++i) {
    const int id = list->item(i)->data(Qt::UserRole).toInt();
    QCOMPARE(list->item(i)->text(), QS(GetReportTitle(id)));
    QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
    titles << list->item(i)->text();
  }
  QCOMPARE(titles.contains("投资各方现金流量表"), sort == psJoint);
  QVERIFY(!titles.contains("资金来源与运用表"));
  QCOMPARE(titles.mid(titles.size() - 3),
           (QStringList{"多因素敏感性分析表", "单因素敏感性分析表", "敏感度系数和临界点分析表"}));

  // A report given to the dialog is ticked, alone.
  dlg.SetReportID(6);
  QCOMPARE(dlg.SelectedReports(), std::vector<int>{6});
  QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
  dlg.SetReportID(-1);
  QVERIFY(dlg.SelectedReports().empty());
}

void TestExport::selectAllCoupling() {
  ravo::test::TRecordingSink sink;
  TFrmSelReports dlg(psSole);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QListWidget* list = dlg.clReports();
  QListWidgetItem* all = list->item(0);
  const int n = list->count();

  ClickCheck(list, 0);
  for (int i = 0; i < n; ++i) QCOMPARE(list->item(i)->checkState(), Qt::Checked);
  QCOMPARE(dlg.SelectedReports(), ReportsOfSort(psSole));

  // Unticking one unticks "全选" and nothing else; ticking it again ticks it.
  ClickCheck(list, 5);
  QCOMPARE(all->checkState(), Qt::Unchecked);
  QCOMPARE(dlg.SelectedReports().size(), size_t(n - 2));
  ClickCheck(list, 5);
  QCOMPARE(all->checkState(), Qt::Checked);

  // Unticking "全选" clears the list.
  ClickCheck(list, 0);
  for (int i = 0; i < n; ++i) QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);

  // Ticked one by one, "全选" follows with the last; the keyboard works too.
  for (int i = 1; i < n; ++i) {
    QCOMPARE(all->checkState(), Qt::Unchecked);
    if (i % 2) {
      ClickCheck(list, i);
    } else {
      list->setCurrentRow(i);
      QTest::keyClick(list, Qt::Key_Space);
    }
    QCOMPARE(list->item(i)->checkState(), Qt::Checked);
  }
  QCOMPARE(all->checkState(), Qt::Checked);
  QVERIFY(sink.Messages.empty());
}

void TestExport::okNeedsATick() {
  ravo::test::TRecordingSink sink;
  TFrmSelReports dlg(psJoint);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
  QCOMPARE(sink.Texts(), std::vector<std::string>{"请先选择需要导出的报表！"});
  QCOMPARE(sink.Messages[0].Type, mtInfo);
  QVERIFY(dlg.isVisible());

  ClickCheck(dlg.clReports(), RowOf(dlg.clReports(), 15));
  QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(dlg.SelectedReports(), std::vector<int>{15});
  QCOMPARE(sink.Messages.size(), size_t(1));

  TFrmSelReports other(psSole, 3);
  other.show();
  QCOMPARE(other.SelectedReports(), std::vector<int>{3});
  QTest::mouseClick(other.btnCancel(), Qt::LeftButton);
  QCOMPARE(other.result(), int(QDialog::Rejected));
}

void TestExport::exportOneReport() {
  TReportFixture f;
  f.Show(6);
  const QString file = QS(f.App.File("现金流.xlsx"));
  TChooser chooser(*f.Main, file);
  f.Click(f.Main->ActExport);

  QCOMPARE(chooser.Proposed.size(), 1);
  QCOMPARE(QFileInfo(chooser.Proposed[0]).fileName(), QString("项目投资现金流量表.xlsx"));
  QCOMPARE(chooser.Hints[0], QString(" 正在导出【项目投资现金流量表】,请稍候..."));
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{"导出到" + file.toStdString() + "成功！"});
  QCOMPARE(f.Sink.Messages[0].Type, mtInfo);
  QVERIFY(f.Main->lbHint()->text().trimmed().isEmpty());

  const QJsonArray book = ReadWorkbook(file);
  QCOMPARE(SheetNames(book), QStringList{"项目投资现金流量表"});
  const QJsonObject sheet = book[0].toObject();
  QCOMPARE(sheet["rows"].toArray()[0].toArray()[0].toString(), QString("项目投资现金流量表"));
  QCOMPARE(sheet["rows"].toArray()[2].toArray()[3].toString(), QString("第1年"));
  QVERIFY(sheet["merged"].toArray().contains(QString("A2:A3")));
  QCOMPARE(sheet["freeze"].toString(), QString("D4"));
  // Exactly the cells of the view.
  QCOMPARE(ShownRows(sheet, 3), ShownRows(*f.View()->grdReport()));
  QCOMPARE(sheet["formats"].toArray()[3].toArray()[3].toString(), QString("0.0000"));
}

void TestExport::exportOneSensitivityTable() {
  TReportFixture f;
  QVERIFY(RunSingleFactor(*f.Project));
  f.Main->Action("ActSensitiveSingle")->trigger();
  QCOMPARE(f.Project->CurModule(), miSensitive);
  const QString file = QS(f.App.File("单因素.xlsx"));
  TChooser chooser(*f.Main, file);
  f.Click(f.Main->ActExport);
  QCOMPARE(QFileInfo(chooser.Proposed.value(0)).fileName(), QString("单因素敏感性分析表.xlsx"));
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{"导出到" + file.toStdString() + "成功！"});
  const QJsonArray book = ReadWorkbook(file);
  QCOMPARE(SheetNames(book), QStringList{"单因素敏感性分析表"});
  const QJsonObject sheet = book[0].toObject();
  const QTableView& grid = *f.Page()->SensitiveSingle()->Grid();
  // One factor with two schemes was analysed: the other factors' columns
  // are hidden in the grid and absent from the sheet; the factor's title
  // is one cell over its two schemes; the label column stays frozen.
  const QJsonArray rows = sheet["rows"].toArray();
  QCOMPARE(Strings(rows[1]), (QStringList{"指标", "投资变化分析", ""}));
  QCOMPARE(Strings(rows[2]), (QStringList{"", "方案1", "方案2"}));
  QVERIFY(sheet["merged"].toArray().contains(QString("B2:C2")));
  QCOMPARE(sheet["freeze"].toString(), QString("B4"));
  QCOMPARE(ShownRows(sheet, 3), ShownRows(grid));
  QVERIFY(rows.size() > 4);
  // Numbers stay numbers.
  QVERIFY(rows[4].toArray()[1].isDouble());
}

void TestExport::exportOneCancelled() {
  TReportFixture f;
  f.Show(2);
  TChooser chooser(*f.Main, QString());
  const QStringList before = Files(QS(f.App.Path()));
  f.Click(f.Main->ActExport);
  QCOMPARE(chooser.Proposed.size(), 1);
  QVERIFY(f.Sink.Messages.empty());
  QCOMPARE(Files(QS(f.App.Path())), before);
  QVERIFY(f.Main->lbHint()->text().trimmed().isEmpty());
}

void TestExport::nothingToExportOutsideReports() {
  TReportFixture f;  // the input view is in front
  QCOMPARE(f.Project->CurModule(), miBaseInfo);
  TChooser chooser(*f.Main, QS(f.App.File("x.xlsx")));
  f.Click(f.Main->ActExport);
  QVERIFY(chooser.Proposed.isEmpty());
  QVERIFY(f.Sink.Messages.empty());
  QVERIFY(!QFileInfo::exists(QS(f.App.File("x.xlsx"))));
}

void TestExport::unwritableTarget_data() {
  QTest::addColumn<QString>("target");  // below the program folder
  QTest::addColumn<bool>("locked");
  QTest::addColumn<bool>("all");
  for (const bool all : {false, true}) {
    const char* how = all ? "全部" : "一个";
    QTest::addRow("%s: open elsewhere", how) << "open.xlsx" << true << all;
    QTest::addRow("%s: no such folder", how) << "missing/x.xlsx" << false << all;
    QTest::addRow("%s: a folder", how) << "Projects" << false << all;
  }
}

void TestExport::unwritableTarget() {
  QFETCH(QString, target);
  QFETCH(bool, locked);
  QFETCH(bool, all);
  TReportFixture f;
  f.Show(3);
  const std::string file = f.App.File(target.toStdString());
  TFileLock lock;
  if (locked) {
    std::ofstream(file) << "the user's workbook";
    QVERIFY(lock.Acquire(file));
  }
  TChooser chooser(*f.Main, QS(file));
  if (all)
    QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); }, Tick({6, 14})));
  else
    f.Click(f.Main->ActExport);
  // What stood in the way, in words.
  const std::string expected = locked                             ? "文件【" + file + "】已经被打开！"
                               : target.startsWith("missing/") ? "文件夹【" + f.App.File("missing") + "】不存在！"
                                                                : "【" + file + "】是一个文件夹，请给出要导出的文件名！";
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{expected});
  if (locked) QCOMPARE(ReadAll(file), std::string("the user's workbook"));
  // Nothing half-written is left behind.
  for (const QString& name : Files(QFileInfo(QS(file)).absolutePath())) QVERIFY2(!name.startsWith("."), qPrintable(name));
  QVERIFY(f.Main->lbHint()->text().trimmed().isEmpty());
  QVERIFY(f.Main->isEnabled());
}

void TestExport::exportAllInListOrder() {
  TReportFixture f;
  QVERIFY(RunSingleFactor(*f.Project));
  f.Show(3);  // what the user looks at
  const QStringList shown = ShownRows(*f.View()->grdReport());
  const QString file = QS(f.App.File("全部.xlsx"));
  TChooser chooser(*f.Main, file);
  // What the status label and the progress dialog say while it runs.
  QStringList hints, progress;
  QTimer spy;
  spy.setInterval(0);
  connect(&spy, &QTimer::timeout, [&] {
    const QString hint = f.Main->lbHint()->text();
    if (hint.contains("导出") && !hints.contains(hint)) hints << hint;
    if (auto* p = f.Main->findChild<QProgressDialog*>(); p && p->isVisible() && !progress.contains(p->labelText()))
      progress << p->labelText();
  });
  spy.start();
  QStringList hintAtMessage;
  f.Sink.OnMessage = [&](const std::string&) { hintAtMessage << f.Main->lbHint()->text().trimmed(); };
  // Ticked out of order; the workbook follows the list.
  QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); }, Tick({14, 6, 12})));
  f.Sink.OnMessage = nullptr;
  spy.stop();
  QCOMPARE(hints, (QStringList{" 正在导出【项目投资现金流量表】...", " 正在导出【多因素敏感性分析表】...",
                               " 正在导出【敏感度系数和临界点分析表】..."}));
  QVERIFY(progress.contains("正在导出【多因素敏感性分析表】..."));
  QVERIFY(!f.Main->findChild<QProgressDialog*>() || !f.Main->findChild<QProgressDialog*>()->isVisible());

  QCOMPARE(QFileInfo(chooser.Proposed.value(0)).fileName(), QString("全部报表.xlsx"));
  // The message names the file, and the status label is clear by then.
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{"导出到" + file.toStdString() + "成功！"});
  QCOMPARE(hintAtMessage, QStringList{""});
  const QJsonArray book = ReadWorkbook(file);
  QCOMPARE(SheetNames(book), (QStringList{"项目投资现金流量表", "多因素敏感性分析表", "敏感度系数和临界点分析表"}));

  // The report's sheet is the one "导出" writes for it.
  f.Show(6);
  const std::string single = f.App.File("单个.xlsx");
  QCOMPARE(ExportReportsToXlsx({f.View()->Table()}, single), std::string());
  const QJsonObject alone = ReadWorkbook(QS(single))[0].toObject();
  const QJsonObject first = book[0].toObject();
  for (const char* key : {"rows", "formats", "merged", "freeze"}) QCOMPARE(first[key], alone[key]);

  // The sensitivity sheets hold their grids as shown; the multi-factor
  // analysis was never run, and its sheet says so above and below.
  const QTableView& more = *f.Page()->SensitiveMore()->Grid();
  const QTableView& coefficient = *f.Page()->SensitiveCoefficient()->Grid();
  const QJsonArray moreRows = book[1].toObject()["rows"].toArray();
  QCOMPARE(moreRows[0].toArray()[0].toString(), QString("多因素敏感性分析表（未进行分析）"));
  QCOMPARE(moreRows.last().toArray()[0].toString(), QString("未进行分析"));
  const QStringList moreShown = ShownRows(more);
  const QStringList moreSheet = ShownRows(book[1].toObject(), GridHasBands(more) ? 3 : 2);
  QCOMPARE(moreSheet.mid(0, moreShown.size()), moreShown);
  QVERIFY(moreSheet.mid(moreShown.size()).contains("未进行分析"));
  QCOMPARE(book[2].toObject()["rows"].toArray()[0].toArray()[0].toString(), QString("敏感度系数和临界点分析表"));
  QCOMPARE(ShownRows(book[2].toObject(), GridHasBands(coefficient) ? 3 : 2), ShownRows(coefficient));
  QCOMPARE(book[2].toObject()["rows"].toArray()[2].toArray()[0].toString(), QString("基本方案"));
  QVERIFY(book[2].toObject()["rows"].toArray().size() > 3);

  // The user's report was never replaced; nothing is left but the workbooks.
  f.Show(3);
  QCOMPARE(ShownRows(*f.View()->grdReport()), shown);
  QVERIFY(f.Main->lbHint()->text().trimmed().isEmpty());
  QCOMPARE(Files(QS(f.App.Path())), (QStringList{"SysConfig.ini", "全部.xlsx", "单个.xlsx"}));
}

void TestExport::exportAllOneOrEveryReport() {
  TReportFixture f(psPurchase);
  f.Show(17);
  const QStringList shown = ShownRows(*f.View()->grdReport());
  const QString one = QS(f.App.File("一个.xlsx"));
  {
    TChooser chooser(*f.Main, one);
    QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); }, Tick({10})));
  }
  QCOMPARE(SheetNames(ReadWorkbook(one)), QStringList{"财务指标汇总表"});

  // "全选": every report of the kind, in the list's order.
  const QString every = QS(f.App.File("每个.xlsx"));
  {
    TChooser chooser(*f.Main, every);
    QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); },
                                                   [](TFrmSelReports* d) {
                                                     ClickCheck(d->clReports(), 0);
                                                     QTest::mouseClick(d->btnOK(), Qt::LeftButton);
                                                   }));
  }
  QStringList titles;
  for (int id : ReportsOfSort(psPurchase)) titles << QS(GetReportTitle(id));
  QCOMPARE(SheetNames(ReadWorkbook(every)), titles);
  QCOMPARE(f.Sink.Texts(), (std::vector<std::string>{"导出到" + one.toStdString() + "成功！",
                                                     "导出到" + every.toStdString() + "成功！"}));
  // The view still shows the user's report, and the main window its number.
  QCOMPARE(f.View()->ReportID(), 17);
  QCOMPARE(f.Main->ReportID(), 17);
  QCOMPARE(ShownRows(*f.View()->grdReport()), shown);
  QCOMPARE(f.Page()->CurrentView(), f.View());
}

void TestExport::exportAllCancelled() {
  TReportFixture f;
  f.Show(3);
  const QStringList before = Files(QS(f.App.Path()));
  TChooser chooser(*f.Main, QString());
  // Cancelled in the selection: no save dialog.
  QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); },
                                                 [](TFrmSelReports* d) { QTest::mouseClick(d->btnCancel(), Qt::LeftButton); }));
  QVERIFY(chooser.Proposed.isEmpty());
  // Cancelled in the save dialog: no files, no message.
  QVERIFY(ravo::test::DriveModal<TFrmSelReports>([&] { f.Click(f.Main->ActExportAll); }, Tick({3})));
  QCOMPARE(chooser.Proposed.size(), 1);
  QVERIFY(f.Sink.Messages.empty());
  QCOMPARE(Files(QS(f.App.Path())), before);
  QVERIFY(f.Main->lbHint()->text().trimmed().isEmpty());

  // The window is usable: the next export goes through.
  chooser.Answer = QS(f.App.File("之后.xlsx"));
  f.Click(f.Main->ActExport);
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{"导出到" + chooser.Answer.toStdString() + "成功！"});
}

void TestExport::exportGridWritesWhatTheGridShows() {
  ravo::test::TAppFolder app;
  QStandardItemModel model(3, 5);
  const QStringList headers{"指标", "投资变化分析|方案1", "投资变化分析|方案2", "备用", "产量变化分析|方案1"};
  for (int c = 0; c < headers.size(); ++c) model.setHeaderData(c, Qt::Horizontal, headers[c]);
  const QStringList cells{"变化幅度（%）", "-10", "10",  "x", "5",         //
                          "内部收益率",    "8.25", "7.5", "x", "",         //
                          "说明",          "-10%", "n/a", "x", ""};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      auto* item = new QStandardItem(cells[r * 5 + c]);
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      model.setItem(r, c, item);
    }
  auto* held = new QStandardItem;
  held->setData(3.0, Qt::DisplayRole);  // a number held as a number, left-aligned
  model.setItem(2, 4, held);

  QTableView grid;
  grid.setModel(&model);
  grid.setColumnHidden(3, true);
  grid.horizontalHeader()->moveSection(4, 1);  // shown: 指标, 产量…, 投资…, 投资…

  const std::string file = app.File("单因素.xlsx");
  QCOMPARE(ExportGrid(grid, "单因素敏感性分析表", file), std::string());
  const QJsonArray book = ReadWorkbook(QS(file));
  QCOMPARE(SheetNames(book), QStringList{"单因素敏感性分析表"});
  const QJsonObject sheet = book[0].toObject();
  const QJsonArray rows = sheet["rows"].toArray();
  auto row = [&](int r) { return Strings(rows[r]); };
  QCOMPARE(row(0).value(0), QString("单因素敏感性分析表"));
  QCOMPARE(row(1), (QStringList{"指标", "产量变化分析", "投资变化分析", ""}));
  QCOMPARE(row(2), (QStringList{"", "方案1", "方案1", "方案2"}));
  QCOMPARE(sheet["merged"].toArray().toVariantList(),
           (QVariantList{"A1:D1", "A2:A3", "C2:D2"}));
  QCOMPARE(row(3), (QStringList{"变化幅度（%）", "5", "-10", "10"}));
  QCOMPARE(row(4), (QStringList{"内部收益率", "", "8.25", "7.5"}));
  QCOMPARE(row(5), (QStringList{"说明", "3", "-10%", "n/a"}));
  QCOMPARE(rows.size(), 6);

  // Shown numbers are numbers, written with the decimals they are shown with.
  QVERIFY(rows[4].toArray()[2].isDouble());
  QCOMPARE(sheet["formats"].toArray()[4].toArray()[2].toString(), QString("0.00"));
  QCOMPARE(sheet["formats"].toArray()[4].toArray()[3].toString(), QString("0.0"));
  QVERIFY(rows[5].toArray()[1].isDouble());
  QVERIFY(rows[5].toArray()[2].isString());
  QVERIFY(rows[3].toArray()[0].isString());
}

RAVO_GUI_TEST(TestExport);
#include "test_export.moc"
