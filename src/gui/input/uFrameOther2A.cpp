/*
 * Acquisition variant of the CDM panel. It has the same controls and bindings as TFrameOther2, but
 * one subsidy row, "补贴收入四", shown under its display name.
 */
#include "uFrameOther2A.h"

#include "shell/uGuiServices.h"

namespace ravo::gui {

TFrameOther2A::TFrameOther2A(const TFrameContext& context, QWidget* parent)
    : TFrameOther2(context, UpdateClass<TParamUpdate>, ValueUpdateClass<TParamValueUpdate>, 200, parent) {}

std::vector<TFrameOther2::TRow> TFrameOther2A::TableRows() const {
  TParameter& p = Param("补贴收入四");
  return {{&p, Q(p.ShowName())}};
}

RAVO_REGISTER_FRAME(TFrameOther2A);

}  // namespace ravo::gui
