// ModelStat: a statistic of a running model (a population size, a trait
// summary, a site-trait value ...) that fills data packets for graphs and
// tables. It is at once a data source (kelStat), a parameter owner (every
// setting is a parameter read from and written to the statistic element) and
// a value (a statistic with an id is read by id as an int, float, vector or
// text).
//
// When it recomputes: a request for current values recomputes only when the
// time step differs from the one last served or the statistic was
// re-configured since (a setter, a parameter change, a new set of
// individuals, a reset); otherwise it hands out the packet it computed
// before. So a statistic that keeps memory between steps advances once per
// time step, however many views ask. A time step that goes back empties the
// stored data first.
//
// Which individuals: an explicit set handed in by the caller, used unchanged
// (an empty set counts as a set: it gives the statistic of no individuals);
// otherwise those of the species at the chosen site (or the sub-rectangle)
// or at every site, through the trait filters in order. Individuals of the
// explicit set that die leave it.
//
// Never throws into a view: a missing site, layer or species gives an empty
// or zero result, and a calculation that raises leaves the packet empty.
//
// Ownership: the statistic owns its parameters and trait filters; the
// explicit individuals, the site, the species and the model are not owned.
// On destruction it leaves the model's parameter owners while the model
// still exists. Used on the thread that steps and shows its model.
#pragma once

#include "engine/parameters/loadcontext.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/values/kelvalue.h"

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class kelXMLElement;

namespace Vantor {

class BoolParameter;
class FloatParameter;
class Individual;
class IndividualWatch;
class IntParameter;
class ModelSite;
class SimulationSite;
class SiteParameter;
class Species;
class SpeciesParameter;
class TraitFilter;
class VisibleModel;

class ModelStat : public kelStat, public ParameterOwnerImp, public kelValue
{
public:
    static constexpr const char* kSite = "Site";
    static constexpr const char* kSpecies = "Species";
    static constexpr const char* kUseSubrect = "Use subrect?";
    static constexpr const char* kX1 = "X1";
    static constexpr const char* kX2 = "X2";
    static constexpr const char* kY1 = "Y1";
    static constexpr const char* kY2 = "Y2";
    static constexpr const char* kScalingFactor = "Scaling factor";
    static constexpr const char* kIsMovingAverage = "Is moving average?";
    static constexpr const char* kNumberOfTimesteps = "Number of timesteps";
    static constexpr uint32_t kNoTimestep = 4294967295u;

    ModelStat(const kelString& statId, VisibleModel* model, const kelString& ownerName);
    ~ModelStat() override;

    // Makes a statistic for the id it is asked by (the kinds that serve
    // several ids keep the one they were made for).
    using Maker = ModelStat* (*)(const kelString& id, VisibleModel* model);
    // The ids in the order lab content lists them.
    static const kelKindTable<Maker>& kinds();

    // The statistic of that id (exact, case-sensitive), or null; never
    // throws. errors is not written.
    static ModelStat* makeStatistic(const kelString& statId, VisibleModel* model,
                                    kelStringVector* errors);
    // Makes, configures, loads and registers a statistic from its element;
    // null, with a message in the context's errors, for a missing or unknown
    // id. The statistic belongs to the context's model.
    static ModelStat* loadStatistic(kelXMLElement* element, LoadContext& context);

    // Data-source side.
    void getCurrentDataValues(kelDataPacket& packet) override;
    // The single bool true; the statistics that propose texts override it.
    void getSuggestedDataLabels(kelDataPacket& packet) override;
    // The value as text with 4 significant figures.
    kelString getData() override;
    void setData(const kelString&) override {}
    kelString getStatIDString() override { return mStatId; }

    // The statistic element's "Parameter" children (the legacy children when
    // there are none), then its "TraitFilter" children.
    using ParameterOwnerImp::loadParameters;
    virtual void loadParameters(kelXMLElement* element, LoadContext& context);
    // "SiteName" and "SpeciesName"; subclasses read their own children after.
    virtual void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors);

    virtual ModelSite* getSite();
    virtual void setSite(ModelSite* site);
    virtual Species* getSpecies();
    virtual void setSpecies(Species* species);
    virtual void setIndividualsForCalculation(const std::vector<Individual*>& individuals);
    virtual void setIndividualsForCalculation(const std::list<Individual*>& individuals);
    // Back to the individuals of the site and species.
    void clearIndividualsForCalculation();
    bool hasIndividualsForCalculation() const { return mHasExplicitSet; }
    // Empties the values kept between requests.
    virtual void clearStoredData();
    // The model's reset: the stored data go and the next request recomputes.
    void reset() override;

    // The average of the last `window` values, one per time step.
    float calculateMovingAverage(uint32_t timestep, int window);

    // "Stat" with "StatisticID", the labels, the parameters and the trait
    // filters, so that loadStatistic reads back what is written.
    kelXMLElement* makeXMLRepresentation();

    // Value side: reads the current values; setValue refuses.
    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void*, const kelString&) override { return false; }
    int compareTo(kelValue*) override { return 0; }
    // "Name", "Id", "Value" for the value; then the data-holder name and
    // group, unless the group is one of the application's configuration.
    void configureWithXML(kelXMLElement* element, kelValueManager* manager) override;

    std::vector<ParameterOwnerImp*> getChildOwners() override;

    const std::vector<TraitFilter*>& getTraitFilters() const { return mTraitFilters; }
    // The statistic takes the filter over.
    void addTraitFilter(TraitFilter* filter);
    const kelStringVector& getLabels() const { return mLabels; }
    void setLabels(const kelStringVector& labels) { mLabels = labels; }
    // The id the factory made the statistic under (written as "StatisticID");
    // the reported id unless the factory said otherwise.
    const kelString& getFactoryId() const { return mFactoryId; }
    void setFactoryId(const kelString& id) { mFactoryId = id; }
    uint32_t getLastTimestep() const { return mLastTimestep; }
    // what + " was not found when trying to make the '" + id + "' statistic."
    kelString notFoundMessage(const kelString& what);
    // The name the element's "SpeciesName" gives when the model has no such
    // species (a misspelt name), empty otherwise. The base reader names it;
    // a subclass then adds no word of its own for what that species lacks.
    kelString missingSpeciesName(kelXMLElement* element);
    const std::vector<std::pair<uint32_t, float>>& getStoredData() const { return mStoredData; }

protected:
    // Appends the result to the packet under the default key.
    virtual void calculate(kelDataPacket& packet) = 0;
    virtual void getIndividualsForCalculation(std::list<Individual*>& out);
    // The trait-filter chain; subclasses narrow the result further.
    virtual void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out);

    // The time step that decides recomputation: the chosen site's, else the
    // model's global one, 0 without either.
    uint32_t currentTimestep();
    // The running site of the chosen site, or null.
    SimulationSite* chosenSimulationSite();
    float scalingFactor() const;
    void setRecalculate() { mRecalculate = true; }
    bool getRecalculate() const { return mRecalculate; }
    VisibleModel* model() const { return ParameterOwnerImp::getModel(); }
    // Tells the model why a calculation a view asked for raised.
    void recordFailure(const kelString& what);
    // Deletes the filters (destructors and re-loading).
    void deleteTraitFilters();

private:
    class ConfigWatch;

    void initParameters();
    // Adds the change watch to every own parameter not watched yet.
    void watchParameters();
    void individualDied(Individual* individual);

    kelString mStatId;
    kelString mFactoryId;
    SiteParameter* mSiteParameter = nullptr;
    SpeciesParameter* mSpeciesParameter = nullptr;
    kelStringVector mLabels;
    bool mRecalculate = true;
    uint32_t mLastTimestep = kNoTimestep;
    kelDataPacket mResult;
    std::list<Individual*> mExplicitSet;
    bool mHasExplicitSet = false;
    std::vector<TraitFilter*> mTraitFilters;
    BoolParameter* mUseSubrect = nullptr;
    FloatParameter* mX1 = nullptr;
    FloatParameter* mX2 = nullptr;
    FloatParameter* mY1 = nullptr;
    FloatParameter* mY2 = nullptr;
    FloatParameter* mScalingFactor = nullptr;
    BoolParameter* mIsMovingAverage = nullptr;
    IntParameter* mNumberOfTimesteps = nullptr;
    std::vector<std::pair<uint32_t, float>> mStoredData;
    std::unique_ptr<ConfigWatch> mConfigWatch;
    std::unique_ptr<IndividualWatch> mIndividualWatch;
    size_t mWatchedParameters = 0;
};

} // namespace Vantor
