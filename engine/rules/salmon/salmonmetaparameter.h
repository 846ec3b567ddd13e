// SalmonMetaParameter ("SMP"): the salmon models' per-species block of
// quantitative-genetics parameters, read from a species' "SalmonTraitParameters"
// element and written back to it.
//
// Every phenotypic trait i has a base name B, a heritability, a phenotypic
// variance and an initial mean of its additive genetic value (one float, or
// one number per site when the float is the missing value 1e37), plus a list
// of environmental influencers: site traits whose value changes the
// phenotype through a heritable slope. The fish carry, as quantitative traits
// of their species, B_A, B_R and B_Z for every trait and B_SITE_TRAIT_SA and
// B_SITE_TRAIT_SR for every influencer; the block names those traits and
// reads and writes them on a fish. A trait with an empty base name has no
// trait names, so its values read as missing and are never written.
//
// The value columns of the correlated draw are: trait 0, its influencers in
// order, trait 1, its influencers, and so on. The draw itself is
// salmonSelectMultivariateNormalValues (salmondraw.cpp).
//
// Parameter names carry the trait index ("Heritability_2") or the trait and
// influencer indices ("Function_0_1"), so two traits never share a name.
//
// Ownership: the species owns the block and registers it with the model as a
// parameter owner. The block owns its parameters, trait records and
// correlation matrices; the species is only referred to. The trait names are
// resolved once per change of a base name or an influencer's site trait, not
// for every fish. Used on the thread that loads and steps the model.
#pragma once

#include "engine/core/textreading.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <cstdint>
#include <memory>
#include <vector>

class kelMatrix;

namespace Vantor {

class FloatParameter;
class IndividualImp;
class ModelSite;
class SimulationSite;
class SiteNumberMapParameter;
class SiteTraitParameter;
class Species;
class SpeciesParameter;
class StringParameter;
class Trait;

class SalmonMetaParameter : public ParameterOwnerImp, public kelXMLSaver
{
public:
    static constexpr float kMissing = 1e37f;

    SalmonMetaParameter(kelString name, VisibleModel* model, const kelXMLElement* element,
                        Species* species);
    ~SalmonMetaParameter() override;
    SalmonMetaParameter(const SalmonMetaParameter&) = delete;
    SalmonMetaParameter& operator=(const SalmonMetaParameter&) = delete;

    // Reads the traits, their influencers and the correlations; the matrices
    // are rebuilt as zeros and the correlation source becomes 'U'. Always
    // true.
    bool loadParamValuesFromXML(const kelXMLElement* element, Species* species);
    // A new "SalmonTraitParameters" element, owned by the caller.
    kelXMLElement* makeXMLRepresentation() override;

    Species* getSpecies() const;
    int getNumPhenotypicTraits() const { return int(mTraits.size()); }
    // The number of value columns: traits plus all their influencers.
    int getNumColumns() const { return mColumns; }
    kelString getPhenotypicTraitBaseName(int i) const;

    float getPhenoTraitAValue(IndividualImp* fish, int i);
    float getPhenoTraitRValue(IndividualImp* fish, int i);
    void setPhenoTraitAValue(IndividualImp* fish, int i, float value);
    void setPhenoTraitRValue(IndividualImp* fish, int i, float value);
    void setPhenoTraitZValue(IndividualImp* fish, int i, float value);
    float getPlasticityTraitAValue(IndividualImp* fish, int i, int j);
    float getPlasticityTraitRValue(IndividualImp* fish, int i, int j);
    void setPlasticityTraitAValue(IndividualImp* fish, int i, int j, float value);
    void setPlasticityTraitRValue(IndividualImp* fish, int i, int j, float value);

    // 1e37 for an index out of range.
    float getHeritability(int i) const;
    float getPhenotypicVariance(int i) const;
    // With a site: the entry of the initial site mean for the site's model
    // site, 0 without one; without a site: the initial mean A.
    float getInitialMeanA(int i, SimulationSite* site) const;

    int getNumEnvInfluencers(int i) const;
    // Whether influencer j's variable belongs to the model site that runs
    // as site; true for indices out of range, false without a site.
    bool isSameSite(int i, int j, SimulationSite* site) const;
    // The influencer's site trait in the running site of its model site;
    // 1e37 when an index is out of range or the variable is incomplete.
    float getEnvInfluencerValue(int i, int j) const;
    // Empty, or 1e37, when the base name is empty or j is out of range.
    kelString getPlasticityFunction(int i, int j) const;
    // What a plasticity function's text names (exactly): the slope times the
    // environmental value, the same with the value held between the two
    // parameters, or no response (any other text).
    enum class PlasticForm { None, Linear, TruncatedLinear };
    static PlasticForm plasticFormOf(const kelString& function);
    // The form getPlasticityFunction's text names, worked out once per text:
    // every fish asks for it at every step.
    PlasticForm getPlasticityForm(int i, int j);
    float getPlasticityParameter1(int i, int j) const;
    float getPlasticityParameter2(int i, int j) const;
    float getPlasticityHeritability(int i, int j) const;
    float getPlasticityPhenotypicVariance(int i, int j) const;
    float getPlasticityInitialMeanA(int i, int j, SimulationSite* site) const;

    // Draws and sets the A and R values of every fish for every column
    // (parents and site may be null); see salmondraw.cpp.
    void salmonSelectMultivariateNormalValues(const std::vector<IndividualImp*>& fish,
                                              IndividualImp* parent1, IndividualImp* parent2,
                                              float factor, SimulationSite* site);

    // 'U' (not filled since the load), 'G' (constant correlations) or 'F'
    // (the correlation file).
    char getCorrelationSource() const { return mCorrelationSource; }
    const kelMatrix& getGeneticCorrelations() const { return *mGeneticCorrelations; }
    const kelMatrix& getPhenotypicCorrelations() const { return *mPhenotypicCorrelations; }

protected:
    kelString getPhenoTraitAName(int i) const;
    kelString getPhenoTraitRName(int i) const;
    kelString getPlasticityTraitName(int i, int j, const kelString& suffix) const;

private:
    struct PlasticityParams;
    struct PhenotypicTraitParams;
    // The fish traits of one trait (A, R, Z) or one influencer (A, R), with
    // what they were resolved from.
    struct TraitNames {
        kelString baseName;
        ModelSite* site = nullptr;
        Trait* variable = nullptr;
        // The species the traits were found in, at which of its stamps.
        Species* species = nullptr;
        uint64_t traitsStamp = 0;
        bool resolved = false;
        // Whether the traits were found for this base name in this state of
        // the species (the name compared by the identity of its text first).
        bool holdsFor(const kelString& base, Species* owner, uint64_t stamp) const;
        Trait* a = nullptr;
        Trait* r = nullptr;
        Trait* z = nullptr;
    };

    void initParameters();
    void initPhenotypicTraitParameters(PhenotypicTraitParams& trait, int i);
    void initPlasticityParameters(PlasticityParams& plasticity, int i, int j);
    // The element's "paramid" attribute becomes the parameter's value id.
    static void setParamID(const kelXMLElement* element, kelValue* parameter);
    void readTrait(const kelXMLElement* element, int i);
    void clearTraits();

    const PhenotypicTraitParams* trait(int i) const;
    const PlasticityParams* plasticity(int i, int j) const;
    // The fish traits of trait i (or influencer j of it), resolved again only
    // when their names changed; null when there is no such trait.
    const TraitNames* traitNames(int i);
    const TraitNames* plasticityNames(int i, int j);

    // The draw's parts (salmondraw.cpp).
    bool fillCorrelations();
    bool readCorrelationFile(const kelString& name);
    void reportOnce(bool& reported, const kelString& message);

    SpeciesParameter* mSpecies = nullptr;
    std::vector<std::unique_ptr<PhenotypicTraitParams>> mTraits;
    FloatParameter* mCorrelationA = nullptr;
    FloatParameter* mCorrelationR = nullptr;
    StringParameter* mCorrelationType = nullptr;
    StringParameter* mCorrelationFilename = nullptr;
    // What the two texts say, worked out once per text: every brood draws.
    static bool namesAllTraits(const kelString& type);
    static bool namesNoFile(const kelString& filename);
    TextReading<bool> mAllTraits{&SalmonMetaParameter::namesAllTraits};
    TextReading<bool> mNoCorrelationFile{&SalmonMetaParameter::namesNoFile};
    std::unique_ptr<kelMatrix> mGeneticCorrelations;
    std::unique_ptr<kelMatrix> mPhenotypicCorrelations;
    char mCorrelationSource = 'U';
    int mColumns = 0;
    bool mFileReported = false;
    bool mCovarianceReported = false;
};

class SpeciesImp;

// The block of a species, looked up again only when the species hands out
// another owner (so no cast for every fish); null for a species without one.
class SalmonBlockCache
{
public:
    SalmonMetaParameter* of(SpeciesImp* species);

private:
    ParameterOwnerImp* mOwner = nullptr;
    SalmonMetaParameter* mBlock = nullptr;
};

} // namespace Vantor
