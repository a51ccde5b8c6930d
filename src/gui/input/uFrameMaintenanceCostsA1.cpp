/*
 * Sets up the shared maintenance-cost frame for the target side of the acquisition. It supplies
 * the parameter names for the method, the single rate and the per-year rate table, and plain
 * update command classes; the layout and behaviour come from TFrameMaintenanceCostsBase.
 */
#include "uFrameMaintenanceCostsA1.h"

namespace ravo::gui {

TFrameMaintenanceCostsA1::TFrameMaintenanceCostsA1(const TFrameContext& context, QWidget* parent)
    : TFrameMaintenanceCostsBase(context,
                                 {.Mode = "维修费计算方式",
                                  .FirstText = "参数计算",
                                  .SecondText = "手动输入 ",
                                  .Rate = "维修率各年相同",
                                  .Table = "维修率各年不同",
                                  .Side = asTarget,
                                  .Update = UpdateClass<TParamUpdate>,
                                  .ValueUpdate = ValueUpdateClass<TParamValueUpdate>},
                                 parent) {}

RAVO_REGISTER_FRAME(TFrameMaintenanceCostsA1);

}  // namespace ravo::gui
