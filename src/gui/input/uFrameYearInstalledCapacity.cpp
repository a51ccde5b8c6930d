/*
 * Edits the construction and operation periods, the installed capacity, and the construction start
 * year, start month and last-year month count, each bound to its own parameter. The periods and
 * the capacity use their own update classes. After a start year change, the project info's year
 * titles are rebuilt, but only when the configured year style is non-zero.
 */
#include "uFrameYearInstalledCapacity.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "uFrmProjectInfo.h"

namespace ravo::gui {

namespace {


QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(120);
  return e;
}

}  // namespace

TFrameYearInstalledCapacity::TFrameYearInstalledCapacity(const TFrameContext& context, QWidget* parent)
    : TFrameBase(context, parent) {
  EdtBuild = NewEdit(this, "EdtBuild");
  EdtCal = NewEdit(this, "EdtCal");
  EdtCapacity = NewEdit(this, "EdtCapacity");
  EdtBuildStartYear = NewEdit(this, "EdtBuildStartYear");
  EdtBuildStartMonth = NewEdit(this, "EdtBuildStartMonth");
  EdtLastYearMonthNum = NewEdit(this, "EdtLastYearMonthNum");
  EdtFirstYearMonthNum = NewEdit(this, "EdtFirstYearMonthNum");
  lbFirstYearMonthNum = new QLabel("建设首年施工月数：", this);
  lbFirstYearMonthNum->setObjectName("lbFirstYearMonthNum");
  // The first-year month count edit and its label are hidden and never placed in the grid. Init
  // still binds the edit, with no update class.
  EdtFirstYearMonthNum->hide();
  lbFirstYearMonthNum->hide();

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 10, 16, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"建设期（年）：", EdtBuild},          {"运营期（年）：", EdtCal},
      {"装机容量（kW）：", EdtCapacity},     {"建设起始年：", EdtBuildStartYear},
      {"建设起始月：", EdtBuildStartMonth},  {"建设末年施工月数：", EdtLastYearMonthNum},
  };
  int i = 0;
  for (auto& [caption, edit] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    // Pairs fill two per row: index i goes to row i/2, with its label in column (i%2)*3 and its
    // edit beside it. So i = 3 (start year) lands in row 1, columns 3 and 4, and column 2 stays as
    // the gap between the pairs.
    grid->addWidget(label, i / 2, (i % 2) * 3);
    grid->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    ++i;
  }
  grid->setColumnMinimumWidth(2, 40);
  // Column 5 takes the spare width.
  grid->setColumnStretch(5, 1);
}

void TFrameYearInstalledCapacity::Init() {
  // The rules of these values (bounds, the construction window, the
  // acquisition year) are the core's input rules: a refused value shows
  // the rule's message and the stored value again.  The period and
  // capacity commands reload this frame after undo and redo; the start and
  // month edits record a command that does the same.
  BindEdit(EdtBuild, {.Param = "建设期", .Filter = kfDigits, .MaxLength = 2, .Class = UpdateClass<TParamBuildYearUpdate>});
  BindEdit(EdtCal,
           {.Param = "运营期", .Filter = kfDigits, .MaxLength = 2, .Class = UpdateClass<TParamOperationPeriodUpdate>});
  BindEdit(EdtCapacity,
           {.Param = "装机容量", .Filter = kfSignedDecimal, .MaxLength = 12, .Class = UpdateClass<TParamCapacity>});
  BindEdit(EdtBuildStartYear, {.Param = "建设起始年",
                               .Filter = kfSignedDecimal,
                               .MaxLength = 4,
                               .Class = UpdateClass<TParamUpdate>,
                               .After = [this](Extended, bool) { EdtBuildStartYearAfter(); }});
  BindEdit(EdtBuildStartMonth, {.Param = "建设起始月",
                                .Filter = kfSignedDecimal,
                                .MaxLength = 2,
                                .Class = UpdateClass<TParamUpdate>});
  BindEdit(EdtLastYearMonthNum, {.Param = "建设末年施工月数",
                                 .Filter = kfSignedDecimal,
                                 .MaxLength = 2,
                                 .Class = UpdateClass<TParamUpdate>});
  BindEdit(EdtFirstYearMonthNum, {.Param = "建设首年施工月数", .Filter = kfSignedDecimal, .MaxLength = 2});
  // Records the stored start year at Init as the baseline for the first comparison.
  FOldStartYear = static_cast<double>(PM().GetParamValueByName("建设起始年"));
}

void TFrameYearInstalledCapacity::EdtBuildStartYearAfter() {
  const double stored = static_cast<double>(PM().GetParamValueByName("建设起始年"));
  // Nothing happens when the year style is 0 or the stored year equals FOldStartYear. For example,
  // changing 2020 to 2021 under year style 1 refreshes the titles and sets FOldStartYear to 2021,
  // while under style 0 it stays 2020.
  if (Config().YearStyle() > 0 && stored != FOldStartYear) {
    // Info() may be null; the baseline still moves in that case.
    if (Info()) Info()->RefreshYearStyle();
    FOldStartYear = stored;
  }
}

RAVO_REGISTER_FRAME(TFrameYearInstalledCapacity);

}  // namespace ravo::gui
