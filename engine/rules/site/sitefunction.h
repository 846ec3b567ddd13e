// SiteFunction: a set of differential equations over quantitative site
// traits (nutrient pools, carbon stores, populations, allele frequencies,
// epidemic compartments ...). Each function names the site traits that are
// its state variables, declares its rate constants as parameters (read afresh
// at every evaluation) and computes the rates of change of its variables.
//
// The model site integrates all its functions together in every step: it
// collects the distinct (site, trait) pairs of their variables into one state
// vector, tells each function where its variables stand in it
// (setVariableIndices), lets its integrator advance the vector over one time
// unit, summing every function's computeDerivatives, and writes the result
// back. Contributions of several functions to one trait therefore add up.
// After the step each function may add amounts computed from the state the
// step started from (addStepFlows), once, whatever the integrator.
//
// The factory matches names byte for byte in menu order; names whose
// functions this build does not make are listed without a maker. Ownership:
// the model site owns its functions; a function owns its parameters (its
// variables among them). Used on the thread that steps the model.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/maths/kelintegratorfunction.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class ModelSiteImp;
class SimulationSiteImp;
class SiteTraitParameter;
class Species;

class SiteFunction : public RuleBaseOld, public kelIntegratorFunction
{
public:
    using Maker = SiteFunction* (*)(kelString name, kelString nickname, VisibleModel* model,
                                    ModelSiteImp* site);
    using KindTable = kelKindTable<Maker>;

    SiteFunction(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    // Deletes every parameter the function declared, its variables included.
    ~SiteFunction() override;

    // Declares the kind's parameters and variables; nothing here.
    virtual void initParameters();

    int getNumVariables() const { return int(mVariables.size()); }
    // n empty variables, n indices.
    void setNumVariables(int n);
    // A new site-trait parameter under the name, as variable i.
    SiteTraitParameter* addFunctionVariable(const kelString& name, int i);
    std::vector<SiteTraitParameter*> getVariableTraits() const { return mVariables; }
    // One index per variable, copied from indices.
    void setVariableIndices(const int* indices);
    int getVariableIndex(int i) const { return mIndices[size_t(i)]; }

    // Writes the rate of change of each variable the kind governs at its
    // index; nothing here.
    virtual void computeDerivatives(const float* values, float* derivatives);
    void addDerivatives(const float* values, float* derivatives, int count) override;
    // Called once after each step's integration with the state vector the
    // step started from; nothing here.
    virtual void addStepFlows(const float* startState);

    ModelSiteImp* getSite() const { return mSite; }
    SimulationSiteImp* getSimulationSite() const;
    // The number of the species' individuals in the function's own site; 0
    // without a species or a list.
    float countInSite(Species* species) const;

    // "SiteFunction": the rule base's elements under "FunctionName".
    kelXMLElement* makeXMLRepresentation() override;

    // The function of the first row whose name equals name, or null after
    // the alert titled "Function '" NAME "' for site '" SITE "' is not a known
    // rule." (empty message).
    static SiteFunction* makeSiteFunction(kelString name, kelString nickname, VisibleModel* model,
                                          ModelSiteImp* site);
    static const KindTable& siteFunctionKinds();
    // Reads one "SiteFunction" element: "FunctionName", "Nickname" (the
    // name when missing), functions, getters, parameters and bindings. Null
    // after "Site function name not recognized: " NAME; failing parameters
    // append "Error loading parameters for site function: " NAME.
    static SiteFunction* loadSiteFunction(kelXMLElement* element, ModelSiteImp* site,
                                          LoadContext& context);

    template <typename Function>
    static SiteFunction* make(kelString name, kelString nickname, VisibleModel* model,
                              ModelSiteImp* site)
    {
        return new Function(std::move(name), std::move(nickname), model, site);
    }

protected:
    // The value at variable i's place in the state vector.
    float x(const float* values, int i) const { return values[mIndices[size_t(i)]]; }
    void setRate(float* derivatives, int i, float rate) const
    {
        derivatives[mIndices[size_t(i)]] = rate;
    }

private:
    ModelSiteImp* mSite;
    std::vector<SiteTraitParameter*> mVariables;
    std::vector<int> mIndices;
};

} // namespace Vantor
