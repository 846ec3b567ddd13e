// ModelSiteImp: one site of a model's definition (name, bounds, individual
// cell size, site-trait definitions, site rules and functions, the
// "Simulates" switch), and the two passes that move a site: the
// initialisation pass and the time step.
//
// Ownership: the site owns its site rules, its site functions and its
// integrator. Its run-time site belongs to the simulation data, which makes
// it through createSimulationSite; the model clears the link (without
// deleting) when it erases its simulation data.
//
// The step's stages run in a fixed order with one shuffled species order per
// pass (drawn from the process-wide generator only when there are two or more
// species), so a seeded run repeats exactly. Both passes run on the thread
// that steps the model.
//
// Site-trait definitions live in a trait owner whose values the run-time site
// holds. Through the ModelSite interface the trait count, the editable check
// and the trait writer are not offered (they raise the interface default);
// the site's own writer uses the container directly.
#pragma once

#include "engine/core/modelenums.h"
#include "engine/core/modelsite.h"
#include "engine/core/runtimetraitowner.h"
#include "toolkit/maths/integratortype.h"

#include <map>
#include <memory>
#include <vector>

class kelIntegrator;

namespace Vantor {

class Environment;
struct LoadContext;
class SimulationSiteImp;
class Species;
class SpeciesImp;
class Succession;
class TempLinkedParamValue;

class ModelSiteImp : public ModelSite
{
public:
    // Raises VantorException "Error creating model element" for missing
    // bounds or bounds whose min corner is not below the max corner.
    ModelSiteImp(kelString name, bool canSimulate, kelRect* bounds, bool cellSizeGiven,
                 float cellSize, int integratorType, float maxIntegratorStep);
    ModelSiteImp(const ModelSiteImp&) = delete;
    ModelSiteImp& operator=(const ModelSiteImp&) = delete;
    ~ModelSiteImp() override;

    // Site traits (forwarded to the site's trait owner).
    Trait* getTrait(kelString name) override;
    std::vector<Trait*> getAllTraits() override;
    bool changeTraitIndex(kelString name, int index) override;
    bool changeTraitIndex(int from, int to) override;
    bool changeTraitName(kelString oldName, kelString newName) override;
    void removeTrait(int index) override;
    void removeTrait(kelString name) override;
    // True when the trait is one of this site's definitions.
    bool hasTrait(Trait* trait) override;
    uint64_t getTraitsStamp() override { return mTraitOwner.getTraitsStamp(); }
    RuntimeTraitOwner& getTraitContainer() { return mTraitOwner; }

    // Reads the site's traits, site rules and site functions from its "Site"
    // element (the model has read the rest); false when any failed, the
    // others are still read.
    virtual bool loadFromXML(kelXMLElement* element, LoadContext& context);
    kelXMLElement* makeXMLRepresentation() override;
    kelString getName() override { return mName; }
    bool setName(kelString name);
    SimulationSite* getSimulationSite() override;
    SimulationSiteImp* getSimulationSiteImp() const { return mSimulationSite; }
    // The model's link to a run-time site it no longer has (not deleted).
    void forgetSimulationSite() { mSimulationSite = nullptr; }
    bool getCanSimulate() override { return mCanSimulate; }
    kelRect getLandscapeBounds() override { return mBounds; }
    float getIndivGridCellSize() override { return mCellSize; }
    bool isCooler() override { return false; }
    void setCanSimulate(bool canSimulate) override { mCanSimulate = canSimulate; }
    bool isReserved() override { return mReserved; }
    void setReserved(bool reserved) override { mReserved = reserved; }

    SiteRule* getSiteRule(kelString ruleName) override;
    std::vector<SiteRule*> getAllSiteRules() override { return mSiteRules; }
    SiteRule* getInitSiteRule(kelString ruleName) override;
    std::vector<SiteRule*> getAllInitSiteRules() override { return mInitSiteRules; }
    SiteFunction* getSiteFunction(kelString functionName) override;
    std::vector<SiteFunction*> getAllSiteFunctions() override { return mSiteFunctions; }
    int getNumberOfSiteRules() override { return int(mSiteRules.size()); }
    SiteRule* addSiteRule(kelString ruleName, VisibleModel* model, int index,
                          kelString nickname) override;
    bool changeSiteRuleIndex(int from, int to) override;
    void removeSiteRule(int index) override;
    void removeSiteRule(kelString ruleName) override;
    // Appends a made rule or function (the site owns it from now on) and
    // registers it with the model.
    void appendSiteRule(SiteRule* rule, VisibleModel* model);
    void appendSiteFunction(SiteFunction* function, VisibleModel* model);

    // False (no rows or columns) when the cell size is not above 0 or is
    // larger than the width or the height, or when the grid would be larger
    // than kMaxGridCells.
    bool computeGridSize(float cellSize, int& rows, int& columns) const;
    // The most cells a grid of the site may have: a grid cell costs tens of
    // bytes, and no landscape of a lab comes near this many.
    static constexpr double kMaxGridCells = 4194304.0;
    // False when bounds that are in order give a grid past kMaxGridCells (or
    // a side that is no finite number) with the cell size the site would use:
    // the given one, or the site's default when none is given.
    static bool gridFitsWithinLimits(const kelRect& bounds, bool cellSizeGiven, float cellSize);
    // Raises VantorException "Error creating model element" when the grid
    // cannot be sized.
    SimulationSiteImp* createSimulationSite(const std::vector<SpeciesImp*>& species,
                                            const std::vector<Environment*>& environments,
                                            EdgeType edgeType);
    virtual bool addEnvironment(Environment* environment, float cellSize);
    // Undoes addEnvironment (the cell size and the run-time layers go), for
    // an environment that another site refused.
    void withdrawEnvironment(Environment* environment);

    virtual void doInitStep(const std::vector<Species*>& species,
                            const std::vector<Environment*>& environments,
                            Succession* succession);
    virtual void doStep(const std::vector<Species*>& species,
                        const std::vector<Environment*>& environments, Succession* succession);
    virtual void doInitEnvironmentRules(const std::vector<Environment*>& environments);

protected:
    // The run-time site object; test doubles give their own kind.
    virtual SimulationSiteImp* makeSimulationSite(float cellSize, int rows, int columns,
                                                  EdgeType edgeType);

private:
    bool createEnvironmentLayer(Environment* environment);
    void doEnvironmentRules(const std::vector<Environment*>& environments, bool initialization);
    void integrateSiteFunctions();
    void deleteSiteRule(std::vector<SiteRule*>::iterator it);

    kelString mName;
    SimulationSiteImp* mSimulationSite = nullptr;
    bool mCanSimulate;
    bool mReserved = false;
    kelRect mBounds;
    float mCellSize = 0.0f;
    std::vector<SiteRule*> mSiteRules;
    std::vector<SiteRule*> mInitSiteRules;
    std::vector<SiteFunction*> mSiteFunctions;
    std::map<Environment*, float> mEnvironmentCellSizes;
    std::unique_ptr<kelIntegrator> mIntegrator;
    RuntimeTraitOwner mTraitOwner;
    // Whether the last step's turns moved or removed enough individuals for
    // the next step to ask for their grid entries ahead (a hint only).
    bool mTurnsUseGrid = true;
};

// A holding site that never simulates.
class CoolerModelSite : public ModelSiteImp
{
public:
    CoolerModelSite(kelString name, kelRect* bounds, bool cellSizeGiven, float cellSize);

    bool isCooler() override { return true; }
    void setCanSimulate(bool) override {}
    bool addEnvironment(Environment*, float) override { return false; }
    void doInitStep(const std::vector<Species*>&, const std::vector<Environment*>&,
                    Succession*) override
    {
    }
    void doStep(const std::vector<Species*>&, const std::vector<Environment*>&,
                Succession*) override
    {
    }
    void doInitEnvironmentRules(const std::vector<Environment*>&) override {}
};

} // namespace Vantor
