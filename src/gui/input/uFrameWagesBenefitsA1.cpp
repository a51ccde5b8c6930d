/*
 * Supplies the target enterprise's parameter names to the shared acquisition labour-cost frame.
 * With AfterAcquisition false, its table keeps only the year columns before index p (the rounded
 * acquisition year), and the first category name may be up to 100 characters.
 */
#include "uFrameWagesBenefitsA1.h"


namespace ravo::gui {

namespace {

const TWageNames kNames{
    .Count = "目标劳动岗位类别（类）",
    .Method = "目标人工工资及福利计算方式",
    .Names = {"工人", "工程技术人员", "管理人员", "服务人员", "其他人员"},
    .Persons = {"人员数量", "人员数量2", "人员数量3", "人员数量4", "人员数量5"},
    .Wages = {"人工年平均工资", "人工年平均工资2", "人工年平均工资3", "人工年平均工资4", "人工年平均工资5"},
    .Others = {"福利费及其他", "福利费及其他2", "福利费及其他3", "福利费及其他4", "福利费及其他5"},
    .Amounts = {"目标企业人工工资及福利", "目标企业人工工资及福利2", "目标企业人工工资及福利3",
                "目标企业人工工资及福利4", "目标企业人工工资及福利5"},
    .AfterAcquisition = false,
    .FirstNameMaxLength = 100,
};

}  // namespace

TFrameWagesBenefitsA1::TFrameWagesBenefitsA1(const TFrameContext& context, QWidget* parent)
    : TFrameWagesBenefitsAcquire(context, kNames, parent) {}

RAVO_REGISTER_FRAME(TFrameWagesBenefitsA1);

}  // namespace ravo::gui
