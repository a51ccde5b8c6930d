#include "uFrameElecPriceSubsidyTaxable.h"

#include "uParamReload.h"

namespace ravo::gui {

namespace {

constexpr char kFrame[] = "TFrameElecPriceSubsidyTaxable";

const TSubsidyKind kKind{"应税", UpdateClass<TParamElecPriceSubidyTaxable>,
                         UpdateClass<TParamReload<TParamUpdate, kFrame>>,
                         ValueUpdateClass<TParamReload<TParamValueUpdate, kFrame>>};

}  // namespace

TFrameElecPriceSubsidyTaxable::TFrameElecPriceSubsidyTaxable(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceSubsidyBase(context, kKind, parent) {}

RAVO_REGISTER_FRAME(TFrameElecPriceSubsidyTaxable);

}  // namespace ravo::gui
