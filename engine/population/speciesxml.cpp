// SpeciesImp's face in model files: the reader of the "Species" element and
// its writer. The writer writes everything the reader takes (offspring range,
// chromosomes with their loci, time steps per age unit, the standard-trait
// flags and defaults, every rule group with its sites, the initial and the
// model-function behaviour rules), so a saved model reads back the same; the
// one thing it leaves out is the genetic "Sex" trait, which the chromosome
// reader makes again.
#include "engine/population/speciesimp.h"

#include "engine/core/modelsite.h"
#include "engine/core/trait.h"
#include "engine/core/visiblemodel.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/rulebaseold.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/speciesrulemaker.h"
#include "engine/population/traitinitializers.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

// The vector starts empty, so a tag that does not occur gives a loop that runs zero times and
// callers need no test for it.
kelXMLElementVector childrenOf(const kelXMLElement* element, const char* tag)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, tag);
    return children;
}

// Serves the report texts. A rule that is not a RuleBaseOld gives an empty name instead of
// failing, so the message still goes out.
kelString ruleNameOf(ParameterOwnerImp* rule)
{
    auto* base = dynamic_cast<RuleBaseOld*>(rule);
    return base ? base->getRuleName() : kelString();
}

// Either pointer may be null: loading can run without a model, and a caller may pass on an object
// that was not made.
void registerWith(VisibleModel* model, ParameterOwnerImp* owner)
{
    if (model && owner)
        model->registerParameterOwner(owner);
}

// Every "SiteName" that names a model site gets the rule; others are skipped.
void addAtNamedSites(SpeciesRuleGroup& group, ParameterOwnerImp* rule,
                     const kelXMLElement* ruleElement, VisibleModel* model)
{
    // Site names can only be resolved by a model, so without one the rule stays in its group but
    // acts at no site.
    if (!model)
        return;
    for (const kelXMLElement* siteElement : childrenOf(ruleElement, "SiteName")) {
        // With model sites A and B, an element naming A, B and X puts the rule at A and B and
        // passes over X.
        if (ModelSite* site = model->getModelSite(siteElement->getText()))
            group.addRuleToSite(site, rule);
    }
}

// Bundles what stays the same for all rules of one load, so that each call names just the group
// and the element. It holds references to the maker and the context and must not outlive the
// loadFromXML call that builds it.
struct RuleReading {
    SpeciesImp* species;
    SpeciesRuleMaker& maker;
    VisibleModel* model;
    LoadContext& context;

    void immigrationRule(SpeciesRuleGroup& group, kelXMLElement* element) const
    {
        ParameterOwnerImp* rule = maker.loadImmigrationRule(element, element->getChildBool("MixMatch"),
                                                            species, context);
        if (!rule)
            return;
        // The group gets the rule before any site does, so a rule whose site names are all unknown
        // still belongs to the species.
        group.addRule(rule);
        registerWith(model, rule);
        addAtNamedSites(group, rule, element, model);
        // A misspelt site would silently leave the rule unused there.
        if (model) {
            // A second pass over the names, since addAtNamedSites skips unknown ones silently. A
            // report here does not turn loadFromXML's result to false.
            for (const kelXMLElement* siteElement : childrenOf(element, "SiteName")) {
                if (!model->getModelSite(siteElement->getText()))
                    context.report("Immigration rule '" + ruleNameOf(rule) + "' of species '" +
                                   species->getName() + "' names no model site '" +
                                   siteElement->getText() + "'");
            }
        }
    }

    // The group decides whether the rule is initial or not; the flag initial only picks the
    // wording of the report. A rule without any "SiteName" is reported but kept.
    void populationRule(SpeciesRuleGroup& group, kelXMLElement* element, bool initial) const
    {
        ParameterOwnerImp* rule = maker.loadPopulationRule(element, species, context);
        if (!rule)
            return;
        group.addRule(rule);
        if (!element->getChild("SiteName"))
            context.report(kelString(initial ? "No sites set for init pop rule '"
                                                : "No sites set for population rule '") +
                              ruleNameOf(rule) + "' in species '" + species->getName() + "'");
        addAtNamedSites(group, rule, element, model);
        registerWith(model, rule);
    }
};

// The element a rule writes, under the tag its reader looks for, followed by
// one "SiteName" per site it acts at.
kelXMLElement* ruleElement(ParameterOwnerImp* rule, const char* tag,
                           const std::vector<ModelSite*>& sites)
{
    // Saving is a separate interface, reached by a cast across the class hierarchy. A rule that
    // lacks it, or that returns no element, gives null, and the callers then write nothing for it.
    auto* saver = dynamic_cast<kelXMLSaver*>(rule);
    kelXMLElement* element = saver ? saver->makeXMLRepresentation() : nullptr;
    if (!element)
        return nullptr;
    // Whatever name the rule gave its element is replaced, because loadFromXML finds rules by
    // these tags alone.
    element->setName(tag);
    // A rule at sites North and South gets two "SiteName" children, which addAtNamedSites turns
    // back into sites on loading. Behaviour rules are passed an empty list and so get none.
    for (ModelSite* site : sites)
        element->addChild(new kelXMLElement("SiteName", site->getName()));
    return element;
}

// Each rule gets a wrapper of its own. The reader asks an "InitializationRule" for one child of
// each kind, so a second population rule put into the same wrapper would not be read back.
void addInitialization(kelXMLElement* parent, kelXMLElement* ruleElement)
{
    if (!ruleElement)
        return;
    auto* initialization = new kelXMLElement("InitializationRule");
    initialization->addChild(ruleElement);
    parent->addChild(initialization);
}

void addChildIfAny(kelXMLElement* parent, kelXMLElement* child)
{
    if (child)
        parent->addChild(child);
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// The default of a quantitative trait that starts every value at it.
bool defaultValueOf(Trait* trait, float& value)
{
    // Both casts must succeed: a trait that is not quantitative, or one that starts its values in
    // another way, has no single default to write. In that case value is left untouched and the
    // caller must go by the returned bool.
    auto* quantitative = dynamic_cast<QuantTraitImp*>(trait);
    auto* initializer = quantitative ? dynamic_cast<DefaultValQuantInitializer*>(
                                           quantitative->getInitializer())
                                     : nullptr;
    if (!initializer)
        return false;
    value = initializer->getInitialValue(nullptr, nullptr);
    return true;
}

} // namespace

// Reads in a fixed order: settings, genome, traits, then rules. A failed genome part, trait,
// simulation behaviour rule or model-function rule makes the result false, but reading goes on, so
// one load collects the messages of several faults and the species may be left partly filled.
// Immigration, population and initial behaviour rules that fail do not change the result. The name
// is not read here: mName must already be set, since the genome loaders and the messages use it.
bool SpeciesImp::loadFromXML(kelXMLElement* element, LoadContext& context)
{
    if (!element)
        return false;
    VisibleModel* model = context.model;
    kelStringVector* messages = &context.errors;
    bool result = true;

    const kelXMLElement* minimum = element->getChild("MinOffspring");
    const kelXMLElement* maximum = element->getChild("MaxOffspring");
    // The range is set only as a pair; one limit without the other is ignored.
    if (minimum && maximum)
        setOffspringRange(minimum->getIntValue(), maximum->getIntValue());
    if (const kelXMLElement* restrict = element->getChild("RestrictTraitChanges"))
        setRestrictTraitChanges(restrict->getBoolValue());
    // Has to come before the chromosomes, whose loading and sex trait depend on whether this is 2.
    // A missing element keeps the value the species has; the writer leaves the element out for 2.
    if (const kelXMLElement* multiplicity = element->getChild("GeneticMultiplicity"))
        mGeneticMultiplicity = short(multiplicity->getIntValue());
    if (const kelXMLElement* salmon = element->getChild("SalmonTraitParameters")) {
        // reset() deletes a block held from before, and the species owns the new one; the model
        // only gets it registered.
        mSalmonTraitParameters.reset(
            getRuleMaker().makeSalmonParameters("SMP", model, salmon, this));
        registerWith(model, mSalmonTraitParameters.get());
    }

    // Genome: a part that fails makes the step false; the next one is read.
    for (const kelXMLElement* child : childrenOf(element, "Sequence")) {
        try {
            if (!mGenome.loadSequence(child, mName, messages))
                result = false;
        } catch (const std::exception&) {
            result = false;
        }
    }
    for (const kelXMLElement* child : childrenOf(element, "Locus")) {
        // Stays null both when the loader throws and when it returns null, so the one test below
        // covers both failures.
        LocusImp* locus = nullptr;
        try {
            locus = mGenome.loadLocus(child, mName, messages);
        } catch (const std::exception&) {
        }
        // Only loci read through the species' own "Locus" elements are listed here. The writer
        // goes through this list, so a locus inside a chromosome must not be added or it would be
        // written twice.
        if (locus)
            mUnlinkedLoci.push_back(locus);
        else
            result = false;
    }
    for (const kelXMLElement* child : childrenOf(element, "Chromosome")) {
        try {
            ChromosomeImp* chromosome =
                mGenome.loadChromosome(child, mName, mGeneticMultiplicity == 2, messages);
            // A sex chromosome makes the genetic sex trait only with a multiplicity of 2. With any
            // other value the chromosome is loaded but no trait comes of it. The trait is made
            // before the "Trait" elements are read.
            if (!chromosome)
                result = false;
            else if (chromosome->isSexChromosome() && mGeneticMultiplicity == 2)
                createGeneticSexTrait(chromosome);
        } catch (const std::exception&) {
            // Only an exception gets this message; for a null chromosome the loader was given the
            // message list to explain itself.
            messages->push_back("Big oops loading chromosomes for species " + mName);
            result = false;
        }
    }

    // The genome is complete by now, so a genetic trait can find its loci in it.
    kelXMLElementVector traitElements = childrenOf(element, "Trait");
    if (!loadTraitsFromXML(&traitElements, element, context))
        result = false;
    // A saved model declares its variant trait; the settings still come from
    // the flag's elements, as for a variant trait the flag creates.
    const kelXMLElement* variantCount = element->getChild("VariantCount");
    // All the conditions must hold before either setting changes; a count of 0 or less leaves both
    // the maximum and the randomising flag as they were.
    if (mVariantTrait && element->getChildBool("VariantTrait") && variantCount &&
        variantCount->getIntValue() >= 1) {
        // The count includes variant number 0, so a count of 4 gives a highest number of 3.
        mVariantMaximum = variantCount->getIntValue() - 1;
        mRandomizeVariantNumbers = element->getChildBool("RandomizeVariantNumbers");
    }

    // Rules come after genome and traits because their loaders are handed this species and may
    // look those up.
    const RuleReading read{this, getRuleMaker(), model, context};
    for (const kelXMLElement* initialization : childrenOf(element, "InitializationRule")) {
        // One "InitializationRule" may hold a rule of each kind, so the three tests are
        // independent rather than alternatives.
        if (kelXMLElement* immigration = initialization->getChild("ImmigrationRule"))
            read.immigrationRule(mRuleLists.initImmigration(), immigration);
        if (kelXMLElement* population = initialization->getChild("PopulationRule"))
            read.populationRule(mRuleLists.initPopulation(), population, true);
        if (kelXMLElement* behavior = initialization->getChild("BehaviorRule")) {
            BehaviorRule* rule = read.maker.loadBehaviorRule(behavior, this, context);
            if (rule) {
                setInitBehaviorRule(rule);
                registerWith(model, rule);
            } else {
                messages->push_back("Error loading init behavior rule for species " + mName);
            }
        }
    }
    // Rules outside an "InitializationRule" go to the simulation lists, through the same reading
    // steps as the initial ones.
    for (kelXMLElement* immigration : childrenOf(element, "ImmigrationRule"))
        read.immigrationRule(mRuleLists.simImmigration(), immigration);

    if (kelXMLElement* behavior = element->getChild("BehaviorRule")) {
        BehaviorRule* rule = read.maker.loadBehaviorRule(behavior, this, context);
        if (rule) {
            setSimBehaviorRule(rule);
            registerWith(model, rule);
        } else {
            messages->push_back("Error loading behavior rule " +
                                behavior->getChildText("RuleName") + " for species " + mName);
            result = false;
        }
    }
    if (kelXMLElement* behavior = element->getChild("BehaviorRuleMF")) {
        BehaviorRuleMF* rule = read.maker.loadBehaviorRuleMF(behavior, context);
        if (rule) {
            // Done before the species takes the rule, so that it never holds one whose focal
            // values are unconnected.
            rule->connectFocalValues();
            setBehaviorRuleMF(rule);
            // The element belongs to the tree being read, so the species keeps its own copy. The
            // writer saves this copy instead of asking the rule, which means the rule is saved as
            // it was read.
            mBehaviorRuleMFElement.reset(behavior->clone());
        } else {
            messages->push_back("Error loading behavior rule " +
                                behavior->getChildText("RuleName") + " for species " + mName);
            result = false;
        }
    }

    for (kelXMLElement* population : childrenOf(element, "PopulationRule"))
        read.populationRule(mRuleLists.simPopulation(), population, false);
    return result;
}

// Builds a new element tree that the caller owns. The reader picks children by tag, so the order
// between different kinds is free, but elements of one kind follow the order of their list.
kelXMLElement* SpeciesImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Species");
    element->addChild(new kelXMLElement("SpeciesName", mName));
    // A negative limit means that no range is set. With 2 and 5 both elements are written; with -1
    // in either place neither is, which fits the reader's demand for both.
    if (mMinOffspring >= 0 && mMaxOffspring >= 0) {
        element->addChild(new kelXMLElement("MinOffspring", kelString::fromInt(mMinOffspring)));
        element->addChild(new kelXMLElement("MaxOffspring", kelString::fromInt(mMaxOffspring)));
    }
    element->addChild(
        new kelXMLElement("RestrictTraitChanges", boolText(getRestrictTraitChanges())));
    if (mGeneticMultiplicity != 2)
        element->addChild(
            new kelXMLElement("GeneticMultiplicity", kelString::fromInt(mGeneticMultiplicity)));

    // Loci on chromosomes are written inside their chromosome, so that they
    // read back linked.
    for (const auto& entry : mGenome.sequences())
        element->addChild(entry.second->makeXMLRepresentation());
    // Locus itself does not offer saving, hence the cast; a locus that cannot save itself is
    // passed over.
    for (Locus* locus : mUnlinkedLoci) {
        if (auto* saver = dynamic_cast<kelXMLSaver*>(locus))
            element->addChild(saver->makeXMLRepresentation());
    }
    bool hasSexChromosome = false;
    for (const auto& entry : mGenome.chromosomes()) {
        element->addChild(entry.second->makeXMLRepresentation());
        hasSexChromosome = hasSexChromosome || entry.second->isSexChromosome();
    }

    // The chromosome reader makes the genetic "Sex" trait again.
    Trait* chromosomeSex = hasSexChromosome && mGeneticMultiplicity == 2 && mGenderTrait &&
                                   mGenderTrait->getInitType() == TRAIT_INIT_GENETIC
                               ? mGenderTrait
                               : nullptr;
    for (Trait* trait : getAllTraits()) {
        auto* saver = dynamic_cast<kelXMLSaver*>(trait);
        // If chromosomeSex is null this leaves out nothing, since a trait with a saver is never
        // null.
        if (saver && trait != chromosomeSex)
            element->addChild(saver->makeXMLRepresentation());
    }

    // The standard-trait flags: the traits above take their roles again by
    // name; the flags carry what the traits themselves do not.
    auto addFlag = [element](Trait* trait, const char* tag) {
        // A missing trait gets no element at all rather than "false".
        if (trait)
            element->addChild(new kelXMLElement(tag, "true"));
    };
    auto addDefault = [element](Trait* trait, const char* tag) {
        float value = 0.0f;
        // Written only for traits that start at a fixed default; other ways of starting values are
        // left to the trait's own element.
        if (trait && defaultValueOf(trait, value))
            element->addChild(new kelXMLElement(tag, kelTools::formatShortest(value)));
    };
    addFlag(mAgeTrait, "AgeTrait");
    element->addChild(
        new kelXMLElement("TimestepsPerAgeUnit", kelTools::formatShortest(mTimestepsPerAgeUnit)));
    // The genetic sex trait gets no flag either, because the flag would ask for a gender trait
    // beside the one its chromosome makes. A gender trait of another kind keeps its flag.
    addFlag(mGenderTrait == chromosomeSex ? nullptr : mGenderTrait, "GenderTrait");
    addFlag(mEnergyTrait, "EnergyTrait");
    addDefault(mEnergyTrait, "DefaultEnergyValue");
    if (mVariantTrait) {
        addFlag(mVariantTrait, "VariantTrait");
        // Adds back the one that the reader takes off: a maximum of 3 is written as 4. A maximum
        // of 0 gives 1, the lowest count the reader accepts.
        element->addChild(
            new kelXMLElement("VariantCount", kelString::fromInt(mVariantMaximum + 1)));
        element->addChild(
            new kelXMLElement("RandomizeVariantNumbers", boolText(mRandomizeVariantNumbers)));
    }
    addFlag(mMassTrait, "MassTrait");
    addDefault(mMassTrait, "DefaultMassValue");
    addFlag(mRadiusTrait, "RadiusTrait");
    addDefault(mRadiusTrait, "DefaultRadiusValue");
    addFlag(mLengthTrait, "LengthTrait");
    addDefault(mLengthTrait, "DefaultLengthValue");
    // With both traits present the torque's default is the one written; the orientation's is used
    // only when there is no torque trait.
    addFlag(mTorqueTrait, "TorqueTrait");
    // Orientation takes its default from the torque's element too.
    addDefault(mTorqueTrait ? mTorqueTrait : mOrientationTrait, "DefaultTorqueValue");
    addFlag(mVelocityTrait, "VelocityTrait");
    addFlag(mForceTrait, "ForceTrait");
    addFlag(mOrientationTrait, "OrientationTrait");

    // Goes by rule and not by site, so a rule acting at several sites is one element listing them
    // and reads back as one shared rule.
    for (ParameterOwnerImp* rule : mRuleLists.getAllInitImmRules())
        addInitialization(element, ruleElement(rule, "ImmigrationRule",
                                               mRuleLists.getInitImmRuleSites(rule)));
    for (ParameterOwnerImp* rule : mRuleLists.getAllInitPopRules())
        addInitialization(element, ruleElement(rule, "PopulationRule",
                                               mRuleLists.getInitPopRuleSites(rule)));
    if (mInitBehaviorRule)
        addInitialization(element, ruleElement(mInitBehaviorRule, "BehaviorRule", {}));
    for (ParameterOwnerImp* rule : mRuleLists.getAllSimImmRules())
        addChildIfAny(element, ruleElement(rule, "ImmigrationRule",
                                           mRuleLists.getSimImmRuleSites(rule)));
    if (mSimBehaviorRule)
        addChildIfAny(element, ruleElement(mSimBehaviorRule, "BehaviorRule", {}));
    // The tree being built takes over its children, so it gets a clone and the kept element
    // remains for the next save.
    if (mBehaviorRuleMFElement)
        element->addChild(mBehaviorRuleMFElement->clone());
    for (ParameterOwnerImp* rule : mRuleLists.getAllSimPopRules())
        addChildIfAny(element, ruleElement(rule, "PopulationRule",
                                           mRuleLists.getSimPopRuleSites(rule)));
    // The cast of a null pointer is null, so a species without a salmon block needs no test of its
    // own.
    if (auto* salmon = dynamic_cast<kelXMLSaver*>(mSalmonTraitParameters.get()))
        addChildIfAny(element, salmon->makeXMLRepresentation());
    return element;
}

} // namespace Vantor
