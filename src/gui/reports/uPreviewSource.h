// What the preview prints for a report: the report table the report view
// shows (or, for 12–14, the sensitivity table), turned into printed columns
// with the widths, year groups and fixed arrangements of the printed forms.
#pragma once

#include <string>

#include "reports/uReport.h"
#include "sensitivity/uSensitiveTables.h"
#include "store/uPubFunc.h"
#include "uPageLayout.h"

namespace ravo {
class TProject;
}

namespace ravo::gui {

/// Decimals of the printed numbers for the digit setting of money: one to
/// four for the one- to four-decimal kinds, two for the percent kind and
/// four for the ten-thousand kind (the decimals their figures are rounded
/// to).
int PrintDecimals(TFormatType digits);
/// Decimals of money in print, whatever the screen's digit setting.
inline constexpr int kPrintMoneyDecimals = 2;
/// Decimals of the output rows, printed in 万kWh.
inline constexpr int kEnergyDecimals = 2;

/// The title a report is printed under: the catalogue title, except
/// "项目投资使用计划与资金筹措表" for the investment plan.
std::string PrintTitle(int id);

/// The printed form of a built report table.  Year tables: 编号 2 cm,
/// 项目 5 cm and 合计 2.4 cm repeated in each block of 7 years (balance
/// sheet: no total, 8 years; the acquisition tables 17 and 18: 项目 only,
/// 9 years); the indicator list and the book values in their fixed
/// arrangement.
TPrintSource PrintSourceOfTable(const TReportTable& table, int decimals);

/// The printed form of a sensitivity table (report 12, 13 or 14): the
/// first column repeated in each block, the columns of one factor kept in
/// one block, repeated names and critical points of table 14 shown once.
TPrintSource PrintSourceOfSensitive(const TSensitiveTable& table, int id);

/// Builds report `id` of `project` as the report view does and returns its
/// printed form.  `error` receives the message of a table whose building
/// failed (its rows built before the failure are kept) and is cleared
/// otherwise.
TPrintSource MakePrintSource(const TProject& project, int id, const TReportOptions& options, std::string* error);

}  // namespace ravo::gui
