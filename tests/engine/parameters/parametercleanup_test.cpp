/*
 * Checks what is left in parameters once a species, site or trait they point to is taken out of
 * the model. The fixture fills parameters of the kinds concerned, most with a default as well, and
 * puts them in a getter below a registered rule. Each test then calls a removal in
 * ModelParameterOwners, which goes from the model's register through the rule to the getter. The
 * expectations cover what must be cleared and also what must be left untouched.
 */
#include "engine/parameters/modelparameterowners.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciessequenceparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "tests/engine/parameters/object_world.h"
#include "tests/engine/parameters/parameter_test_support.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// A model whose register holds the owners of the test.
class RegisteringModel : public EngineDoubles::TestModel
{
public:
    std::vector<ParameterOwnerImp*> getParameterOwners() override { return owners; }
    std::vector<ParameterOwnerImp*> owners;
};

// One parameter of every kind that can name a species, a site or a trait,
// each holding mouse, north and their traits (lists twice over), in a
// getter that is the child of a rule registered with the model.
class ParameterCleanUp : public ::testing::Test, public ObjectWorld
{
protected:
    ParameterCleanUp() : rule(&registering, "Rule"), getter(&registering, "Getter")
    {
        // The parameters look names up in this model, so it needs the species and sites of the
        // ObjectWorld; "Mouse.Gene" below could not resolve without them.
        registering.species = model.species;
        registering.sites = model.sites;
        // Just the rule is registered. The getter is reached as its child, so a removal that did
        // not descend would leave the parameters unchanged.
        registering.owners = {&rule};
        rule.addChild(&getter);
        size = trait(&mouse, "Size");
        colour = trait(&mouse, "Colour");
        rain = siteTrait("Rain");

        // setValue takes the address of the value together with a type name, hence these variables
        // of the plain pointer types.
        Species* m = &mouse;
        ModelSite* n = &north;
        getter.addSpeciesParameter("Species")->setValue(&m, "species");
        // Fetched through the rule, whose lookup also searches its children.
        species = static_cast<SpeciesParameter*>(rule.getParameter("Species"));
        speciesList = getter.addSpeciesVectorParameter("Species list");
        // Mouse appears twice, so a removal that stopped at the first match would be noticed.
        const std::vector<Species*> list{&mouse, &cat, &mouse};
        speciesList->setValue(&list, "species vector");
        // The last two arguments ask for shares that add up to 1.
        speciesMap = getter.addSpeciesNumberMapParameter("Shares", false, 0, 0, true, 1);
        const SpeciesNumberMapParameter::Map shares{{&mouse, 1}, {&cat, 1}};
        speciesMap->setValue(&shares, "species number map");
        speciesMap->setDefaultNumbers(shares);
        siteMap = getter.addSiteNumberMapParameter("Site shares", false, 0, 0, true, 1);
        const SiteNumberMapParameter::Map siteShares{{&north, 1}, {&south, 3}};
        siteMap->setValue(&siteShares, "site number map");
        site = getter.addSiteParameter("Site");
        site->setValue(&n, "site");
        // The default is set separately because a removal has to clear it along with the value.
        site->setDefault(n);
        siteTraitParameter = getter.addSiteTraitParameter("Site trait");
        const SiteTraitPair siteTraitPair(&north, rain);
        siteTraitParameter->setValue(&siteTraitPair, "site trait");
        speciesTrait = getter.addSpeciesTraitParameter("Species trait");
        const SpeciesTraitPair speciesTraitPair(&mouse, size);
        speciesTrait->setValue(&speciesTraitPair, "species trait");
        speciesTrait->setDefault(&mouse, size);
        // The getter takes over this hand-made parameter and deletes it with its own.
        sequence = new SpeciesSequenceParameter("Sequence", &registering);
        getter.adopt(sequence);
        const kelString gene = "Mouse.Gene";
        sequence->setValue(&gene, "string");
        traitList = getter.addSpeciesTraitVectorParameter("Trait list");
        // Size stands on both sides of colour, so taking it out must remove two entries and keep
        // the one between them.
        const SpeciesTraitList traits{&mouse, {size, colour, size}};
        traitList->setValue(&traits, "species trait vector");
        traitList->setDefault(&mouse, traits.traits);
    }

    // Declared before the two owners because their constructors take its address; it is also
    // destroyed after them.
    RegisteringModel registering;
    TestOwner rule;
    TestOwner getter;
    Trait* size = nullptr;
    Trait* colour = nullptr;
    Trait* rain = nullptr;
    SpeciesParameter* species = nullptr;
    SpeciesVectorParameter* speciesList = nullptr;
    SpeciesNumberMapParameter* speciesMap = nullptr;
    SiteNumberMapParameter* siteMap = nullptr;
    SiteParameter* site = nullptr;
    SiteTraitParameter* siteTraitParameter = nullptr;
    SpeciesTraitParameter* speciesTrait = nullptr;
    SpeciesSequenceParameter* sequence = nullptr;
    SpeciesTraitVectorParameter* traitList = nullptr;
};

TEST_F(ParameterCleanUp, RemovingASpeciesClearsEveryKindAndEveryOccurrence)
{
    ChangeCounter counter;
    speciesList->addListener(&counter);
    ModelParameterOwners::removeSpecies(&registering, &mouse);
    EXPECT_EQ(species->getSpecies(), nullptr);
    EXPECT_EQ(speciesList->getSpeciesList(), (std::vector<Species*>{&cat}));
    // Two occurrences were removed from the list, but listeners hear of a single change.
    EXPECT_EQ(counter.count(), 1);
    // The remaining share is scaled up to the sum.
    EXPECT_EQ(speciesMap->getNumbers(), (SpeciesNumberMapParameter::Map{{&cat, 1.f}}));
    EXPECT_EQ(speciesMap->getDefaultNumbers().count(&mouse), 0u);
    // The pair is emptied as a whole: a trait belongs to its species and cannot stay without it.
    EXPECT_EQ(speciesTrait->getPair(), SpeciesTraitPair());
    EXPECT_EQ(speciesTrait->getDefault(), SpeciesTraitPair());
    EXPECT_EQ(sequence->getPair(), SpeciesSequencePair());
    EXPECT_EQ(traitList->getSpecies(), nullptr);
    EXPECT_TRUE(traitList->getTraits().empty());
    EXPECT_EQ(traitList->getDefault().species, nullptr);
    // Site kinds are not touched.
    EXPECT_EQ(site->getSite(), &north);
    EXPECT_EQ(siteTraitParameter->getSite(), &north);
}

TEST_F(ParameterCleanUp, RemovingASpeciesTraitTakesEveryOccurrence)
{
    ModelParameterOwners::removeSpeciesTrait(&registering, &mouse, size);
    // Losing the trait nulls the trait alone; the species is still in the model and stays chosen.
    EXPECT_EQ(speciesTrait->getPair(), SpeciesTraitPair(&mouse, nullptr));
    EXPECT_EQ(speciesTrait->getDefault(), SpeciesTraitPair(&mouse, nullptr));
    EXPECT_EQ(traitList->getTraits(), (std::vector<Trait*>{colour}));
    EXPECT_EQ(traitList->getDefault().traits, (std::vector<Trait*>{colour}));
    EXPECT_EQ(species->getSpecies(), &mouse);

    // Another species' trait of the same name leaves the parameters alone.
    ModelParameterOwners::removeSpeciesTrait(&registering, &cat, trait(&cat, "Size"));
    EXPECT_EQ(traitList->getTraits(), (std::vector<Trait*>{colour}));
}

TEST_F(ParameterCleanUp, RemovingASiteClearsSiteKindsAndMapEntries)
{
    ModelParameterOwners::removeSite(&registering, &north);
    EXPECT_EQ(site->getSite(), nullptr);
    EXPECT_EQ(site->getDefault(), nullptr);
    EXPECT_EQ(siteTraitParameter->getPair(), SiteTraitPair());
    // South went in with 3 and ends with 1, because as the last entry it has to carry the whole
    // sum.
    EXPECT_EQ(siteMap->getNumbers(), (SiteNumberMapParameter::Map{{&south, 1.f}}));
    EXPECT_EQ(species->getSpecies(), &mouse);
}

TEST_F(ParameterCleanUp, RemovingASiteTraitKeepsTheSite)
{
    // The parameter holds Rain at North. Removing the same trait for South must not touch it, so
    // the site has to match as well as the trait.
    ModelParameterOwners::removeSiteTrait(&registering, &south, rain);
    EXPECT_EQ(siteTraitParameter->getTrait(), rain);
    ModelParameterOwners::removeSiteTrait(&registering, &north, rain);
    EXPECT_EQ(siteTraitParameter->getPair(), SiteTraitPair(&north, nullptr));
}

} // namespace
