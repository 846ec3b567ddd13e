/*
 * Checks how a species is read from XML and written back. Text or a fixture file becomes an
 * element, loadFromXML fills the species from it through a context that gathers error messages,
 * and the tests then look at the getters, at those messages or at the element that
 * makeXMLRepresentation produces. Round trips reload the written element and compare the species
 * as a list of text facts or the XML as a string. Rules normally come from a test maker, so rule
 * names need no real rule family; one test switches to the plain species to see the messages of
 * the families themselves.
 */
#include "engine/population/speciesimp.h"

#include "engine/core/model.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/chromosome.h"
#include "engine/population/locus.h"
#include "engine/population/sequence.h"
#include "engine/population/quanttraitimp.h"
#include "tests/engine/support/model_doubles.h"
#include "tests/engine/support/species_rule_doubles.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Vantor;
using namespace SpeciesRuleDoubles;

namespace {

// The name is joined directly to the folder, which already ends in a slash.
kelString fixture(const char* name)
{
    return kelTest::dataPath("/engine/population/") + name;
}

// The element made by fromText belongs to the caller; the unique_ptr takes it over at once.
std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// A model with the sites "Meadow" and "Wood" and one species, "Vole", whose
// rules come from the test maker (declared first, see the doubles).
struct LoadedSpecies {
    // With testRules false the species is a plain SpeciesImp, and rule names go to the real rule
    // families instead of the test maker.
    explicit LoadedSpecies(bool testRules = true)
    {
        model.addModelSite(new ModelDoubles::TestModelSiteImp("Meadow", true));
        model.addModelSite(new ModelDoubles::TestModelSiteImp("Wood", true));
        meadow = model.getModelSite("Meadow");
        wood = model.getModelSite("Wood");
        species = testRules ? new RuleTestSpecies("Vole", &maker) : new SpeciesImp("Vole");
        model.addSpecies(species);
    }

    // Each call makes a new context but hands it the same links and errors, so messages of several
    // loads on one fixture pile up in errors.
    bool load(kelXMLElement* element)
    {
        LoadContext context(&model, links, errors);
        return species->loadFromXML(element, context);
    }
    // The parsed element lives only until the load returns, so a test that needs the element
    // afterwards has to parse it itself and use the other overload.
    bool load(const kelString& text)
    {
        auto element = parse(text);
        return load(element.get());
    }
    bool isRegistered(ParameterOwnerImp* owner)
    {
        const std::vector<ParameterOwnerImp*> owners = model.getParameterOwners();
        return std::find(owners.begin(), owners.end(), owner) != owners.end();
    }

    TestRuleMaker maker;
    Model model;
    ModelSite* meadow = nullptr;
    ModelSite* wood = nullptr;
    SpeciesImp* species = nullptr;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
};

// The name always comes first and the body follows it; an empty body gives a species element with
// nothing but its name.
kelString speciesText(const char* body)
{
    return kelString("<Species><SpeciesName>Vole</SpeciesName>") + body + "</Species>";
}

// Gives rule name and nickname joined by a slash, such as "Arrive/arrivals". A rule loaded without
// a nickname shows its rule name twice, as in "Second/Second". A null pointer or an object that is
// no RuleBaseOld gives "?" instead of a crash.
kelString nameOf(ParameterOwnerImp* rule)
{
    auto* base = dynamic_cast<RuleBaseOld*>(rule);
    return base ? base->getRuleName() + "/" + base->getNickname() : kelString("?");
}

kelStringVector ruleNames(const std::vector<ParameterOwnerImp*>& rules)
{
    kelStringVector out;
    for (ParameterOwnerImp* rule : rules)
        out.push_back(nameOf(rule));
    return out;
}

kelStringVector siteNames(const std::vector<ModelSite*>& sites)
{
    kelStringVector out;
    for (ModelSite* site : sites)
        out.push_back(site->getName());
    return out;
}

// What a reader of the species can see, as text, so two species can be
// compared as a whole.
kelStringVector describe(SpeciesImp& s, ModelSite* meadow, ModelSite* wood)
{
    // The name of the species is left out on purpose of comparison: a copy loaded under another
    // name can still give equal facts. Order matters, since the vectors are compared entry by
    // entry.
    kelStringVector facts;
    auto add = [&facts](const kelString& key, const kelString& value) {
        facts.push_back(key + "=" + value);
    };
    // Every value is followed by a comma, and an empty list still adds a line with its key, so a
    // missing list and an empty one cannot be confused.
    auto addList = [&add](const kelString& key, const kelStringVector& values) {
        kelString joined;
        for (const kelString& value : values)
            joined += value + ",";
        add(key, joined);
    };
    add("offspring", kelString::fromInt(s.getMinOffspring()) + ".." +
                         kelString::fromInt(s.getMaxOffspring()));
    add("restrict", kelString::fromBool(s.getRestrictTraitChanges()));
    add("multiplicity", kelString::fromInt(s.getGeneticMultiplicity()));
    add("timesteps per age unit", kelString::fromFloat(s.getTimestepsPerAgeUnit()));
    add("variant maximum", kelString::fromInt(s.getVariantMaximum()));
    add("randomize variants", kelString::fromBool(s.getRandomizeVariantNumbers()));
    kelStringVector names;
    for (Sequence* sequence : s.getAllSequences())
        names.push_back(sequence->getName());
    addList("sequences", names);
    // The same vector serves each list in turn and has to be emptied first, or the names of the
    // previous list would run into the next one.
    names.clear();
    for (Locus* locus : s.getUnlinkedLoci())
        names.push_back(locus->getName());
    addList("unlinked loci", names);
    for (Chromosome* chromosome : s.getAllChromosomes()) {
        names.clear();
        // The location is part of the text, so a locus that keeps its chromosome but changes its
        // place shows up as a difference.
        for (const LocusLocation& entry : chromosome->getLoci())
            names.push_back(entry.locus->getName() + "@" + kelString::fromFloat(entry.location));
        addList("chromosome " + chromosome->getName(), names);
    }
    names.clear();
    for (Trait* trait : s.getAllTraits())
        names.push_back(trait->getName());
    addList("traits", names);
    names.clear();
    // The traits are identified by their position here, so an absent one leaves a "-" in its place
    // instead of shifting those after it.
    for (Trait* trait : {s.getAgeTrait(), s.getGenderTrait(), s.getEnergyTrait(), s.getTagTrait(),
                         s.getVariantTrait(), s.getMassTrait(), s.getRadiusTrait(),
                         s.getVelocityTrait(), s.getForceTrait(), s.getLengthTrait(),
                         s.getTorqueTrait(), s.getOrientationTrait()})
        names.push_back(trait ? trait->getName() : kelString("-"));
    addList("standard traits", names);
    SpeciesRuleLists& lists = s.getRuleLists();
    // The lists by site show where rules act and in which order. The overall lists further down
    // are needed as well, because a rule that acts at no site appears only there.
    for (ModelSite* site : {meadow, wood}) {
        const kelString at = " at " + site->getName();
        addList("init imm" + at, ruleNames(lists.getInitImmRules(site)));
        addList("sim imm" + at, ruleNames(lists.getSimImmRules(site)));
        addList("init pop" + at, ruleNames(lists.getInitPopRules(site)));
        addList("sim pop" + at, ruleNames(lists.getSimPopRules(site)));
    }
    addList("all init imm", ruleNames(lists.getAllInitImmRules()));
    addList("all sim imm", ruleNames(lists.getAllSimImmRules()));
    addList("all init pop", ruleNames(lists.getAllInitPopRules()));
    addList("all sim pop", ruleNames(lists.getAllSimPopRules()));
    add("sim behaviour", s.getSimBehaviorRule() ? nameOf(s.getSimBehaviorRule()) : kelString("-"));
    add("init behaviour", s.getInitBehaviorRule() ? nameOf(s.getInitBehaviorRule()) : kelString("-"));
    // Only the presence of this rule is recorded, not its name.
    add("model-function rule", kelString::fromBool(s.getBehaviorRuleMF() != nullptr));
    // These parameters are compared through their own XML. The cast gives null both when there are
    // none and when they cannot save themselves, and either case is written as "-".
    auto* salmon = dynamic_cast<kelXMLSaver*>(s.getSalmonTraitParameters());
    std::unique_ptr<kelXMLElement> salmonElement(salmon ? salmon->makeXMLRepresentation() : nullptr);
    add("salmon", salmonElement ? salmonElement->toXMLString() : kelString("-"));
    return facts;
}

// The value -999 stands for a trait that is null or not quantitative. No test expects it, so such
// a trait fails the comparison instead of being dereferenced.
float defaultOf(Trait* trait)
{
    auto* quantitative = dynamic_cast<QuantTraitImp*>(trait);
    return quantitative ? quantitative->getInitialValue(nullptr, nullptr) : -999.0f;
}

} // namespace

TEST(SpeciesXML, FixtureWithEveryChildLoads)
{
    LoadedSpecies f;
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(fixture("species-every-child.xml")));
    // Stops here if the file could not be read, before the element is used.
    ASSERT_TRUE(element);
    EXPECT_TRUE(f.load(element.get()));
    // No message appears even though one rule names a site the model does not have; the unknown
    // site is passed over silently.
    EXPECT_EQ(f.errors, kelStringVector());
    SpeciesImp& s = *f.species;

    EXPECT_EQ(s.getMinOffspring(), 2);
    EXPECT_EQ(s.getMaxOffspring(), 5);
    EXPECT_TRUE(s.getRestrictTraitChanges());
    EXPECT_EQ(s.getTimestepsPerAgeUnit(), 4.0f);
    ASSERT_TRUE(s.getSalmonTraitParameters());
    EXPECT_EQ(s.getSalmonTraitParameters()->getName(), kelString("SMP"));
    EXPECT_TRUE(f.isRegistered(s.getSalmonTraitParameters()));
    ASSERT_TRUE(s.getSequence("COI"));
    // Counts only loci outside chromosomes. "Size2" is found by name through the species too, but
    // it belongs to "Chr1" and so is not among these two.
    ASSERT_EQ(s.getUnlinkedLoci().size(), 2u);
    EXPECT_EQ(s.getUnlinkedLoci()[0]->getName(), kelString("Colour"));
    EXPECT_EQ(s.getUnlinkedLoci()[1]->getName(), kelString("Banding"));
    ASSERT_TRUE(s.getChromosome("Chr1"));
    EXPECT_EQ(s.getLocus("Size2")->getChromosome(), s.getChromosome("Chr1"));

    EXPECT_TRUE(s.getTrait("Hunger"));
    for (Trait* trait : {s.getAgeTrait(), s.getGenderTrait(), s.getEnergyTrait(), s.getTagTrait(),
                         s.getVariantTrait(), s.getMassTrait(), s.getRadiusTrait(),
                         s.getVelocityTrait(), s.getForceTrait(), s.getLengthTrait(),
                         s.getTorqueTrait(), s.getOrientationTrait()})
        EXPECT_TRUE(trait);
    // The expected values 10, 0.25 and 0.75 are exact in binary floating point, so a plain
    // comparison is enough.
    EXPECT_EQ(defaultOf(s.getEnergyTrait()), 10.0f);
    EXPECT_EQ(defaultOf(s.getRadiusTrait()), 0.25f);
    EXPECT_EQ(defaultOf(s.getOrientationTrait()), 0.75f);
    EXPECT_EQ(s.getVariantMaximum(), 3);
    EXPECT_TRUE(s.getRandomizeVariantNumbers());

    SpeciesRuleLists& lists = s.getRuleLists();
    EXPECT_EQ(ruleNames(lists.getInitImmRules(f.meadow)), (kelStringVector{"Seed/Seed"}));
    EXPECT_EQ(ruleNames(lists.getInitPopRules(f.wood)), (kelStringVector{"Thin/Thin"}));
    EXPECT_EQ(ruleNames(lists.getSimImmRules(f.wood)), (kelStringVector{"Arrive/arrivals"}));
    // Compares pointers, not names: a rule that lists two sites is one object held by both, not
    // one copy for each.
    EXPECT_EQ(lists.getSimImmRules(f.meadow), lists.getSimImmRules(f.wood));
    // "Nowhere" names no site: the rule acts at the meadow only, listed once.
    EXPECT_EQ(ruleNames(lists.getSimPopRules(f.meadow)), (kelStringVector{"Cull/Cull", "Clone/Clone"}));
    EXPECT_TRUE(lists.getSimPopRules(f.wood).empty());
    EXPECT_EQ(lists.getAllSimPopRules().size(), 2u);
    ASSERT_TRUE(s.getSimBehaviorRule());
    EXPECT_EQ(nameOf(s.getSimBehaviorRule()), kelString("Forage/Forage"));
    ASSERT_TRUE(s.getInitBehaviorRule());
    // The maker keeps the model-function rules it made, which allows a check that the species
    // holds that very object and that it has been connected.
    ASSERT_EQ(f.maker.functionRules.size(), 1u);
    EXPECT_EQ(s.getBehaviorRuleMF(), f.maker.functionRules[0]);
    EXPECT_TRUE(f.maker.functionRules[0]->connected);
    // Loading has to register the rules with the model itself, since the test never does. One rule
    // from each group and both behaviour rules are sampled.
    for (ParameterOwnerImp* rule : std::vector<ParameterOwnerImp*>{
             lists.getAllSimPopRules()[0], lists.getAllInitImmRules()[0],
             lists.getAllSimImmRules()[0], lists.getAllInitPopRules()[0], s.getSimBehaviorRule(),
             s.getInitBehaviorRule()})
        EXPECT_TRUE(f.isRegistered(rule));
}

TEST(SpeciesXML, FixtureSavedAndReloadedIsTheSame)
{
    LoadedSpecies f;
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(fixture("species-every-child.xml")));
    ASSERT_TRUE(element);
    ASSERT_TRUE(f.load(element.get()));
    std::unique_ptr<kelXMLElement> saved(f.species->makeXMLRepresentation());
    EXPECT_EQ(saved->getChildText("SpeciesName"), kelString("Vole"));

    // Read back into the same model: its sites keep their identities, so the
    // sites of each rule come in the same map order.
    auto* copy = new RuleTestSpecies("Vole copy", &f.maker);
    ASSERT_TRUE(f.model.addSpecies(copy));
    // A separate error list, so that the check below sees only the messages of the second load.
    kelStringVector errors;
    LoadContext context(&f.model, f.links, errors);
    EXPECT_TRUE(copy->loadFromXML(saved.get(), context));
    EXPECT_EQ(errors, kelStringVector());
    EXPECT_EQ(describe(*copy, f.meadow, f.wood), describe(*f.species, f.meadow, f.wood));
    std::unique_ptr<kelXMLElement> savedAgain(copy->makeXMLRepresentation());
    // The copy keeps the name it was created with, so its name element is set to the original's
    // before the two texts are compared. Everything else has to match to the letter, including the
    // order of the elements.
    savedAgain->getChild("SpeciesName")->setText("Vole");
    EXPECT_EQ(savedAgain->toXMLString(), saved->toXMLString());
}

TEST(SpeciesXML, ChromosomeLociAreWrittenInsideTheirChromosome)
{
    LoadedSpecies f;
    ASSERT_TRUE(f.load(speciesText(
        "<Locus><LocusName>Free</LocusName><AlleleCount>2</AlleleCount></Locus>"
        "<Chromosome><ChromosomeName>C</ChromosomeName><ChromosomeLength>10</ChromosomeLength>"
        "<CentromereLocation>5</CentromereLocation>"
        "<LocusOnChromosome><Location>1</Location><Locus><LocusName>L1</LocusName>"
        "<AlleleCount>2</AlleleCount></Locus></LocusOnChromosome>"
        "<LocusOnChromosome><Location>2</Location><Locus><LocusName>L2</LocusName>"
        "<AlleleCount>2</AlleleCount></Locus></LocusOnChromosome></Chromosome>")));
    std::unique_ptr<kelXMLElement> saved(f.species->makeXMLRepresentation());
    kelXMLElementVector loci;
    // The species has three loci, but only "Free" may stand directly below the species element.
    // "L1" and "L2" are written solely within their chromosome, one LocusOnChromosome each.
    saved->getChildren(loci, {"Locus"});
    ASSERT_EQ(loci.size(), 1u);
    EXPECT_EQ(loci[0]->getChildText("LocusName"), kelString("Free"));
    kelXMLElementVector onChromosome;
    ASSERT_TRUE(saved->getChild("Chromosome"));
    saved->getChild("Chromosome")->getChildren(onChromosome, {"LocusOnChromosome"});
    EXPECT_EQ(onChromosome.size(), 2u);
}

TEST(SpeciesXML, MultiplicityIsWrittenOnlyWhenNotDiploid)
{
    for (int multiplicity : {1, 2}) {
        LoadedSpecies f;
        // For 2 the element is left out of the input as well, so that pass covers the default: a
        // species loaded without a multiplicity is diploid and is saved without one. For 1 the
        // element must come back with the text "1".
        ASSERT_TRUE(f.load(speciesText(multiplicity == 1 ? "<GeneticMultiplicity>1</GeneticMultiplicity>"
                                                         : "")));
        std::unique_ptr<kelXMLElement> saved(f.species->makeXMLRepresentation());
        const kelXMLElement* child = saved->getChild("GeneticMultiplicity");
        if (multiplicity == 2) {
            EXPECT_FALSE(child);
        } else {
            ASSERT_TRUE(child);
            EXPECT_EQ(child->getText(), kelString("1"));
        }
    }
}

TEST(SpeciesXML, RuleSitesAreWrittenAfterTheRuleInMapOrder)
{
    LoadedSpecies f;
    // The two rules name their sites in opposite orders. Whichever site has the lower address, one
    // of the rules is given in the other order, so output that merely repeated the input would
    // fail for it.
    ASSERT_TRUE(f.load(speciesText(
        "<ImmigrationRule><RuleName>Arrive</RuleName><SiteName>Wood</SiteName>"
        "<SiteName>Meadow</SiteName></ImmigrationRule>"
        "<InitializationRule><ImmigrationRule><RuleName>Seed</RuleName><SiteName>Meadow</SiteName>"
        "<SiteName>Wood</SiteName></ImmigrationRule></InitializationRule>")));
    // The map is ordered by the address of the site, which varies between runs, so the expected
    // names are derived by sorting the pointers.
    std::vector<ModelSite*> byMap = {f.meadow, f.wood};
    std::sort(byMap.begin(), byMap.end());
    const kelStringVector expected = siteNames(byMap);

    std::unique_ptr<kelXMLElement> saved(f.species->makeXMLRepresentation());
    // Reads the site names in the order in which they stand in the element, which is what the test
    // is about.
    auto sitesOf = [](const kelXMLElement* rule) {
        kelXMLElementVector children;
        rule->getChildren(children, {"SiteName"});
        kelStringVector names;
        for (const kelXMLElement* child : children)
            names.push_back(child->getText());
        return names;
    };
    const kelXMLElement* simulation = saved->getChild("ImmigrationRule");
    ASSERT_TRUE(simulation);
    EXPECT_EQ(simulation->getChildText("RuleName"), kelString("Arrive"));
    EXPECT_EQ(sitesOf(simulation), expected);
    const kelXMLElement* initialization = saved->getChild("InitializationRule");
    ASSERT_TRUE(initialization);
    // Initial and simulation immigration rules share one tag. What tells them apart is the
    // enclosing InitializationRule, so the initial one has to be looked up inside it.
    const kelXMLElement* initial = initialization->getChild("ImmigrationRule");
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->getChildText("RuleName"), kelString("Seed"));
    EXPECT_EQ(sitesOf(initial), expected);
}

// Shows the defaults: multiplicity 2, no behaviour rule and -1 for an offspring minimum that was
// not set. The tag trait is the only trait, added by the load although the XML has none, with the
// initial value -1.
TEST(SpeciesXML, OnlyTheNameGivesADiploidSpeciesWithATag)
{
    LoadedSpecies f;
    EXPECT_TRUE(f.load(speciesText("")));
    EXPECT_TRUE(f.errors.empty());
    EXPECT_EQ(f.species->getGeneticMultiplicity(), 2);
    ASSERT_EQ(f.species->getAllTraits().size(), 1u);
    EXPECT_EQ(f.species->getTagTrait(), f.species->getTrait("Tag"));
    EXPECT_EQ(defaultOf(f.species->getTagTrait()), -1.0f);
    EXPECT_EQ(f.species->getMinOffspring(), -1);
    EXPECT_EQ(f.species->getSimBehaviorRule(), nullptr);
}

TEST(SpeciesXML, OffspringRangeNeedsBothValidBounds)
{
    struct Case {
        const char* body;
        int min, max;
    };
    // One bound alone, or a minimum above the maximum such as 5 and 2, leaves both values at -1;
    // half a range is never taken over. Equal bounds are a valid range, so 3 and 3 are kept.
    const Case cases[] = {
        {"<MinOffspring>2</MinOffspring>", -1, -1},
        {"<MaxOffspring>2</MaxOffspring>", -1, -1},
        {"<MinOffspring>5</MinOffspring><MaxOffspring>2</MaxOffspring>", -1, -1},
        {"<MinOffspring>3</MinOffspring><MaxOffspring>3</MaxOffspring>", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        LoadedSpecies f;
        // A rejected range is no load error: the result is true in each case.
        EXPECT_TRUE(f.load(speciesText(c.body)));
        EXPECT_EQ(f.species->getMinOffspring(), c.min);
        EXPECT_EQ(f.species->getMaxOffspring(), c.max);
    }
}

TEST(SpeciesXML, MessagesAndResults)
{
    // Result and messages are listed separately because neither follows from the other.
    struct Case {
        const char* name;
        const char* body;
        bool result;
        kelStringVector errors;
    };
    // A population rule without sites, a refused immigration rule and a refused initial behaviour
    // rule are reported, yet the load still returns true. A refused simulation behaviour rule
    // makes it false. The locus without alleles is the opposite extreme: the load fails and adds
    // no message of its own. For behaviour rules the general message precedes the one naming the
    // species, while the model-function rule gives only the latter. "Unknown" is a rule name the
    // test maker refuses.
    const Case cases[] = {
        {"population rule without sites",
         "<PopulationRule><RuleName>Cull</RuleName></PopulationRule>", true,
         {"No sites set for population rule 'Cull' in species 'Vole'"}},
        {"initial population rule without sites",
         "<InitializationRule><PopulationRule><RuleName>Thin</RuleName></PopulationRule>"
         "</InitializationRule>",
         true, {"No sites set for init pop rule 'Thin' in species 'Vole'"}},
        {"initial behaviour rule refused",
         "<InitializationRule><BehaviorRule><RuleName>Unknown</RuleName></BehaviorRule>"
         "</InitializationRule>",
         true,
         {"Behavior Rule 'Unknown' is not a known rule.",
          "Error loading init behavior rule for species Vole"}},
        {"behaviour rule refused", "<BehaviorRule><RuleName>Unknown</RuleName></BehaviorRule>", false,
         {"Behavior Rule 'Unknown' is not a known rule.",
          "Error loading behavior rule Unknown for species Vole"}},
        {"model-function rule refused",
         "<BehaviorRuleMF><RuleName>Unknown</RuleName></BehaviorRuleMF>", false,
         {"Error loading behavior rule Unknown for species Vole"}},
        {"immigration rule refused", "<ImmigrationRule><RuleName>Unknown</RuleName></ImmigrationRule>",
         true, {"Immigration rule name not recognized: Unknown"}},
        {"chromosome refused",
         "<Chromosome><ChromosomeName>C</ChromosomeName></Chromosome>", false,
         {"Load or creation error for chromosome C in species Vole"}},
        {"locus without alleles", "<Locus><LocusName>L</LocusName></Locus>", false, {}},
        {"sequence without length", "<Sequence><SequenceName>S</SequenceName></Sequence>", false,
         {"Load or creation error for sequence S in species Vole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedSpecies f;
        EXPECT_EQ(f.load(speciesText(c.body)), c.result);
        EXPECT_EQ(f.errors, c.errors);
    }
}

TEST(SpeciesXML, LaterStepsRunAfterAFailedOne)
{
    LoadedSpecies f;
    // The locus and the behaviour rule both fail, which makes the result false. The population
    // rule and the tag trait must exist all the same, so a failed step is remembered and does not
    // end the load.
    EXPECT_FALSE(f.load(speciesText(
        "<Locus><LocusName>L</LocusName></Locus>"
        "<BehaviorRule><RuleName>Unknown</RuleName></BehaviorRule>"
        "<PopulationRule><RuleName>Cull</RuleName><SiteName>Wood</SiteName></PopulationRule>")));
    EXPECT_EQ(ruleNames(f.species->getSimPopRules(f.wood)), (kelStringVector{"Cull/Cull"}));
    EXPECT_TRUE(f.species->getTagTrait());
}

TEST(SpeciesXML, MixMatchSelectsTheMixAndMatchLoader)
{
    LoadedSpecies f;
    EXPECT_TRUE(f.load(speciesText(
        "<ImmigrationRule><RuleName>A</RuleName><MixMatch>true</MixMatch></ImmigrationRule>"
        "<ImmigrationRule><RuleName>B</RuleName><MixMatch>false</MixMatch></ImmigrationRule>")));
    // One of two rules: the element with the text "false" takes the ordinary loader, so the value
    // counts and not merely the presence of the tag.
    EXPECT_EQ(f.maker.mixMatchRules, 1);
    // Neither names a site: both are the species' rules and act nowhere.
    EXPECT_EQ(f.species->getRuleLists().getAllSimImmRules().size(), 2u);
    EXPECT_TRUE(f.species->getSimImmRules(f.meadow).empty());
}

TEST(SpeciesXML, AReplacedInitialBehaviourRuleIsDeregisteredAndDeleted)
{
    LoadedSpecies f;
    ASSERT_TRUE(f.load(speciesText(
        "<InitializationRule><BehaviorRule><RuleName>First</RuleName></BehaviorRule>"
        "</InitializationRule>")));
    // Kept only as a pointer to look up later. The second load deletes the object, so it must not
    // be dereferenced after that.
    ParameterOwnerImp* first = f.species->getInitBehaviorRule();
    ASSERT_TRUE(first);
    // Loads into the same species again. The new initial behaviour rule takes the place of the old
    // one, and the species has to release the old one itself, both from the model and from memory.
    ASSERT_TRUE(f.load(speciesText(
        "<InitializationRule><BehaviorRule><RuleName>Second</RuleName></BehaviorRule>"
        "</InitializationRule>")));
    EXPECT_EQ(nameOf(f.species->getInitBehaviorRule()), kelString("Second/Second"));
    EXPECT_FALSE(f.isRegistered(first));
    EXPECT_EQ(f.maker.live->count(first), 0u);
}

// Runs with the plain species, so the names used freely in the other tests are unknown here and
// each family answers in its own way.
TEST(SpeciesXML, RuleFamiliesReportNamesTheyDoNotKnow)
{
    AlertCapture alerts;
    LoadedSpecies f(false);
    EXPECT_FALSE(f.load(speciesText(
        "<ImmigrationRule><RuleName>Arrive</RuleName><SiteName>Wood</SiteName></ImmigrationRule>"
        "<BehaviorRule><RuleName>Forage</RuleName></BehaviorRule>"
        "<PopulationRule><RuleName>Cull Anything</RuleName><SiteName>Wood</SiteName></PopulationRule>")));
    // All three refusals are collected in one load, and the behaviour rule adds two messages,
    // which makes four.
    EXPECT_EQ(f.errors, (kelStringVector{"Immigration rule name not recognized: Arrive",
                                         "Behavior Rule 'Forage' is not a known rule.",
                                         "Error loading behavior rule Forage for species Vole",
                                         "Population rule name not recognized: Cull Anything"}));
    // Three rules are refused but only two alerts reach the user: the immigration and population
    // families raise one each, while the behaviour rule is reported through the error list alone.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("Immigration Rule 'Arrive' for species 'Vole' is not a known rule."));
    EXPECT_EQ(alerts.alerts[1].second,
              kelString("Population Rule 'Cull Anything' for species 'Vole' is not a known rule."));
}

TEST(SpeciesXML, TheSexTraitOfASexChromosomeIsNotWrittenAndComesBack)
{
    LoadedSpecies f;
    // No trait is given in the text. The sex chromosome by itself makes the load create the gender
    // trait, with genetic initialization.
    ASSERT_TRUE(f.load(speciesText(
        "<Chromosome><ChromosomeName>X</ChromosomeName><ChromosomeLength>10</ChromosomeLength>"
        "<CentromereLocation>5</CentromereLocation><SexChromosome>true</SexChromosome>"
        "<YChromosomeLength>6</YChromosomeLength>"
        "<LocusOnChromosome><Location>1</Location><Locus><LocusName>W</LocusName>"
        "<AlleleCount>2</AlleleCount></Locus></LocusOnChromosome></Chromosome>")));
    ASSERT_TRUE(f.species->getGenderTrait());
    EXPECT_EQ(f.species->getGenderTrait()->getInitType(), TRAIT_INIT_GENETIC);

    std::unique_ptr<kelXMLElement> saved(f.species->makeXMLRepresentation());
    kelXMLElementVector traits;
    saved->getChildren(traits, {"Trait"});
    // The trait is derived from the chromosome, so it must appear neither as an ordinary trait
    // named "Sex" nor, as checked next, as a GenderTrait element.
    for (const kelXMLElement* trait : traits)
        EXPECT_NE(trait->getChildText("TraitName"), kelString("Sex"));
    EXPECT_FALSE(saved->getChild("GenderTrait"));

    // A second model and species, so the gender trait found there can come only from reading the
    // saved chromosome.
    LoadedSpecies again;
    EXPECT_TRUE(again.load(saved.get()));
    EXPECT_EQ(again.errors, kelStringVector());
    ASSERT_TRUE(again.species->getGenderTrait());
    EXPECT_EQ(again.species->getGenderTrait()->getInitType(), TRAIT_INIT_GENETIC);
    ASSERT_TRUE(again.species->getChromosome("X"));
    EXPECT_TRUE(again.species->getChromosome("X")->isSexChromosome());
}
