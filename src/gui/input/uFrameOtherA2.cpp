#include "uFrameOtherA2.h"

namespace ravo::gui {

namespace {

inline constexpr char kFrame[] = "TFrameOtherA2";
inline constexpr char kSibling[] = "TFrameOtherA1";

}  // namespace

TFrameOtherA2::TFrameOtherA2(const TFrameContext& context, QWidget* parent)
    : TFrameOtherBase(context,
                      {.Caption = "其他费用率：",
                       .Param = "M其他费用项",
                       .MaxLength = 1,
                       .Min = 1,
                       .Max = 5,
                       .Message = "其他费用项取值范围：[1,5]",
                       .Count = UpdateClass<TReloadAfterUndo<TParamOtherNumA2, kFrame>>,
                       // The year cells and the names are the same parameters in both frames.
                       .ValueUpdate = ValueUpdateClass<TReloadAfterUndo<TParamValueUpdate, kFrame, kSibling>>,
                       .NameUpdate = UpdateClass<TReloadAfterUndo<TParamUpdate, kFrame, kSibling>>,
                       .Side = asAfter,
                       .Sibling = kSibling},
                      parent) {}

RAVO_REGISTER_FRAME(TFrameOtherA2);

}  // namespace ravo::gui
