// A joint-venture PV project whose inputs are typed into the input view as
// a user does, then calculated, must equal the same project whose inputs
// were written by `ravo-cli set` and calculated by `ravo-cli calc`: every
// input and every result, year by year.  The edits reach the parameters
// only through the frames' own bindings (edit boxes, grid cells, radio
// buttons found by the parameter they are bound to).
#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <cmath>

#include "engine/ProjectCalc.h"
#include "input/uFrmProjectInfo.h"
#include "input/uYearGrid.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

/// One input as the user gives it: a scalar (Year < 0) or one year cell.
struct TInput {
  const char* Name;
  int Year;
  const char* Text;
};

/// Radio switches: the button captioned `Caption` among the buttons bound
/// to `Name`; `Value` is what the command line writes for the same choice.
struct TSwitch {
  const char* Name;
  const char* Caption;
  const char* Value;
};

// Inputs of nearly every frame a joint-venture PV project has.  The first
// partner's share is typed, the frame balances the last one; the command
// line writes both.
const TSwitch kSwitches[] = {
    {"所得税率输入方式", "各年不同", "1"},
};

const TInput kInputs[] = {
    {"运营期", -1, "25"},
    {"装机容量", -1, "30000"},
    {"建设起始年", -1, "2026"},
    {"建设投资", 0, "12000"},
    {"建设投资", 1, "10500.5"},
    {"资本金投入比例", -1, "0.25"},
    {"流动资金率", -1, "25"},
    {"长期借款利率", -1, "0.045"},
    {"预定还款期", -1, "12"},
    {"汇兑净损失", 4, "3.5"},
    {"材料费率", -1, "12"},
    {"修理费率各年相同", -1, "0.012"},
    {"固定资产净残值率", -1, "0.04"},
    {"折旧年限", -1, "18"},
    {"保险费率各年相同", -1, "0.003"},
    {"其他费用率", -1, "25"},
    {"年有效利用小时数", -1, "1300"},
    {"电价补贴1各年相同（应税）", -1, "0.05"},
    {"所得税率各年不同", 6, "0.15"},
    {"所得税率各年不同", 7, "0.25"},
    {"所得税免除年限", -1, "2"},
    {"合资企业1租赁费各年相同", -1, "10"},
    {"补贴收入（万元）", 5, "50"},
    {"合资企业1股份", -1, "0.6"},
};

// What the command line writes for the balancing share.
const TInput kCliOnly[] = {
    {"合资企业2股份", -1, "0.4"},
};

template <class W>
QList<W*> BoundTo(QWidget* root, int id) {
  QList<W*> r;
  for (W* w : root->findChildren<W*>())
    if (w->property("Tag").isValid() && w->property("Tag").toInt() == id && w->isVisibleTo(root)) r << w;
  return r;
}

/// The grid showing parameter `id` with a column `field`; its row in `row`.
TYearGrid* GridOf(QWidget* root, int id, const QString& field, int& row, int& column) {
  for (TYearGrid* g : root->findChildren<TYearGrid*>()) {
    if (!g->isVisibleTo(root)) continue;
    const auto& rows = g->Model()->Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].ID != id) continue;
      const int c = g->ColumnOf(field);
      if (c < 0) continue;
      row = static_cast<int>(r);
      column = c;
      return g;
    }
  }
  return nullptr;
}

/// Types one input where the input view shows it; false when no control
/// of the view is bound to it.
bool Enter(TNavigator& nav, TOpenProject& p, const TInput& in) {
  QWidget* root = nav.Info.get();
  const int id = p.Param(in.Name).ID();
  if (in.Year < 0) {
    if (auto edits = BoundTo<QLineEdit>(root, id); !edits.isEmpty()) {
      TypeOver(edits.first(), in.Text);
      QTest::keyClick(edits.first(), Qt::Key_Return);
      nav.Info->OccurOnExit();
      return true;
    }
  }
  // Scalars shown in a table sit in its value column ("Value", or "Rate"
  // in the partners' table).
  int row = -1, column = -1;
  TYearGrid* g = nullptr;
  const QStringList fields = in.Year < 0 ? QStringList{"Value", "Rate"} : QStringList{QString("Year%1").arg(in.Year)};
  for (const QString& field : fields)
    if (!g) g = GridOf(root, id, field, row, column);
  if (!g) return false;
  g->scrollTo(g->Model()->index(row, column));
  EditCell(g, row, column, in.Text);
  nav.Info->OccurOnExit();
  return true;
}

bool Switch(TNavigator& nav, TOpenProject& p, const TSwitch& s) {
  for (QAbstractButton* b : BoundTo<QAbstractButton>(nav.Info.get(), p.Param(s.Name).ID()))
    if (b->text() == s.Caption) {
      b->click();
      QApplication::processEvents();
      return true;
    }
  return false;
}

int RunCli(const QStringList& args, QString* out = nullptr) {
  QProcess cli;
  cli.setProcessChannelMode(QProcess::MergedChannels);
  cli.start(QString(RAVO_APP_DIR) + "/ravo-cli", args);
  if (!cli.waitForFinished(60000)) return -1;
  if (out) *out = QString::fromUtf8(cli.readAll());
  return cli.exitCode();
}

bool Same(Extended a, Extended b) {
  const double x = static_cast<double>(a), y = static_cast<double>(b);
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
}

}  // namespace

class TestInputEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void FramesEqualCommandLine() {
    TOpenProject p(psJoint, ptPv);
    const std::string cliFile = p.App.Project("cli.ravo");
    MakeProject(cliFile, psJoint, ptPv);

    {
      TNavigator nav(p);
      nav.Info->ExpandAll();
      QApplication::processEvents();
      for (const TSwitch& s : kSwitches) QVERIFY2(Switch(nav, p, s), s.Name);
      for (const TInput& in : kInputs) {
        QVERIFY2(Enter(nav, p, in), in.Name);
        const Extended want = QString(in.Text).toDouble();
        QVERIFY2(Same(in.Year < 0 ? p.Value(in.Name) : p.Value(in.Name, in.Year), want), in.Name);
      }
      QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
      // The partner frame balanced the last share.
      QVERIFY(Same(p.Value("合资企业2股份"), 0.4));
    }
    QVERIFY(p.Project->CalcManager()->CalcAll(true));

    auto set = [&](const char* name, int year, const char* value) {
      QStringList args{"set", QString::fromStdString(cliFile), name, value};
      if (year >= 0) args << "--year" << QString::number(year);
      QString out;
      const int rc = RunCli(args, &out);
      QVERIFY2(rc == 0, qPrintable(QString(name) + ": " + out));
    };
    for (const TSwitch& s : kSwitches) set(s.Name, -1, s.Value);
    for (const TInput& in : kInputs) set(in.Name, in.Year, in.Text);
    for (const TInput& in : kCliOnly) set(in.Name, in.Year, in.Text);
    QString out;
    QVERIFY2(RunCli({"calc", QString::fromStdString(cliFile)}, &out) == 0, qPrintable(out));

    TProject* other = p.Projects.OpenProject(cliFile, nullptr);
    QVERIFY(other);
    TParamManager& a = p.PM();
    TParamManager& b = *other->ParamManager();
    int compared = 0;
    for (const TParameter* pa : a.Params()) {
      const TParameter* pb = b.GetParamByID(pa->ID());
      QVERIFY2(pb, pa->Name().c_str());
      QVERIFY2(Same(pa->Value(), pb->Value()),
               qPrintable(QString("%1: %2 / %3")
                              .arg(QString::fromStdString(pa->Name()))
                              .arg(static_cast<double>(pa->Value()), 0, 'g', 17)
                              .arg(static_cast<double>(pb->Value()), 0, 'g', 17)));
      QCOMPARE(pa->ValueCount(), pb->ValueCount());
      for (int y = 0; y < pa->ValueCount(); ++y)
        QVERIFY2(Same(pa->GetParamValues(y), pb->GetParamValues(y)),
                 qPrintable(QString("%1[%2]: %3 / %4")
                                .arg(QString::fromStdString(pa->Name()))
                                .arg(y)
                                .arg(static_cast<double>(pa->GetParamValues(y)), 0, 'g', 17)
                                .arg(static_cast<double>(pb->GetParamValues(y)), 0, 'g', 17)));
      ++compared;
    }
    QVERIFY(compared > 400);
    // The edits reached the results: the project is not the default one.
    QVERIFY(Same(p.Value("计算期"), 27));
    QVERIFY(p.Value("所得税后项目投资财务内部收益率") > 0);
  }
};

RAVO_GUI_TEST(TestInputEndToEnd);
#include "test_end_to_end.moc"
