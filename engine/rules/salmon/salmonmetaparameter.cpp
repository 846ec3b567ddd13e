/*
 * Holds a species' salmon genetics settings: a list of phenotypic traits, each with its plasticity
 * entries towards environmental variables, read from XML and written back to it. Loading rebuilds
 * the trait list and sizes the two correlation matrices to one column per trait and per plasticity
 * entry. The accessors then address the data by trait index i and influencer index j, which follow
 * the order of the XML elements. Fish values go through traitNames and plasticityNames, which
 * build trait names from the settings, look them up in the species and cache the result until
 * something they depend on changes. Bad indexes and unknown traits read as kMissing, an empty text
 * or a null.
 */
#include "engine/rules/salmon/salmonmetaparameter.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/textreading.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/kelmatrix.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <array>

namespace Vantor {

// One environmental influence on a phenotypic trait. The parameter pointers do not own: the
// objects sit in the owner's parameter list, and clearTraits deletes them there.
struct SalmonMetaParameter::PlasticityParams {
    SiteTraitParameter* variable = nullptr;
    FloatParameter* initialMeanA = nullptr;
    SiteNumberMapParameter* initialSiteMeanA = nullptr;
    FloatParameter* initialMeanR = nullptr;
    FloatParameter* phenotypicVariance = nullptr;
    FloatParameter* heritability = nullptr;
    StringParameter* function = nullptr;
    FloatParameter* parameter1 = nullptr;
    FloatParameter* parameter2 = nullptr;
    TraitNames names;
    // Turns the \"Function\" text into a form by way of plasticFormOf; getPlasticityForm passes it
    // the current text at each call.
    TextReading<PlasticForm> form{&SalmonMetaParameter::plasticFormOf};

    // The float fields under their element tags, in the order written.
    std::array<std::pair<const char*, FloatParameter*>, 4> floatElements() const
    {
        // Reader and writer both loop over this table, so a tag added here is loaded and saved
        // alike.
        return {{{"PhenotypicVariance", phenotypicVariance},
                 {"Heritability", heritability},
                 {"Parameter1", parameter1},
                 {"Parameter2", parameter2}}};
    }
};

// One phenotypic trait with its influences. The parameters belong to the owner's list as in
// PlasticityParams, while the plasticity records are owned here and go away with the trait.
struct SalmonMetaParameter::PhenotypicTraitParams {
    StringParameter* baseName = nullptr;
    FloatParameter* heritability = nullptr;
    FloatParameter* initialMeanA = nullptr;
    SiteNumberMapParameter* initialSiteMeanA = nullptr;
    FloatParameter* initialMeanR = nullptr;
    FloatParameter* phenotypicVariance = nullptr;
    std::vector<std::unique_ptr<PlasticityParams>> plasticity;
    TraitNames names;
};

namespace {

// The index keeps parameter names unique across traits: trait 2 gets \"Heritability_2\", and its
// influencer 0 gets \"Heritability_2_0\" from the overload below.
kelString suffixed(const char* name, int i) { return kelString(name) + "_" + kelString::fromInt(i); }

kelString suffixed(const char* name, int i, int j)
{
    return suffixed(name, i) + "_" + kelString::fromInt(j);
}

// An absent tag leaves the parameter at its default. The parameter is handed back so the call can
// sit inside setParamID, which then gives it the id of the same child.
FloatParameter* readFloatInto(const kelXMLElement* parent, const char* tag, FloatParameter* parameter)
{
    const kelXMLElement* child = parent ? parent->getChild(tag) : nullptr;
    if (child) {
        const auto value = float(child->getFloatValue());
        parameter->setValue(&value, "float");
    }
    return parameter;
}

kelXMLElement* valueElement(const char* tag, float value, const kelValue* parameter)
{
    // Six significant digits are kept, so 0.12345678 is saved as 0.123457 and does not come back
    // exactly. The id goes along as \"paramid\", where setParamID finds it on the next load.
    auto* element = new kelXMLElement(tag, kelTools::formatSignificant(value, 6));
    element->setAttribute("paramid", parameter->getID());
    return element;
}

// "InitialMean_A", or "InitialSiteMean_A" when the float is the missing mark.
void addInitialMean(kelXMLElement* parent, FloatParameter* mean, SiteNumberMapParameter* siteMean)
{
    // Exact comparison of floats works here because the mark is the untouched default and not a
    // computed number. A mean that was loaded as a single float is written back as one.
    if (mean->getFloat() == SalmonMetaParameter::kMissing) {
        auto* element = new kelXMLElement("InitialSiteMean_A");
        siteMean->writeXMLChildren(element);
        parent->addChild(element);
    } else {
        parent->addChild(valueElement("InitialMean_A", mean->getFloat(), mean));
    }
}

} // namespace

SalmonMetaParameter::SalmonMetaParameter(kelString name, VisibleModel* model,
                                         const kelXMLElement* element, Species* species)
    : ParameterOwnerImp(std::move(name), model)
{
    // Must precede the load, which writes into the fixed parameters and counts on them being the
    // first in the list.
    initParameters();
    loadParamValuesFromXML(element, species);
}

SalmonMetaParameter::~SalmonMetaParameter()
{
    deleteOwnParameters();
}

void SalmonMetaParameter::initParameters()
{
    // These five must stay the first ones declared and stay five in number, because clearTraits
    // keeps that many and deletes the rest. A new fixed parameter means changing the count there.
    mSpecies = addSpeciesParameter("Species");
    mCorrelationA = addFloatParameter("Correlation traits A", false, 0.0f, 0.0f, 0.0f);
    mCorrelationR = addFloatParameter("Correlation traits R", false, 0.0f, 0.0f, 0.0f);
    mCorrelationType = addStringParameter("Correlation type", false, nullptr, kelString());
    // The two text parameters start with ids of their own; a \"paramid\" in the loaded element
    // replaces them.
    mCorrelationType->initId("CorrelationType");
    mCorrelationFilename = addStringParameter("Correlation filename", false, nullptr, kelString());
    mCorrelationFilename->initId("CorrelationFilename");
}

void SalmonMetaParameter::initPhenotypicTraitParameters(PhenotypicTraitParams& trait, int i)
{
    trait.baseName = addStringParameter(suffixed("Phenotypic trait base name", i), false, nullptr,
                                        kelString());
    trait.heritability = addFloatParameter(suffixed("Heritability", i), true, 0.0f, 1.0f, 0.5f);
    // Defaulting to the missing mark records that no single mean was given, which makes
    // addInitialMean write the per-site numbers instead.
    trait.initialMeanA = addFloatParameter(suffixed("Initial mean A", i), false, 0.0f, 0.0f, kMissing);
    trait.initialSiteMeanA =
        addSiteNumberMapParameter(suffixed("Initial site mean A", i), false, 0.0f, 0.0f, false, 0.0f);
    trait.initialMeanR = addFloatParameter(suffixed("Initial mean R", i), false, 0.0f, 0.0f, 0.0f);
    trait.phenotypicVariance =
        addFloatParameter(suffixed("Phenotypic variance", i), true, 0.0f, kMissing, 1.0f);
}

void SalmonMetaParameter::initPlasticityParameters(PlasticityParams& plasticity, int i, int j)
{
    // Static because the parameter is given a pointer to the list, which must not end with this
    // call. The texts have to match those in plasticFormOf.
    static const kelStringVector kFunctions{"Linear", "Truncated_Linear"};
    plasticity.variable = addSiteTraitParameter(suffixed("Environmental variable", i, j));
    plasticity.initialMeanA =
        addFloatParameter(suffixed("Initial mean A", i, j), false, 0.0f, 0.0f, kMissing);
    plasticity.initialSiteMeanA = addSiteNumberMapParameter(suffixed("Initial site mean A", i, j),
                                                            false, 0.0f, 0.0f, false, 0.0f);
    plasticity.initialMeanR = addFloatParameter(suffixed("Initial mean R", i, j), false, 0.0f, 0.0f, 0.0f);
    plasticity.phenotypicVariance =
        addFloatParameter(suffixed("Phenotypic variance", i, j), true, 0.0f, kMissing, 1.0f);
    plasticity.heritability = addFloatParameter(suffixed("Heritability", i, j), true, 0.0f, 1.0f, 0.5f);
    plasticity.function = addStringParameter(suffixed("Function", i, j), true, &kFunctions, "Linear");
    plasticity.parameter1 = addFloatParameter(suffixed("Parameter1", i, j), false, 0.0f, 0.0f, 0.0f);
    plasticity.parameter2 = addFloatParameter(suffixed("Parameter2", i, j), false, 0.0f, 0.0f, 0.0f);
}

void SalmonMetaParameter::setParamID(const kelXMLElement* element, kelValue* parameter)
{
    if (!element || !parameter)
        return;
    const kelString id = element->getAttribute("paramid");
    // An element without the attribute, or with an empty one, leaves the present id in place.
    if (!id.isEmpty())
        parameter->initId(id);
}

void SalmonMetaParameter::clearTraits()
{
    // The trait parameters follow the five fixed ones; a second load
    // declares them afresh under the same names.
    const size_t fixed = 5;
    // Deleting the parameters leaves the trait records with dangling pointers until mTraits is
    // cleared below, so nothing may use the records in between.
    for (size_t k = fixed; k < mParameters.size(); ++k)
        delete mParameters[k];
    // Without the test, resize would pad a shorter list with null pointers.
    if (mParameters.size() > fixed)
        mParameters.resize(fixed);
    mTraits.clear();
}

// Can be called again on a loaded object: the old traits go first and the new ones are numbered
// from 0. A null element leaves no traits and two matrices of size 0, and still answers true.
bool SalmonMetaParameter::loadParamValuesFromXML(const kelXMLElement* element, Species* species)
{
    mSpecies->setTypedValue(species);
    clearTraits();
    // readTrait adds one for the trait and one for each of its influencers, so two traits with 1
    // and 2 influencers make 5 columns and 5 by 5 matrices.
    mColumns = 0;
    if (element) {
        kelXMLElementVector traits;
        element->getChildrenWithTags(traits, "Trait");
        for (size_t i = 0; i < traits.size(); ++i)
            readTrait(traits[i], int(i));
        const std::pair<const char*, FloatParameter*> floats[] = {
            {"PhenotypicTraitCorrelation", mCorrelationA},
            {"GenotypicTraitCorrelation", mCorrelationR}};
        // The child may be absent; the value and the id then both stay as they were, since
        // readFloatInto and setParamID accept a null child.
        for (const auto& entry : floats)
            setParamID(element->getChild(entry.first), readFloatInto(element, entry.first, entry.second));
        const std::pair<const char*, StringParameter*> texts[] = {
            {"CorrelationType", mCorrelationType}, {"CorrelationFilename", mCorrelationFilename}};
        for (const auto& entry : texts) {
            if (const kelXMLElement* child = element->getChild(entry.first)) {
                const kelString text = child->getText();
                entry.second->setValue(&text, "string");
                setParamID(child, entry.second);
            }
        }
    }
    // The matrices have just been replaced, so the source mark and the two reported flags go back
    // to their starting values along with them.
    mCorrelationSource = 'U';
    mGeneticCorrelations = std::make_unique<kelMatrix>(mColumns, mColumns);
    mPhenotypicCorrelations = std::make_unique<kelMatrix>(mColumns, mColumns);
    mFileReported = false;
    mCovarianceReported = false;
    return true;
}

// Declares the parameters first and fills them after, since the XML only overrides defaults. The
// index i becomes part of the parameter names and must equal the record's place in mTraits.
void SalmonMetaParameter::readTrait(const kelXMLElement* element, int i)
{
    auto record = std::make_unique<PhenotypicTraitParams>();
    initPhenotypicTraitParameters(*record, i);
    if (const kelXMLElement* name = element->getChild("Name")) {
        const kelString text = name->getText();
        record->baseName->setValue(&text, "string");
        setParamID(name, record->baseName);
    }
    // The initial mean is one float or a number per site; the parameter
    // given to the child it came from takes that child's id.
    auto readMean = [this](const kelXMLElement* parent, FloatParameter* mean,
                           SiteNumberMapParameter* siteMean) {
        // The single mean wins when both children are present. With neither, the mean keeps the
        // missing mark.
        if (const kelXMLElement* child = parent->getChild("InitialMean_A")) {
            setParamID(child, readFloatInto(parent, "InitialMean_A", mean));
        } else if (kelXMLElement* sites = parent->getChild("InitialSiteMean_A")) {
            siteMean->setValueFromXMLText(sites, getModel());
            setParamID(sites, siteMean);
        }
    };
    readMean(element, record->initialMeanA, record->initialSiteMeanA);
    setParamID(element->getChild("PhenotypicVariance"),
               readFloatInto(element, "PhenotypicVariance", record->phenotypicVariance));
    setParamID(element->getChild("Heritability"),
               readFloatInto(element, "Heritability", record->heritability));
    ++mColumns;

    kelXMLElementVector influencers;
    element->getChildrenWithTags(influencers, "Plasticity");
    for (size_t j = 0; j < influencers.size(); ++j) {
        const kelXMLElement* source = influencers[j];
        auto plasticity = std::make_unique<PlasticityParams>();
        initPlasticityParameters(*plasticity, i, int(j));
        // Names the model does not know yet stay pending until the model
        // binds its owners' names after the whole file is read.
        const kelString pair = source->getChildText("Site") + "." + source->getChildText("Variable");
        // Site and variable are set as one text, such as \"North.Flow\", because a single site
        // trait parameter holds both.
        plasticity->variable->setValue(&pair, "string");
        setParamID(source->getChild("Variable"), plasticity->variable);
        readMean(source, plasticity->initialMeanA, plasticity->initialSiteMeanA);
        for (const auto& entry : plasticity->floatElements())
            setParamID(source->getChild(entry.first), readFloatInto(source, entry.first, entry.second));
        if (const kelXMLElement* function = source->getChild("Function")) {
            const kelString text = function->getText();
            plasticity->function->setValue(&text, "string");
            setParamID(function, plasticity->function);
        }
        // Appended in element order, so the position matches the j already used in the parameter
        // names.
        record->plasticity.push_back(std::move(plasticity));
        ++mColumns;
    }
    mTraits.push_back(std::move(record));
}

// Builds the tree that loadParamValuesFromXML reads, so tags must change in both places together.
// The root is allocated here and handed to the caller as a raw pointer.
kelXMLElement* SalmonMetaParameter::makeXMLRepresentation()
{
    auto* root = new kelXMLElement("SalmonTraitParameters");
    for (const auto& record : mTraits) {
        auto* element = new kelXMLElement("Trait");
        element->addChild(new kelXMLElement("Name", record->baseName->getString()));
        addInitialMean(element, record->initialMeanA, record->initialSiteMeanA);
        element->addChild(valueElement("PhenotypicVariance", record->phenotypicVariance->getFloat(),
                                       record->phenotypicVariance));
        element->addChild(
            valueElement("Heritability", record->heritability->getFloat(), record->heritability));
        for (const auto& plasticity : record->plasticity) {
            auto* child = new kelXMLElement("Plasticity");
            ModelSite* site = plasticity->variable->getSite();
            Trait* trait = plasticity->variable->getTrait();
            child->addChild(new kelXMLElement("Site", SiteTraitKind::ownerName(site)));
            child->addChild(new kelXMLElement("Variable", SiteTraitKind::partName(trait)));
            // The same choice between a single mean and per-site numbers as for the trait itself,
            // so a plasticity entry reloads the way it was given.
            addInitialMean(child, plasticity->initialMeanA, plasticity->initialSiteMeanA);
            for (const auto& entry : plasticity->floatElements())
                child->addChild(valueElement(entry.first, entry.second->getFloat(), entry.second));
            child->addChild(new kelXMLElement("Function", plasticity->function->getString()));
            element->addChild(child);
        }
        root->addChild(element);
    }
    // The pairing of tag and parameter is the one used on loading; changing it on one side alone
    // would swap the two values at the next load.
    root->addChild(valueElement("PhenotypicTraitCorrelation", mCorrelationA->getFloat(), mCorrelationA));
    root->addChild(valueElement("GenotypicTraitCorrelation", mCorrelationR->getFloat(), mCorrelationR));
    const std::pair<const char*, StringParameter*> texts[] = {
        {"CorrelationType", mCorrelationType}, {"CorrelationFilename", mCorrelationFilename}};
    for (const auto& entry : texts) {
        auto* child = new kelXMLElement(entry.first, entry.second->getString());
        child->setAttribute("paramid", entry.second->getID());
        root->addChild(child);
    }
    return root;
}

Species* SalmonMetaParameter::getSpecies() const
{
    return mSpecies->getSpecies();
}

// The bounds check for trait indexes: const getters come through here and can pass on any i,
// negative ones included.
const SalmonMetaParameter::PhenotypicTraitParams* SalmonMetaParameter::trait(int i) const
{
    return i >= 0 && i < int(mTraits.size()) ? mTraits[size_t(i)].get() : nullptr;
}

const SalmonMetaParameter::PlasticityParams* SalmonMetaParameter::plasticity(int i, int j) const
{
    const PhenotypicTraitParams* record = trait(i);
    // Checks i through trait and then j, so a non-null answer means both indexes may be used
    // directly on the vectors.
    if (!record || j < 0 || j >= int(record->plasticity.size()))
        return nullptr;
    return record->plasticity[size_t(j)].get();
}

kelString SalmonMetaParameter::getPhenotypicTraitBaseName(int i) const
{
    const PhenotypicTraitParams* record = trait(i);
    return record ? record->baseName->getString() : kelString();
}

kelString SalmonMetaParameter::getPhenoTraitAName(int i) const
{
    const kelString base = getPhenotypicTraitBaseName(i);
    // An unnamed trait gives an empty name and not a bare \"_A\", which might otherwise be looked
    // up as a real trait. \"Length\" gives \"Length_A\".
    return base.isEmpty() ? kelString() : base + "_A";
}

kelString SalmonMetaParameter::getPhenoTraitRName(int i) const
{
    const kelString base = getPhenotypicTraitBaseName(i);
    return base.isEmpty() ? kelString() : base + "_R";
}

// Base \"Length\", site \"North\", variable \"Flow\" and suffix \"A\" give
// \"Length_North_Flow_SA\". The name is empty while the variable is not bound to a site and a
// trait.
kelString SalmonMetaParameter::getPlasticityTraitName(int i, int j, const kelString& suffix) const
{
    const kelString base = getPhenotypicTraitBaseName(i);
    const PlasticityParams* record = plasticity(i, j);
    if (base.isEmpty() || !record)
        return kelString();
    ModelSite* site = record->variable->getSite();
    Trait* variable = record->variable->getTrait();
    if (!site || !variable)
        return kelString();
    return base + "_" + SiteTraitKind::ownerName(site) + "_" +
           SiteTraitKind::partName(variable) + "_S" + suffix;
}

bool SalmonMetaParameter::TraitNames::holdsFor(const kelString& base, Species* owner,
                                              uint64_t stamp) const
{
    // The lookups hold while species, trait stamp and base name are unchanged. A species whose
    // stamp is 0 never counts as cached and is looked up afresh each time; without a species, 0 is
    // the normal stamp and the null results may stay.
    if (!resolved || owner != species || stamp != traitsStamp || (owner && stamp == 0))
        return false;
    return sameText(base, baseName);
}

// Returns a pointer into the trait record, so it must not be kept across a load, which destroys
// the records. The traits inside may be null even when the result is not.
const SalmonMetaParameter::TraitNames* SalmonMetaParameter::traitNames(int i)
{
    if (i < 0 || i >= int(mTraits.size()))
        return nullptr;
    PhenotypicTraitParams& record = *mTraits[size_t(i)];
    TraitNames& names = record.names;
    const kelString base = record.baseName->getString();
    Species* species = getSpecies();
    const uint64_t stamp = species ? species->getTraitsStamp() : 0;
    // Failed lookups are stored as well, so a species that lacks the trait is not searched again
    // until its stamp changes.
    if (!names.holdsFor(base, species, stamp)) {
        const bool named = species && !base.isEmpty();
        names.baseName = base;
        names.species = species;
        names.traitsStamp = stamp;
        names.a = named ? species->getTrait(base + "_A") : nullptr;
        names.r = named ? species->getTrait(base + "_R") : nullptr;
        names.z = named ? species->getTrait(base + "_Z") : nullptr;
        names.resolved = true;
    }
    return &names;
}

const SalmonMetaParameter::TraitNames* SalmonMetaParameter::plasticityNames(int i, int j)
{
    // Validates both indexes, which makes the unchecked vector accesses below legal.
    if (!plasticity(i, j))
        return nullptr;
    PhenotypicTraitParams& record = *mTraits[size_t(i)];
    PlasticityParams& influencer = *record.plasticity[size_t(j)];
    TraitNames& names = influencer.names;
    const kelString base = record.baseName->getString();
    ModelSite* site = influencer.variable->getSite();
    Trait* variable = influencer.variable->getTrait();
    Species* species = getSpecies();
    const uint64_t stamp = species ? species->getTraitsStamp() : 0;
    // Site and variable are part of the trait name here, so rebinding the parameter has to force a
    // new lookup even if species and base name stay the same.
    if (!names.holdsFor(base, species, stamp) || names.site != site ||
        names.variable != variable) {
        // One test covers a missing base name, site and variable, as each of them leaves the built
        // name empty. The suffix makes no difference to that.
        const bool named = species && !getPlasticityTraitName(i, j, "A").isEmpty();
        names.baseName = base;
        names.species = species;
        names.traitsStamp = stamp;
        names.site = site;
        names.variable = variable;
        names.a = named ? species->getTrait(getPlasticityTraitName(i, j, "A")) : nullptr;
        names.r = named ? species->getTrait(getPlasticityTraitName(i, j, "R")) : nullptr;
        names.resolved = true;
    }
    return &names;
}

namespace {

float valueOf(IndividualImp* fish, Trait* trait)
{
    // The missing mark lets a caller tell a fish or trait that does not exist from a stored value.
    return fish && trait ? fish->getQuantTraitValue(trait) : SalmonMetaParameter::kMissing;
}

void setValueOf(IndividualImp* fish, Trait* trait, float value)
{
    // Writing to an absent trait is silently skipped, so a species may define just some of the A,
    // R and Z traits.
    if (fish && trait)
        fish->setQuantTraitValue(trait, value);
}

} // namespace

// Not const, as are the other fish value accessors, because the name lookup may refresh the cache
// in the record.
float SalmonMetaParameter::getPhenoTraitAValue(IndividualImp* fish, int i)
{
    const TraitNames* names = traitNames(i);
    return names ? valueOf(fish, names->a) : kMissing;
}

float SalmonMetaParameter::getPhenoTraitRValue(IndividualImp* fish, int i)
{
    const TraitNames* names = traitNames(i);
    return names ? valueOf(fish, names->r) : kMissing;
}

void SalmonMetaParameter::setPhenoTraitAValue(IndividualImp* fish, int i, float value)
{
    if (const TraitNames* names = traitNames(i))
        setValueOf(fish, names->a, value);
}

void SalmonMetaParameter::setPhenoTraitRValue(IndividualImp* fish, int i, float value)
{
    if (const TraitNames* names = traitNames(i))
        setValueOf(fish, names->r, value);
}

// Z exists for the phenotypic trait alone; plasticityNames resolves just A and R.
void SalmonMetaParameter::setPhenoTraitZValue(IndividualImp* fish, int i, float value)
{
    if (const TraitNames* names = traitNames(i))
        setValueOf(fish, names->z, value);
}

float SalmonMetaParameter::getPlasticityTraitAValue(IndividualImp* fish, int i, int j)
{
    const TraitNames* names = plasticityNames(i, j);
    return names ? valueOf(fish, names->a) : kMissing;
}

float SalmonMetaParameter::getPlasticityTraitRValue(IndividualImp* fish, int i, int j)
{
    const TraitNames* names = plasticityNames(i, j);
    return names ? valueOf(fish, names->r) : kMissing;
}

void SalmonMetaParameter::setPlasticityTraitAValue(IndividualImp* fish, int i, int j, float value)
{
    if (const TraitNames* names = plasticityNames(i, j))
        setValueOf(fish, names->a, value);
}

void SalmonMetaParameter::setPlasticityTraitRValue(IndividualImp* fish, int i, int j, float value)
{
    if (const TraitNames* names = plasticityNames(i, j))
        setValueOf(fish, names->r, value);
}

float SalmonMetaParameter::getHeritability(int i) const
{
    const PhenotypicTraitParams* record = trait(i);
    return record ? record->heritability->getFloat() : kMissing;
}

float SalmonMetaParameter::getPhenotypicVariance(int i) const
{
    const PhenotypicTraitParams* record = trait(i);
    return record ? record->phenotypicVariance->getFloat() : kMissing;
}

float SalmonMetaParameter::getInitialMeanA(int i, SimulationSite* site) const
{
    const PhenotypicTraitParams* record = trait(i);
    if (!record)
        return kMissing;
    // With a site the per-site number is used, 0 for a site without an entry; the single mean is
    // not consulted. Without a site the result can be kMissing, namely when no single mean was
    // loaded.
    return site ? record->initialSiteMeanA->numberFor(site->getModelSite(), 0.0f) : record->initialMeanA->getFloat();
}

int SalmonMetaParameter::getNumEnvInfluencers(int i) const
{
    const PhenotypicTraitParams* record = trait(i);
    return record ? int(record->plasticity.size()) : 0;
}

bool SalmonMetaParameter::isSameSite(int i, int j, SimulationSite* site) const
{
    const PlasticityParams* record = plasticity(i, j);
    // An entry that does not exist counts as the same site, while an existing entry whose variable
    // has no site counts as a different one.
    if (!record)
        return true;
    ModelSite* own = record->variable->getSite();
    return own && site && own->getSimulationSite() == site;
}

float SalmonMetaParameter::getEnvInfluencerValue(int i, int j) const
{
    const PlasticityParams* record = plasticity(i, j);
    // Read from the site the variable is bound to, which need not be the one the fish is in;
    // isSameSite tells the two cases apart.
    return record ? SiteTraitRef::of(record->variable).get() : kMissing;
}

kelString SalmonMetaParameter::getPlasticityFunction(int i, int j) const
{
    const PlasticityParams* record = plasticity(i, j);
    // An influence on an unnamed trait is treated as absent, in line with getPlasticityForm and
    // the parameter getters below.
    if (!record || getPhenotypicTraitBaseName(i).isEmpty())
        return kelString();
    return record->function->getString();
}

SalmonMetaParameter::PlasticForm SalmonMetaParameter::plasticFormOf(const kelString& function)
{
    if (function == "Linear")
        return PlasticForm::Linear;
    if (function == "Truncated_Linear")
        return PlasticForm::TruncatedLinear;
    // The match is exact, so a text in other letter case also ends here. A new function needs an
    // entry both here and in the list in initPlasticityParameters.
    return PlasticForm::None;
}

SalmonMetaParameter::PlasticForm SalmonMetaParameter::getPlasticityForm(int i, int j)
{
    if (!plasticity(i, j) || getPhenotypicTraitBaseName(i).isEmpty())
        return PlasticForm::None;
    // Goes to the record through mTraits because plasticity returns it as const, while the form
    // reader is a member used here through a non-const record. The check above has already proved
    // the indexes.
    PlasticityParams& record = *mTraits[size_t(i)]->plasticity[size_t(j)];
    return record.form.of(record.function->getString());
}

namespace {

// The field is passed as a member pointer, so the four getters below share one rule for missing
// records and unnamed traits. Deducing the record type lets this free function work without naming
// the nested struct.
template <typename Record, typename Field>
float fieldOf(const Record* record, const kelString& base, Field field)
{
    return record && !base.isEmpty() ? (record->*field)->getFloat() : SalmonMetaParameter::kMissing;
}

} // namespace

float SalmonMetaParameter::getPlasticityParameter1(int i, int j) const
{
    return fieldOf(plasticity(i, j), getPhenotypicTraitBaseName(i), &PlasticityParams::parameter1);
}

float SalmonMetaParameter::getPlasticityParameter2(int i, int j) const
{
    return fieldOf(plasticity(i, j), getPhenotypicTraitBaseName(i), &PlasticityParams::parameter2);
}

float SalmonMetaParameter::getPlasticityHeritability(int i, int j) const
{
    return fieldOf(plasticity(i, j), getPhenotypicTraitBaseName(i), &PlasticityParams::heritability);
}

float SalmonMetaParameter::getPlasticityPhenotypicVariance(int i, int j) const
{
    return fieldOf(plasticity(i, j), getPhenotypicTraitBaseName(i),
                   &PlasticityParams::phenotypicVariance);
}

float SalmonMetaParameter::getPlasticityInitialMeanA(int i, int j, SimulationSite* site) const
{
    const PlasticityParams* record = plasticity(i, j);
    // Same choice of mean as getInitialMeanA, with the added condition that the trait is named.
    if (!record || getPhenotypicTraitBaseName(i).isEmpty())
        return kMissing;
    return site ? record->initialSiteMeanA->numberFor(site->getModelSite(), 0.0f) : record->initialMeanA->getFloat();
}

SalmonMetaParameter* SalmonBlockCache::of(SpeciesImp* species)
{
    ParameterOwnerImp* owner = species ? species->getSalmonTraitParameters() : nullptr;
    // The cast is repeated only when the species hands out another object, which matters as the
    // lookup may run once per fish or batch. An owner of another type gives null, and callers have
    // to check for it.
    if (owner != mOwner) {
        mOwner = owner;
        mBlock = dynamic_cast<SalmonMetaParameter*>(owner);
    }
    return mBlock;
}

} // namespace Vantor
