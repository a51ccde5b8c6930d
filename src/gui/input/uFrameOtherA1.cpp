/*
 * Sets up the shared other-cost frame for the target side of an acquisition, with an edit limited
 * to 1…5. Its count, value and name commands are wrapped in TReloadAfterUndo with this frame's
 * name. The value and name commands also carry the sibling's name, because both frames show the
 * same parameters.
 */
#include "uFrameOtherA1.h"

namespace ravo::gui {

namespace {

// Frame names given to TReloadAfterUndo to choose the frames to reload.
inline constexpr char kFrame[] = "TFrameOtherA1";
inline constexpr char kSibling[] = "TFrameOtherA2";

}  // namespace

TFrameOtherA1::TFrameOtherA1(const TFrameContext& context, QWidget* parent)
    : TFrameOtherBase(context,
                      {.Caption = "其他费用率：",
                       .Param = "其他费用率",
                       .MaxLength = 1,
                       .Min = 1,
                       .Max = 5,
                       .Message = "其他费用项取值范围：[1,5]",
                       .Count = UpdateClass<TReloadAfterUndo<TParamOtherNumA1, kFrame>>,
                       // The year cells and the names are the same parameters in both frames.
                       .ValueUpdate = ValueUpdateClass<TReloadAfterUndo<TParamValueUpdate, kFrame, kSibling>>,
                       .NameUpdate = UpdateClass<TReloadAfterUndo<TParamUpdate, kFrame, kSibling>>,
                       .Side = asTarget,
                       .Sibling = kSibling},
                      parent) {}

RAVO_REGISTER_FRAME(TFrameOtherA1);

}  // namespace ravo::gui
