// Model: writing the model back as a "FenwoldModel" element.
//
// The writer writes every section the loader reads, in a form the loader
// accepts, so that a model read back from what it wrote holds the same
// settings, link groups, traits, sites, species, environments, events,
// model rules and simulation-data file name.

#include "engine/core/model.h"

#include "engine/core/modelevent.h"
#include "engine/core/modeleventmf.h"
#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/succession.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/integratortype.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

void addKeyword(kelXMLElement* root, const char* tag, const kelString& keyword)
{
    // A value outside its enumeration has no keyword and no element.
    if (!keyword.isEmpty())
        root->addChild(new kelXMLElement(tag, keyword));
}

void addBool(kelXMLElement* root, const char* tag, bool value)
{
    root->addChild(new kelXMLElement(tag, value ? "true" : "false"));
}

} // namespace

// Builds the whole element tree on the heap and hands it to the caller. Optional parts, such as
// the selected site, the succession or an empty data file name, give no element at all, so their
// absence in the file stands for their absence in the model.
kelXMLElement* Model::makeXMLRepresentation()
{
    auto* root = new kelXMLElement("FenwoldModel");
    root->addChild(new kelXMLElement("ModelName", mModelName));
    addKeyword(root, "EdgeType", edgeTypeWord(mEdgeType));
    addKeyword(root, "IntegratorType", kelTools::integratorTypeKeyword(mIntegratorType));
    root->addChild(
        new kelXMLElement("MaxIntegratorTimestep", kelTools::formatShortest(mMaxIntegratorTimestep)));
    addKeyword(root, "ResetMode", resetModeWord(mResetMode));
    addKeyword(root, "SiteSimulationType", siteSimulationModeWord(mSiteSimulationMode));
    addBool(root, "TransplantToEmpty", mTransplantToEmptySitesOnly);
    addBool(root, "ConstructingTree", mConstructingTree);
    saveLinkedParameters(root);
    mTraitOwner.addTraitXMLElements(root);
    for (ModelSiteImp* site : mSites)
        root->addChild(site->makeXMLRepresentation());
    // The selection is stored as a site name, a reference to one of the sites written just above,
    // and not as a second copy of the site.
    if (mSelectedSite)
        root->addChild(new kelXMLElement("SelectedSite", mSelectedSite->getName()));
    if (mSuccession)
        root->addChild(mSuccession->makeXMLRepresentation());
    for (SpeciesImp* species : mSpecies)
        root->addChild(species->makeXMLRepresentation());
    for (Environment* environment : mEnvironments)
        root->addChild(environment->makeXMLRepresentation());
    for (const auto& entry : mEvents) {
        // An event may give no element, and the test keeps a null child out of the tree.
        if (kelXMLElement* element = entry.second->makeXMLRepresentation())
            root->addChild(element);
    }
    for (const auto& entry : mEventsMF) {
        if (kelXMLElement* element = entry.second->makeXMLRepresentation())
            root->addChild(element);
    }
    for (ModelRule* rule : mSimModelRules)
        root->addChild(rule->makeXMLRepresentation());
    for (ModelRule* rule : mInitModelRules) {
        // The same form under the tag the initialisation reader takes.
        kelXMLElement* element = rule->makeXMLRepresentation();
        // The base version names its element "ModelRule", so without the rename an initialisation
        // rule could not be told from the simulation rules written before it.
        element->setName("InitModelRule");
        root->addChild(element);
    }
    if (!mSimulationDataFileName.isEmpty())
        root->addChild(new kelXMLElement("SimulationDataFile", mSimulationDataFileName));
    return root;
}

// Writes one "LinkedParameterValue" per distinct link name, however many parameters share it.
// Parameters with the ids "a", "", "a" and "b" give two elements, "a" and "b", and the value
// written for "a" is that of the first parameter met.
void Model::saveLinkedParameters(kelXMLElement* parent)
{
    // One list serves the walk over all owners, so an id that turns up under two of them is still
    // written once.
    std::vector<kelValue*> kept;
    for (ParameterOwnerImp* owner : mParameterOwners)
        saveLinkedParametersRecurse(owner, kept);
    for (kelValue* parameter : kept) {
        auto* element = new kelXMLElement("LinkedParameterValue");
        element->addChild(new kelXMLElement("LinkName", parameter->getID()));
        parameter->writeXMLChildren(element);
        parent->addChild(element);
    }
}

// Visits an owner's own parameters before those of its child owners, which decides whose value
// stands for a group. The list only borrows the pointers.
void Model::saveLinkedParametersRecurse(ParameterOwnerImp* owner, std::vector<kelValue*>& kept)
{
    for (kelValue* parameter : owner->getParameters()) {
        const kelString id = parameter->getID();
        // An empty id names no link group, so the parameter is passed over.
        if (id.isEmpty())
            continue;
        // A linear search keeps the groups in the order they were first met.
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&id](kelValue* other) { return other->getID() == id; });
        if (!seen)
            kept.push_back(parameter);
    }
    for (ParameterOwnerImp* child : owner->getChildOwners())
        saveLinkedParametersRecurse(child, kept);
}

} // namespace Vantor
