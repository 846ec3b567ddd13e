// ModelParameterOwners: the passes a model makes over every parameter owner
// registered with it (VisibleModel::getParameterOwners, in registration
// order): binding the names kept while its model file was read, and
// clearing every parameter's references to a site, species or trait that
// an edit removes (each occurrence in lists and maps included).
//
// Stateless; the owners and the model are not owned. Run on the thread that
// loads and edits the model.
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {

class ModelSite;
class Species;
class Trait;
class VisibleModel;

class ModelParameterOwners
{
public:
    // After every element of the model file has been read and before the
    // link groups are linked; messages are appended to errors.
    static void bindPendingNames(VisibleModel* model, kelStringVector& errors);

    // Before the removed object is deleted.
    static void removeSite(VisibleModel* model, ModelSite* site);
    static void removeSpecies(VisibleModel* model, Species* species);
    static void removeSpeciesTrait(VisibleModel* model, Species* species, Trait* trait);
    static void removeSiteTrait(VisibleModel* model, ModelSite* site, Trait* trait);
};

} // namespace Vantor
