// The application's data sources on the lab model of tests/data/app/models:
// labels, values, the run counter and the factory's refusals.
#include "app/core/datasource.h"

#include "appcore_fixture.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace {

using nuvelo::createDataSource;
using nuvelo::MadeDataSource;

// Builds data sources from small XML elements against a loaded lab model and checks what they
// report. The fixture registers the model as the default, and make() hands the model and a parsed
// element to createDataSource. Most tests wrap the result in Made, which frees a source only when
// the factory gave it away, and then read it into a packet of its own. Alerts are captured
// wherever a test has to tell a silent refusal from a reported one.
std::unique_ptr<kelXMLElement> element(const kelString& xml)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(xml, false, false));
}

// Deletes what the factory handed over to the caller.
struct Made
{
    explicit Made(MadeDataSource made) : made(made) {}
    ~Made()
    {
        // The factory's flag decides here: a source built for the caller is deleted, while one
        // that a registry still holds, as with the DataHolder element, must survive this wrapper.
        if (made.owned)
            delete made.source;
    }
    MadeDataSource made;
};

class DataSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is kept beside the manager so that tests can change the model directly,
        // for instance its time step, and see whether a source follows.
        model = loadAppModel("lab_model.xml");
        manager.addModel("Lab", model, true);
    }
    // The parsed element is a temporary that dies when this statement ends, so a source has to
    // take what it needs from the XML while it is being created.
    MadeDataSource make(const kelString& xml) { return createDataSource(model, element(xml).get()); }

    nuvelo::ModelManager manager;
    Vantor::Model* model = nullptr;
};

TEST_F(DataSources, LabelsComeFromTheElementOrTheKindAndId)
{
    struct Case {
        const char* xml;
        const char* label;
        bool owned;
    };
    // A Label element wins. Without one, kinds with an id join kind and id, so density gives
    // "Parameter:density"; kinds without an id give the kind alone, and the trait kinds give the
    // trait's name.
    const Case cases[] = {
        {"<Parameter><Id>density</Id></Parameter>", "Parameter:density", true},
        {"<Parameter><Id>density</Id><Label>Density</Label></Parameter>", "Density", true},
        {"<Stat><StatisticID>POP_SIZE</StatisticID><SpeciesName>A</SpeciesName></Stat>",
         "Stat:POP_SIZE", true},
        {"<SimStat><StatisticID>POP_SIZE</StatisticID><SpeciesName>A</SpeciesName>"
         "<Label>Count</Label></SimStat>",
         "Count", true},
        {"<Timestep/>", "Timestep", true},
        {"<RunCount/>", "RunCount", true},
        {"<SiteTrait><Site>Pond</Site><Trait>Level</Trait></SiteTrait>", "Level", true},
        {"<IndividualTrait><Site>Pond</Site><Species>A</Species><Trait>Size</Trait></IndividualTrait>",
         "Size", true},
        // A data holder stays the registry's.
        {"<DataHolder><Id>sourceHolder</Id><Label>Held</Label></DataHolder>", "Held", false},
    };
    AlertCapture alerts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Made made(make(c.xml));
        // A null source ends the test here, because the next line dereferences it.
        ASSERT_TRUE(made.made.source);
        EXPECT_EQ(made.made.source->getLabel(), c.label);
        EXPECT_EQ(made.made.owned, c.owned);
    }
    EXPECT_TRUE(alerts.alerts.empty());
    // Compares addresses: the factory must return the registered holder itself, not a copy. The
    // result needs no Made because this kind is not owned.
    EXPECT_EQ(kelDataHolder::getDataHolder("sourceHolder"), make("<DataHolder><Id>sourceHolder</Id></DataHolder>").source);
}

TEST_F(DataSources, ValuesFollowTheModel)
{
    // All three sources are made before the model is changed below, so the later reads show that
    // values are fetched at read time rather than stored at creation.
    Made parameter(make("<Parameter><Id>density</Id></Parameter>"));
    Made timestep(make("<Timestep/>"));
    Made level(make("<SiteTrait><Site>Pond</Site><Trait>Level</Trait><SigFigs>2</SigFigs></SiteTrait>"));
    kelDataPacket packet;
    parameter.made.source->getCurrentDataValues(packet);
    // A parameter's value arrives as text, even for a number such as 5.
    EXPECT_EQ(packet.getStrings(), kelStringVector({"5"}));
    kelDataPacket names;
    parameter.made.source->getSuggestedDataLabels(names);
    EXPECT_EQ(names.getStrings(), kelStringVector({"Maximum grid square density"}));

    model->setTimestep(3);
    kelDataPacket step;
    timestep.made.source->getCurrentDataValues(step);
    EXPECT_EQ(step.getInts(), std::vector<int32_t>({3}));

    kelDataPacket site;
    // The value is set on the run-time site, not on the source. With SigFigs 2 the number 2.5 is
    // written with two decimals, "2.50".
    model->getModelSite("Pond")->getSimulationSite()->setQuantTraitValue("Level", 2.5f);
    level.made.source->getCurrentDataValues(site);
    // The site writes its value with the element's figures.
    EXPECT_EQ(site.getStrings(), kelStringVector({"2.50"}));

    // A model without run-time data has no time step.
    Vantor::Model empty;
    // Built directly because make() is tied to the lab model. It is declared after the empty
    // model, so it is destroyed before it.
    nuvelo::TimestepDataSource none(&empty);
    kelDataPacket nothing;
    none.getCurrentDataValues(nothing);
    EXPECT_EQ(nothing.getInts(), std::vector<int32_t>({-1}));
}

TEST_F(DataSources, TheRunCounterCountsResetsOfEveryModel)
{
    Made counter(make("<RunCount/>"));
    // Of these three events only the two resets count, giving 2. The start event adds nothing, and
    // "Other" counts although no such model is registered with the manager.
    Broadcaster::broadcastGlobal("SimulationReset", "Lab");
    Broadcaster::broadcastGlobal("SimulationStarted", "Lab");
    Broadcaster::broadcastGlobal("SimulationReset", "Other");
    kelDataPacket packet;
    counter.made.source->getCurrentDataValues(packet);
    EXPECT_EQ(packet.getInts(), std::vector<int32_t>({2}));
}

TEST_F(DataSources, AnIndividualTraitSourceGivesOneValuePerIndividual)
{
    Made sizes(make("<IndividualTrait><Site>Pond</Site><Species>A</Species><Trait>Size</Trait>"
                    "</IndividualTrait>"));
    kelDataPacket empty;
    sizes.made.source->getCurrentDataValues(empty);
    // With no individuals the read succeeds and leaves the packet without strings.
    EXPECT_TRUE(empty.getStrings().empty());

    Vantor::SimulationSite* pond = model->getModelSite("Pond")->getSimulationSite();
    Vantor::Species* a = model->getSpecies("A");
    // Creation has to succeed for both individuals, otherwise the count below would say nothing
    // about the source.
    ASSERT_TRUE(pond->createIndividual(a, kelPosition(1, 1), Vantor::GENDER_MALE, false));
    ASSERT_TRUE(pond->createIndividual(a, kelPosition(2, 2), Vantor::GENDER_FEMALE, false));
    kelDataPacket two;
    sizes.made.source->getCurrentDataValues(two);
    EXPECT_EQ(two.getStrings().size(), 2u);
}

TEST_F(DataSources, UnknownPartsAreAlertedAndUnknownKindsIgnored)
{
    // One capture spans the whole test, so the indexes checked at the end depend on the order of
    // the make() calls.
    AlertCapture alerts;
    EXPECT_FALSE(make("<Histogram><Id>x</Id></Histogram>").source);
    EXPECT_TRUE(alerts.alerts.empty());

    EXPECT_FALSE(make("<Parameter><Id>nothing</Id></Parameter>").source);
    // Site and species are both unknown, yet a source is still returned. It raises two alerts,
    // site first, and then yields no values.
    Made site(make("<IndividualTrait><Site>Nope</Site><Species>Z</Species><Trait>Size</Trait>"
                   "</IndividualTrait>"));
    ASSERT_TRUE(site.made.source);
    kelDataPacket packet;
    site.made.source->getCurrentDataValues(packet);
    EXPECT_TRUE(packet.getStrings().empty());
    Made siteTrait(make("<SiteTrait><Site>Nope</Site><Trait>Level</Trait></SiteTrait>"));
    EXPECT_FALSE(make("<Stat><StatisticID>NO_SUCH_STAT</StatisticID></Stat>").source);

    // The count is one for the parameter, two for the individual trait, one for the site trait and
    // one for the statistic. Checking it first keeps the indexing below in range.
    ASSERT_EQ(alerts.alerts.size(), 5u);
    EXPECT_EQ(alerts.alerts[0], std::make_pair(kelString("Error"),
                                               kelString("Error loading parameter: nothing")));
    EXPECT_EQ(alerts.alerts[1], std::make_pair(kelString("Undefined Site"),
                                               kelString("Nope is not defined.  [IndividualTraitDataSource]")));
    EXPECT_EQ(alerts.alerts[2], std::make_pair(kelString("Undefined Species"),
                                               kelString("Z is not defined.  [IndividualTraitDataSource]")));
    EXPECT_EQ(alerts.alerts[3], std::make_pair(kelString("Undefined Site"),
                                               kelString("Nope is not defined.  [SiteTraitDataSource]")));
    EXPECT_EQ(alerts.alerts[4].first, "Error");
    EXPECT_TRUE(alerts.alerts[4].second.startsWith("Error(s) loading stat :\n"));
}

} // namespace
