// Species: the published face of a species definition: its name, its trait
// definitions (the TraitOwner part), its genome definitions, and the copies,
// crosses and gametes it makes of its individuals.
//
// An interface without data; the species subsystem implements it (SpeciesImp).
// Operations a class does not implement raise VantorException "Illegal call of
// interface method". TraitOwner is a virtual base, so that an implementation
// that also mixes in a trait-owner implementation has one trait owner, whose
// answers reach callers through this interface too.
//
// Individuals and gametes returned are new, belong to the caller and are not
// placed in any site.
#pragma once

#include "engine/core/traitowner.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <vector>

namespace Vantor {

class Chromosome;
class Individual;
class Locus;
class ModelSite;
class ParameterOwnerImp;
class Sequence;
class SimulationSite;
class SpeciesImp;
class VisibleModel;

class Species : public virtual TraitOwner, public kelXMLSaver
{
public:
    ~Species() override;

    // The engine's own implementation behind this face, or null.
    virtual SpeciesImp* asSpeciesImp() { return nullptr; }

    kelXMLElement* makeXMLRepresentation() override;

    virtual kelString getName();
    // Genome definitions by exact name (null when none), or all in name order.
    virtual Sequence* getSequence(const kelString& name);
    virtual std::vector<Sequence*> getAllSequences();
    virtual Locus* getLocus(kelString name);
    virtual std::vector<Locus*> getAllLoci();
    virtual Chromosome* getChromosome(kelString name);
    virtual std::vector<Chromosome*> getAllChromosomes();
    // 1 haploid, 2 diploid.
    virtual short getGeneticMultiplicity();

    // A clone of the parent (site may be null).
    virtual Individual* copyIndividual(Individual* parent, bool mutate, bool copyTraitValues,
                                       SimulationSite* site);
    // count offspring of the two parents; without a count, as many as the
    // species' offspring range gives.
    virtual std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2,
                                                      int count);
    virtual std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2);
    // count new gametes of the individual.
    virtual std::vector<Individual*> makeGametes(Individual* individual, int count);
    // A diploid individual from two gametes of this species, or null.
    virtual Individual* fuseGametes(Individual* gamete1, Individual* gamete2);

    // The rules the species follows on a site, for the model-editing
    // actions. A rule index outside the site's list changes nothing (false
    // where a result is given); by name, the first rule of that name.
    // Simulation population rules: a new rule of the named kind at index
    // (appended when outside), or null when the factory makes none.
    virtual ParameterOwnerImp* addSimPopRule(kelString ruleName, VisibleModel* model,
                                             ModelSite* site, int index, kelString nickname);
    virtual std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite* site);
    virtual bool changeSimPopRuleIndex(ModelSite* site, int from, int to);
    virtual void removeSimPopRule(ModelSite* site, int index);
    virtual void removeSimPopRule(ModelSite* site, kelString ruleName);
    virtual void removeAllSimPopRules(ModelSite* site);
    // Simulation immigration rules.
    virtual std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite* site);
    virtual bool changeSimImmRuleIndex(ModelSite* site, int from, int to);
    virtual void removeSimImmRule(ModelSite* site, int index);
    virtual void removeSimImmRule(ModelSite* site, kelString ruleName);
    virtual void removeAllSimImmRules(ModelSite* site);
    // Detaches the simulation behaviour-rule tree; deletes it when asked.
    virtual void removeBehaviorRule(bool deleteRule);

protected:
    Species() = default;
};

} // namespace Vantor
