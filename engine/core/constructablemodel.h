// ConstructableModel: the published face of a model that can also be edited:
// loading the model file, the model-wide settings, and adding, renaming,
// reordering and removing sites, species, environments and model rules, as
// authoring tools and model-editing actions do.
//
// No data of its own. Every operation raises VantorException "Illegal call of
// interface method" until a model class implements it.
#pragma once

#include "engine/core/visiblemodel.h"
#include "toolkit/geometry/kelrect.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class Individual;
class Sequence;
class SimulationSite;
class Trait;

class ConstructableModel : public VisibleModel
{
public:
    ConstructableModel();
    ConstructableModel(const ConstructableModel& other);
    ConstructableModel& operator=(const ConstructableModel& other);
    ~ConstructableModel() override;

    virtual bool loadModel(kelString path, kelStringVector* errors);
    virtual bool loadModel(kelXMLElement* element, kelString path, kelStringVector* errors);
    virtual bool getLastXMLLoadOk();
    // The experiment folder the model's data files are looked for in first;
    // set before the model file is loaded.
    virtual void setExpDir(kelString folder);
    virtual bool setEdgeType(EdgeType edgeType);
    virtual bool setIntegratorType(kelTools::IntegratorType integratorType);
    virtual bool setSiteSimulationMode(SiteSimulationMode mode);
    virtual bool setResetMode(ResetMode mode);
    virtual bool setConstructingTree(bool constructing);
    virtual bool setTransplantToEmptySitesOnly(bool emptyOnly);
    virtual bool setModelNeedsReset(bool needsReset);

    virtual ParameterOwnerImp* addModelRule(kelString ruleName, int index, kelString nickname);
    virtual bool changeModelRuleIndex(int from, int to);
    virtual void removeModelRule(int index);
    virtual void removeModelRule(kelString ruleName);

    virtual kelString getUniqueSiteName();
    virtual ModelSite* addSite(kelString name, kelRect& bounds, bool canSimulate, int index);
    virtual ModelSite* addSite(int index);
    virtual bool changeSiteIndex(int from, int to);
    virtual bool changeSiteIndex(kelString name, int to);
    virtual bool changeSiteName(kelString oldName, kelString newName);
    virtual bool removeSite(kelString name, bool keepIndividuals);
    virtual bool setSelectedSite(kelString name);
    virtual bool setSiteCanSimulate(kelString name, bool canSimulate);

    virtual kelString getUniqueSpeciesName();
    virtual Species* addSpecies(kelString name, int index);
    virtual bool changeSpeciesIndex(int from, int to);
    virtual bool changeSpeciesIndex(kelString name, int to);
    virtual bool changeSpeciesName(kelString oldName, kelString newName);
    virtual bool removeSpecies(kelString name);

    virtual kelString getUniqueEnvName();
    virtual bool changeEnvironmentIndex(int from, int to);
    virtual bool changeEnvironmentIndex(kelString name, int to);
    virtual bool changeEnvironmentName(kelString oldName, kelString newName);
    virtual bool removeEnvironment(kelString name);

    virtual bool setSuccessionProbabilityVector(Species* species,
                                                std::vector<SpeciesProb>& probabilities);
    virtual bool doEvent(kelString eventName, kelString siteName, kelString speciesName,
                         Individual* individual, bool initialize);
    virtual void cleanUpAfterRemovingSpeciesTrait(Species* species, Trait* trait);
    virtual void cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait);
    virtual bool setIndivDiscreteTraitValue(SimulationSite* site, Individual* individual,
                                            kelString traitName, kelString state);
    virtual bool setIndivQuantTraitValue(SimulationSite* site, Individual* individual,
                                         kelString traitName, float value);
    virtual bool setIndivSequence1(Individual* individual, Sequence* sequence,
                                   std::vector<char>& bases);
};

} // namespace Vantor
