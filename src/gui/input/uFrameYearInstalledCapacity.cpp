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
    grid->addWidget(label, i / 2, (i % 2) * 3);
    grid->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    ++i;
  }
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
}

void TFrameYearInstalledCapacity::Init() {
  BindEdit(EdtBuild, {.Param = "建设期",
                      .Filter = kfDigits,
                      .MaxLength = 2,
                      .Class = UpdateClass<TParamBuildYearUpdate>,
                      .Check = [this](Extended v) { return EdtBuildCheck(v); }});
  BindEdit(EdtCal, {.Param = "运营期",
                    .Filter = kfDigits,
                    .MaxLength = 2,
                    .Class = UpdateClass<TParamOperationPeriodUpdate>,
                    .Check = [this](Extended v) { return EdtCalCheck(v); }});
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
                                .Class = UpdateClass<TParamUpdate>,
                                .Check = [this](Extended v) { return EdtBuildStartMonthCheck(v); }});
  BindEdit(EdtLastYearMonthNum, {.Param = "建设末年施工月数",
                                 .Filter = kfSignedDecimal,
                                 .MaxLength = 2,
                                 .Class = UpdateClass<TParamUpdate>,
                                 .Check = [this](Extended v) { return EdtLastYearMonthNumCheck(v); }});
  BindEdit(EdtFirstYearMonthNum, {.Param = "建设首年施工月数", .Filter = kfSignedDecimal, .MaxLength = 2});
  FOldStartYear = static_cast<double>(PM().GetParamValueByName("建设起始年"));
}

bool TFrameYearInstalledCapacity::EdtBuildCheck(Extended v) {
  // No construction year would wipe every construction input of the project.
  if (v < 1) return FailRestoring(EdtBuild, "建设期至少为1年！");
  if (Project().ProjectSort() == psPurchase &&
      !(v + PM().GetParamValueByName("运营期") > PM().GetParamValueByName("收购发生于")))
    return FailKeeping(EdtBuild, "建设期+运营期应大于收购发生于第几年！");
  // A change to one year also sets the last-year months (the period
  // command does it, so that undo puts them back).
  return true;
}

void TFrameYearInstalledCapacity::Refresh(const std::string& operation, Extended arg) {
  if (operation == "Reload") {
    for (TParamEdit* e : Edits()) e->Load();
    return;
  }
  TFrameBase::Refresh(operation, arg);
}

bool TFrameYearInstalledCapacity::EdtCalCheck(Extended v) {
  if (v < 1) return FailRestoring(EdtCal, "运营期至少为1年！");
  if (Project().ProjectSort() == psPurchase &&
      !(v + PM().GetParamValueByName("建设期") > PM().GetParamValueByName("收购发生于")))
    return FailKeeping(EdtCal, "运营期+建设期应大于收购发生于第几年！");
  return true;
}

void TFrameYearInstalledCapacity::EdtBuildStartYearAfter() {
  const double stored = static_cast<double>(PM().GetParamValueByName("建设起始年"));
  if (Config().YearStyle() > 0 && stored != FOldStartYear) {
    if (Info()) Info()->RefreshYearStyle();
    FOldStartYear = stored;
  }
}

bool TFrameYearInstalledCapacity::EdtBuildStartMonthCheck(Extended v) {
  if (v < 1 || v > 12) return FailRestoring(EdtBuildStartMonth, "请输入合适的数值[1..12]！");
  for (int m = 1; m <= 12; ++m) {
    if (Param(kMonthInstallNames[m - 1]).GetParamValues(0) > 0) {
      if (m < v) return FailRestoring(EdtBuildStartMonth, "建设起始月不能小于首年有装机月份！");
      break;
    }
  }
  if (BuildYears() == 1 && PM().GetParamValueByName("建设末年施工月数") + v - 1 > 12)
    return FailRestoring(EdtBuildStartMonth, "建设起始月加建设末年施工月数不能大于12！");
  return true;
}

bool TFrameYearInstalledCapacity::EdtLastYearMonthNumCheck(Extended v) {
  if (v < 1 || v > 12) return FailRestoring(EdtLastYearMonthNum, "请输入合适的数值[1..12]！");
  const int b = BuildYears();
  int m = 0;
  for (int k = 12; k >= 1 && b >= 1; --k) {
    if (Param(kMonthInstallNames[k - 1]).GetParamValues(b - 1) > 0) {
      m = k;
      break;
    }
  }
  if (m == 0) return true;
  if (b == 1) {
    const Extended c = v + PM().GetParamValueByName("建设起始月") - 1;
    if (m > c) return FailRestoring(EdtLastYearMonthNum, "建设末年施工月数不能小于末年有装机月份！");
    if (c > 12) return FailRestoring(EdtLastYearMonthNum, "建设起始月加建设末年施工月数不能大于12！");
  } else if (m > v) {
    return FailRestoring(EdtLastYearMonthNum, "建设末年施工月数不能小于末年有装机月份！");
  }
  return true;
}

RAVO_REGISTER_FRAME(TFrameYearInstalledCapacity);

}  // namespace ravo::gui
