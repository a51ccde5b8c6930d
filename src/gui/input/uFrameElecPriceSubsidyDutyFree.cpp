#include "uFrameElecPriceSubsidyDutyFree.h"

#include "uParamReload.h"

namespace ravo::gui {

namespace {

constexpr char kFrame[] = "TFrameElecPriceSubsidyDutyFree";

const TSubsidyKind kKind{"免税", UpdateClass<TParamElecPriceSubidyDutyFree>,
                         UpdateClass<TParamReload<TParamUpdate, kFrame>>,
                         ValueUpdateClass<TParamReload<TParamValueUpdate, kFrame>>};

}  // namespace

TFrameElecPriceSubsidyDutyFree::TFrameElecPriceSubsidyDutyFree(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceSubsidyBase(context, kKind, parent) {}

RAVO_REGISTER_FRAME(TFrameElecPriceSubsidyDutyFree);

}  // namespace ravo::gui
