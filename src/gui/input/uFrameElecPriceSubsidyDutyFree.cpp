/*
 * Sets up the tax-free subsidy frame: the shared subsidy base with the kind "免税", using plain
 * update commands for the item count, the edits and the year cells.
 */
#include "uFrameElecPriceSubsidyDutyFree.h"


namespace ravo::gui {

namespace {


const TSubsidyKind kKind{"免税", UpdateClass<TParamUpdate>,
                         UpdateClass<TParamUpdate>,
                         ValueUpdateClass<TParamValueUpdate>};

}  // namespace

TFrameElecPriceSubsidyDutyFree::TFrameElecPriceSubsidyDutyFree(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceSubsidyBase(context, kKind, parent) {}

RAVO_REGISTER_FRAME(TFrameElecPriceSubsidyDutyFree);

}  // namespace ravo::gui
