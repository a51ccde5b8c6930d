/*
 * Joint-venture variant of the CDM panel. TableRows appends per-partner income rows after the base
 * subsidy row, each named after the partner's share parameter.
 */
#include "uFrameOther2JV.h"

#include <cmath>

#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

// For example, partner 2 with suffix "租赁费收入" gives "合资企业2租赁费收入".
std::string PartnerParam(int partner, const char* suffix) { return "合资企业" + std::to_string(partner) + suffix; }

}  // namespace

TFrameOther2JV::TFrameOther2JV(const TFrameContext& context, QWidget* parent)
    : TFrameOther2(context, UpdateClass<TParamUpdate>, ValueUpdateClass<TParamValueUpdate>, 230, parent) {}

std::vector<TFrameOther2::TRow> TFrameOther2JV::TableRows() const {
  std::vector<TRow> rows = TFrameOther2::TableRows();
  // The stored count is a floating value, rounded to the nearest integer. For example, 3.0 gives
  // three partners and six extra rows.
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(PM().GetParamValueByName("合资企业个数"))));
  if (k < 2 || k > 5) return rows;
  // A partner's name is the display name of its share.
  auto partner = [this](int e) { return Q(Param(PartnerParam(e, "股份")).ShowName()); };
  for (int e = 1; e <= k; ++e)
    rows.push_back({&Param(PartnerParam(e, "租赁费收入")), partner(e) + "租赁费收入（万元）"});
  for (int e = 1; e <= k; ++e)
    rows.push_back({&Param(PartnerParam(e, "技术转让或使用收入")), partner(e) + "技术转让或使用收入（万元）"});
  return rows;
}

RAVO_REGISTER_FRAME(TFrameOther2JV);

}  // namespace ravo::gui
