/*
 * Supplies the "M"-named parameters of the enterprise after the acquisition to the shared
 * labour-cost frame. With AfterAcquisition true, its table keeps the year columns from index p
 * (the rounded acquisition year) on, and the first category name passes a max length of 0.
 */
#include "uFrameWagesBenefitsA2.h"


namespace ravo::gui {

namespace {

const TWageNames kNames{
    .Count = "收购后劳动岗位类别（类）",
    .Method = "收购后人工工资及福利计算方式",
    .Names = {"M工人", "M工程技术人员", "M管理人员", "M服务人员", "M其他人员"},
    .Persons = {"M人员数量", "M人员数量2", "M人员数量3", "M人员数量4", "M人员数量5"},
    .Wages = {"M人工年平均工资", "M人工年平均工资2", "M人工年平均工资3", "M人工年平均工资4", "M人工年平均工资5"},
    .Others = {"M福利费及其他", "M福利费及其他2", "M福利费及其他3", "M福利费及其他4", "M福利费及其他5"},
    .Amounts = {"收购后企业人工工资及福利", "M企业人工工资及福利2", "M企业人工工资及福利3", "M企业人工工资及福利4",
                "M企业人工工资及福利5"},
    .AfterAcquisition = true,
    .FirstNameMaxLength = 0,
};

}  // namespace

TFrameWagesBenefitsA2::TFrameWagesBenefitsA2(const TFrameContext& context, QWidget* parent)
    : TFrameWagesBenefitsAcquire(context, kNames, parent) {}

RAVO_REGISTER_FRAME(TFrameWagesBenefitsA2);

}  // namespace ravo::gui
