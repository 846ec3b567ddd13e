/*
 * Runs one clean-up or binding call over the parameter owners registered with a model. The public
 * functions differ only in the call they wrap in a lambda; forEachOwner does the walking, and what
 * is cleared or bound is decided inside the owner. No state is kept between passes.
 */
#include "engine/parameters/modelparameterowners.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterownerimp.h"

namespace Vantor {

namespace {
// The owners are copied first: a hook may make an owner leave the register.
template <typename Pass>
void forEachOwner(VisibleModel* model, Pass pass)
{
    // A null model counts as one without owners, so the pass ends without doing anything.
    if (!model)
        return;
    for (ParameterOwnerImp* owner : model->getParameterOwners())
        pass(owner);
}
} // namespace

void ModelParameterOwners::bindPendingNames(VisibleModel* model, kelStringVector& errors)
{
    // The list is captured by reference, so messages from successive owners gather in the caller's
    // list in the order the owners are visited.
    forEachOwner(model, [&](ParameterOwnerImp* owner) { owner->setPtrParameterValues(errors); });
}

void ModelParameterOwners::removeSite(VisibleModel* model, ModelSite* site)
{
    forEachOwner(model, [site](ParameterOwnerImp* owner) { owner->cleanUpAfterRemovingSite(site); });
}

void ModelParameterOwners::removeSpecies(VisibleModel* model, Species* species)
{
    forEachOwner(model, [species](ParameterOwnerImp* owner) { owner->cleanUpAfterRemovingSpecies(species); });
}

void ModelParameterOwners::removeSpeciesTrait(VisibleModel* model, Species* species, Trait* trait)
{
    forEachOwner(model, [species, trait](ParameterOwnerImp* owner) {
        owner->cleanUpAfterRemovingSpeciesTrait(species, trait);
    });
}

void ModelParameterOwners::removeSiteTrait(VisibleModel* model, ModelSite* site, Trait* trait)
{
    forEachOwner(model, [site, trait](ParameterOwnerImp* owner) {
        owner->cleanUpAfterRemovingSiteTrait(site, trait);
    });
}

} // namespace Vantor
