/*
 * Sets up the shared maintenance-cost frame for the side after the acquisition. It binds the
 * "M"-prefixed method, single-rate and per-year-rate parameters and uses plain update command
 * classes; the layout and behaviour come from TFrameMaintenanceCostsBase.
 */
#include "uFrameMaintenanceCostsA2.h"

namespace ravo::gui {

TFrameMaintenanceCostsA2::TFrameMaintenanceCostsA2(const TFrameContext& context, QWidget* parent)
    : TFrameMaintenanceCostsBase(context,
                                 {.Mode = "M维修费计算方式",
                                  .FirstText = "参数计算",
                                  .SecondText = "手动输入",
                                  .Rate = "M维修率各年相同",
                                  .Table = "M维修率各年不同",
                                  .Side = asAfter,
                                  .Update = UpdateClass<TParamUpdate>,
                                  .ValueUpdate = ValueUpdateClass<TParamValueUpdate>},
                                 parent) {}

RAVO_REGISTER_FRAME(TFrameMaintenanceCostsA2);

}  // namespace ravo::gui
