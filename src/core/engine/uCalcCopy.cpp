/*
 * Builds fresh routines, clones the source parameters against them, and runs the shared
 * TProjectCalc::Calculate on this private pair.
 */
#include "uCalcCopy.h"

#include "ProjectCalc.h"
#include "uFormula.h"

namespace ravo {

TCalcCopy::TCalcCopy(const TParamManager& source, TProjectSort sort, TProjectType type) : FSort(sort) {
  FFormulas = std::make_unique<TFormulaManager>(nullptr, nullptr);
  FFormulas->Init(sort, type);
  FParams = source.CloneDetached(FFormulas.get());
  // The routines were created without parameters, and the clone needed them first, so they are
  // bound to the clone only now.
  FFormulas->FParamManager = FParams.get();
}

TCalcCopy::~TCalcCopy() = default;

bool TCalcCopy::Calculate() { return TProjectCalc::Calculate(*FParams, *FFormulas, FSort); }

}  // namespace ravo
