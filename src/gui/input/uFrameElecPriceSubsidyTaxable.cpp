/*
 * Sets up the taxable subsidy frame: the shared subsidy base with the kind "应税", using plain
 * update commands for the count, the edits and the year cells.
 */
#include "uFrameElecPriceSubsidyTaxable.h"


namespace ravo::gui {

namespace {


const TSubsidyKind kKind{"应税", UpdateClass<TParamUpdate>,
                         UpdateClass<TParamUpdate>,
                         ValueUpdateClass<TParamValueUpdate>};

}  // namespace

TFrameElecPriceSubsidyTaxable::TFrameElecPriceSubsidyTaxable(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceSubsidyBase(context, kKind, parent) {}

RAVO_REGISTER_FRAME(TFrameElecPriceSubsidyTaxable);

}  // namespace ravo::gui
