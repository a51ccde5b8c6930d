#include "uFrameOtherA2.h"

namespace ravo::gui {

TFrameOtherA2::TFrameOtherA2(const TFrameContext& context, QWidget* parent)
    : TFrameOtherBase(context,
                      {.Caption = "其他费用率：",
                       .Param = "M其他费用项",
                       .MaxLength = 1,
                       .Min = 1,
                       .Max = 5,
                       .Message = "其他费用项取值范围：[1,5]",
                       .Count = UpdateClass<TParamUpdate>,
                       // The year cells and the names are the same parameters in both frames.
                       .ValueUpdate = ValueUpdateClass<TParamValueUpdate>,
                       .NameUpdate = UpdateClass<TParamUpdate>,
                       .Side = asAfter},
                      parent) {}

RAVO_REGISTER_FRAME(TFrameOtherA2);

}  // namespace ravo::gui
