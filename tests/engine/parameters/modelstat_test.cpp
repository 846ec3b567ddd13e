/*
 * Checks what statistics share: creation by id, the common parameters, one calculation per time
 * step, the moving average, the choice of individuals, reading as a value, and loading and
 * writing. FixedStat is used where a test must set the result, count calculations or make one
 * fail; POP_SIZE serves elsewhere. A request for values calls calculate or repeats the result
 * already found for the current time step, so tests move the time step, change a setting or change
 * the set of individuals to get a new one. Statistics are declared after the StatWorld and are
 * destroyed before it.
 */
#include "engine/parameters/modelstat.h"

#include "engine/core/modelsite.h"
#include "engine/parameters/popsizestat.h"
#include "engine/population/traitfilter.h"
#include "tests/engine/parameters/stat_world.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace StatTests;

namespace {

// A statistic whose result is a number set by the test; it counts its
// calculations.
class FixedStat : public ModelStat
{
public:
    FixedStat(VisibleModel* model, kelStatResultType type) : ModelStat("FIXED", model, ""), mType(type)
    {
    }
    kelStatResultType getStatResultType() override { return mType; }
    void calculate(kelDataPacket& packet) override
    {
        // Counting comes before the exception, so failed attempts are included in the number.
        ++calculations;
        // The text of the exception reappears in the error that the model records.
        if (raise)
            throw std::runtime_error("no layer");
        // The number is added as the type the statistic claims to give; as an int it loses its
        // fraction.
        if (mType == SRT_INT)
            packet.addInt(int32_t(value));
        else
            packet.addFloat(value);
    }
    // Returns the list that the base class fills, so a test can check who is chosen, and in which
    // order, without any calculation.
    std::list<Individual*> individuals()
    {
        std::list<Individual*> out;
        getIndividualsForCalculation(out);
        return out;
    }
    // Tests set value and raise between requests. The counter only grows, so expected counts are
    // totals since construction.
    float value = 0.0f;
    int calculations = 0;
    bool raise = false;

private:
    kelStatResultType mType;
};

std::unique_ptr<ModelStat> load(const kelString& text, VisibleModel* model, kelStringVector& errors)
{
    auto element = parseElement(text);
    std::vector<TempLinkedParamValue> links;
    LoadContext context(model, links, errors);
    // The caller owns the result. It is null when the element has no known id, and the reason is
    // then in the error list.
    return std::unique_ptr<ModelStat>(ModelStat::loadStatistic(element.get(), context));
}

} // namespace

TEST(ModelStatFactory, MakesByExactIdAndReportsUnknownIds)
{
    StatWorld w;
    auto stat = makeStat("POP_SIZE", &w.model);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->getStatIDString(), kelString("POP_SIZE"));
    EXPECT_EQ(stat->getStatResultType(), SRT_INT);
    EXPECT_TRUE(stat->acceptsLinkType("int"));
    // Upper and lower case count in an id, and an empty id makes nothing.
    EXPECT_FALSE(makeStat("pop_size", &w.model));
    EXPECT_FALSE(makeStat("", &w.model));

    const struct {
        const char* element;
        const char* message;
    } failures[] = {
        {"<Stat><StatisticID>pop_size</StatisticID></Stat>", "'pop_size' is not a known statistic."},
        {"<Stat><StatisticID>NO_SUCH</StatisticID></Stat>", "'NO_SUCH' is not a known statistic."},
        {"<Stat><SiteName>A</SiteName></Stat>", "A statistic element has no StatisticID."},
    };
    for (const auto& f : failures) {
        kelStringVector errors;
        EXPECT_FALSE(load(f.element, &w.model, errors)) << f.element;
        // The full list is compared, so a failure must add exactly one message.
        EXPECT_EQ(errors, kelStringVector{f.message}) << f.element;
    }
}

TEST(ModelStat, RegistersTheCommonParametersInOrderWithTheirDefaults)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    const kelStringVector expected{"Site", "Species", "Use subrect?", "X1", "X2", "Y1", "Y2",
                                   "Scaling factor", "Is moving average?", "Number of timesteps"};
    kelStringVector names;
    // The names are gathered in the order of registration and compared as a list, so a common
    // parameter added, removed or moved makes the test fail.
    for (kelValue* parameter : stat.getParameters())
        names.push_back(parameter->getName());
    EXPECT_EQ(names, expected);
    float factor = 0.0f;
    stat.getParameter("Scaling factor")->getValue(&factor, "float", 4);
    EXPECT_FLOAT_EQ(factor, 1.0f);
    // The window has an upper end of 32767, and a larger number is lowered to it rather than
    // refused.
    const int32_t tooMany = 40000;
    stat.getParameter("Number of timesteps")->setValue(&tooMany, "int");
    int32_t window = 0;
    stat.getParameter("Number of timesteps")->getValue(&window, "int", 4);
    EXPECT_EQ(window, 32767);
    // No values have been asked for yet, and a special value marks that no time step has been
    // answered.
    EXPECT_EQ(stat.getLastTimestep(), ModelStat::kNoTimestep);
    EXPECT_EQ(stat.getSite(), nullptr);
    EXPECT_EQ(stat.getSpecies(), nullptr);
}

TEST(ModelStat, MovingAverageOfAnIntStatisticIsAFloatOverTheWindow)
{
    StatWorld w;
    auto stat = makeStat("POP_SIZE", &w.model);
    stat->setSite(w.a);
    stat->setSpecies(w.fish);
    setParameter(*stat, "Is moving average?", true, "bool");
    setParameter(*stat, "Number of timesteps", int32_t(3), "int");
    // The counts are 10, 20, 30 and 40. Step 2 averages two of them, (10 + 20) / 2 = 15, and step
    // 3 all three, 60 / 3 = 20. In step 4 the oldest drops out: (20 + 30 + 40) / 3 = 30.
    const float expected[] = {10.0f, 15.0f, 20.0f, 30.0f};
    for (uint32_t t = 1; t <= 4; ++t) {
        w.addMany(w.a, w.fish, 10);
        w.setTimestep(t);
        const kelDataPacket packet = valuesOf(*stat);
        EXPECT_FLOAT_EQ(packet.getFloat(), expected[t - 1]) << "step " << t;
        // The statistic counts in ints, but its average is given as a float only, so a reader of
        // the packet must not look for an int.
        EXPECT_TRUE(packet.getInts().empty());
    }
    EXPECT_EQ(stat->getStoredData().size(), 3u);

    // A window below 2 computes plainly: the count as an int.
    for (int32_t window : {1, 0}) {
        // The time step is still 4, so it is the changed setting that brings the new result: all
        // 40 fish.
        setParameter(*stat, "Number of timesteps", window, "int");
        EXPECT_EQ(valuesOf(*stat).getInt(), 40) << "window " << window;
    }
}

TEST(ModelStat, TwoRequestsInOneStepGiveOneAdvance)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    setParameter(stat, "Is moving average?", true, "bool");
    setParameter(stat, "Number of timesteps", int32_t(2), "int");
    w.setTimestep(1);
    stat.value = 4.0f;
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 4.0f);
    // The value changes but the time step does not, so the next request must repeat 4 without
    // calling calculate.
    stat.value = 8.0f;
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 4.0f);
    EXPECT_EQ(stat.calculations, 1);
    EXPECT_EQ(stat.getStoredData().size(), 1u);

    // The next step advances once, however often it is asked.
    w.setTimestep(2);
    // Step 2 adds 8 to the stored 4, and (4 + 8) / 2 = 6. A second entry for the same step would
    // push out the 4 and give 8.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 6.0f);
    EXPECT_EQ(stat.calculations, 2);

    // A changed setting recomputes within the step; the moving average keeps
    // its one entry for the step.
    setParameter(stat, "Scaling factor", 2.0f, "float");
    // The result is still (4 + 8) / 2. Changing the scaling factor must not enter the 8 a second
    // time.
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 6.0f);
    EXPECT_EQ(stat.getStoredData().size(), 2u);
    setParameter(stat, "Is moving average?", false, "bool");
    // Without the average the plain value comes through. FixedStat does not use the scaling
    // factor, so it is 8 and not 16.
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 8.0f);
    // The two changes of settings after step 2 cost one calculation between them.
    EXPECT_EQ(stat.calculations, 3);
}

TEST(ModelStat, ATimeStepThatGoesBackEmptiesTheStoredData)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    // This statistic was not loaded from an element, so the test registers it itself for the
    // model's reset to reach it.
    w.model.registerParameterOwner(&stat);
    setParameter(stat, "Is moving average?", true, "bool");
    setParameter(stat, "Number of timesteps", int32_t(5), "int");
    // A large value makes leftovers visible: with both entries of 100 kept, the average at step 0
    // would be (100 + 100 + 1) / 3 = 67 instead of 1.
    stat.value = 100.0f;
    w.setTimestep(49);
    valuesOf(stat);
    w.setTimestep(50);
    valuesOf(stat);
    EXPECT_EQ(stat.getStoredData().size(), 2u);
    w.setTimestep(0);
    stat.value = 1.0f;
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 1.0f);
    EXPECT_EQ(stat.getStoredData().size(), 1u);

    // The model's reset empties them too, and the next request recomputes
    // even at the same time step.
    stat.value = 3.0f;
    w.model.reset();
    w.setTimestep(0);
    // Step 0 has been answered with 1 before, so without the reset that answer would be repeated.
    // With only the old entry left over, the average would be (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(valuesOf(stat).getFloat(), 3.0f);
    EXPECT_EQ(stat.getStoredData().size(), 1u);
}

TEST(ModelStat, ACalculationThatRaisesGivesAnEmptyResult)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    stat.raise = true;
    kelDataPacket packet;
    // A number is put in beforehand to show that a failed calculation leaves the packet empty and
    // not with its old contents.
    packet.addFloat(5.0f);
    EXPECT_NO_THROW(stat.getCurrentDataValues(packet));
    EXPECT_TRUE(packet.getFloats().empty());
}

TEST(ModelStat, ARaisingCalculationIsRecordedOnceByTheModel)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    stat.raise = true;
    kelDataPacket packet;
    // Three time steps with two requests each lead to three calculations, so a failure is
    // remembered within its step just as a result is.
    for (uint32_t t = 0; t < 3; ++t) {
        w.setTimestep(t);
        stat.getCurrentDataValues(packet);
        stat.getCurrentDataValues(packet);
    }
    EXPECT_EQ(stat.calculations, 3);
    // Three failures leave one entry, since the same message is not recorded again. It names the
    // statistic by its id.
    EXPECT_EQ(w.full.getRecordedErrors(),
              kelStringVector{"The statistic 'FIXED' could not be calculated: no layer"});
    stat.raise = false;
    w.setTimestep(3);
    stat.getCurrentDataValues(packet);
    // A step that succeeds adds no error, and the one recorded earlier stays.
    EXPECT_EQ(w.full.getRecordedErrors().size(), 1u);
}

TEST(ModelStat, IndividualsComeFromTheChosenSiteOrEveryLastSiteFirst)
{
    StatWorld w;
    IndividualImp* a1 = w.add(w.a, w.fish, 1.0f, 1.0f);
    IndividualImp* a2 = w.add(w.a, w.fish, 2.0f, 2.0f);
    IndividualImp* b1 = w.add(w.b, w.fish, 3.0f, 3.0f);
    w.add(w.b, w.frog, 3.0f, 3.0f);
    FixedStat stat(&w.model, SRT_INT);
    EXPECT_TRUE(stat.individuals().empty()); // no species: nobody
    stat.setSpecies(w.fish);
    // With no site set, all sites are searched from the last to the first, so b1 comes before a1
    // and a2. Within a site the individuals keep the order in which they were added, and the frog
    // is left out.
    EXPECT_EQ(stat.individuals(), (std::list<Individual*>{b1, a1, a2}));
    stat.setSite(w.a);
    EXPECT_EQ(stat.individuals(), (std::list<Individual*>{a1, a2}));
}

TEST(ModelStat, SubrectEndsAreOrderedAndItsEdgesCount)
{
    StatWorld w;
    IndividualImp* onEdge = w.add(w.a, w.fish, 2.0f, 5.0f);
    IndividualImp* inside = w.add(w.a, w.fish, 6.0f, 1.0f);
    // This fish lies within the y range but left of x = 2, so it is the one that must be missing
    // from the result.
    w.add(w.a, w.fish, 1.5f, 5.0f);
    IndividualImp* corner = w.add(w.a, w.fish, 10.0f, 8.0f);
    FixedStat stat(&w.model, SRT_INT);
    stat.setSite(w.a);
    stat.setSpecies(w.fish);
    setParameter(stat, "Use subrect?", true, "bool");
    // X1 is larger than X2 on purpose. The ends are put in order, which gives x from 2 to 10 and y
    // from 0 to 8. The fish at (2, 5) on the left edge and the one at (10, 8) in the corner both
    // belong to it.
    setParameter(stat, "X1", 10.0f, "float");
    setParameter(stat, "X2", 2.0f, "float");
    setParameter(stat, "Y1", 0.0f, "float");
    setParameter(stat, "Y2", 8.0f, "float");
    std::list<Individual*> found = stat.individuals();
    // Both lists are sorted by address, so this test compares who was found and leaves the order
    // open.
    found.sort();
    std::list<Individual*> expected{onEdge, inside, corner};
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST(ModelStat, AnExplicitSetIsUsedUnchangedAndAnEmptyOneCountsNobody)
{
    StatWorld w;
    w.addMany(w.a, w.fish, 5);
    IndividualImp* frog = w.add(w.a, w.frog, 1.0f, 1.0f);
    auto stat = makeStat("POP_SIZE", &w.model);
    stat->setSite(w.a);
    stat->setSpecies(w.fish);
    // The time step stays at 1 for the whole test, so every new count below comes from a change of
    // the set of individuals.
    w.setTimestep(1);
    EXPECT_EQ(valuesOf(*stat).getInt(), 5);

    // The set overrules the site and species settings: one frog is counted although the species is
    // Fish.
    stat->setIndividualsForCalculation(std::vector<Individual*>{frog});
    EXPECT_EQ(valuesOf(*stat).getInt(), 1);
    // An empty set is still a set and counts nobody. Only clearing it brings back the search and
    // with it the 5 fish.
    stat->setIndividualsForCalculation(std::vector<Individual*>{});
    EXPECT_TRUE(stat->hasIndividualsForCalculation());
    EXPECT_EQ(valuesOf(*stat).getInt(), 0);
    stat->clearIndividualsForCalculation();
    EXPECT_EQ(valuesOf(*stat).getInt(), 5);

    // An individual of the set that dies leaves it.
    stat->setIndividualsForCalculation(std::list<Individual*>{frog});
    frog->setAlive(false);
    // The death leaves an empty set rather than none, so the count is 0 and does not fall back to
    // the 5 fish.
    EXPECT_EQ(valuesOf(*stat).getInt(), 0);
}

TEST(ModelStat, ReadAsAValueByType)
{
    StatWorld w;
    FixedStat stat(&w.model, SRT_FLOAT);
    stat.value = -2.7f;
    int32_t i = 0;
    EXPECT_TRUE(stat.getValue(&i, "int", 4));
    // The fraction is cut off toward zero, so -2.7 gives -2; rounding down would give -3.
    EXPECT_EQ(i, -2);
    float f = 0.0f;
    EXPECT_TRUE(stat.getValue(&f, "float", 4));
    EXPECT_FLOAT_EQ(f, -2.7f);
    std::vector<float> floats;
    // A statistic with a single number does not offer itself as a vector, whichever number type is
    // asked for.
    EXPECT_FALSE(stat.getValue(&floats, "float vector", 4));
    std::vector<int32_t> ints;
    EXPECT_FALSE(stat.getValue(&ints, "int vector", 4));
    EXPECT_FALSE(stat.getValue(&f, "Float", 4)); // type names are exact
    stat.value = 12.3456f;
    // The time step has to move on, since within the old one the result of -2.7 would be given
    // again.
    w.setTimestep(3);
    EXPECT_EQ(stat.getData(), kelString("12.35"));
    // The value comes from a calculation, so setting it from outside is refused.
    EXPECT_FALSE(stat.setValue(&f, "float"));
    EXPECT_EQ(stat.compareTo(&stat), 0);

    FixedStat counted(&w.model, SRT_INT);
    counted.value = 7.0f;
    // An int result can also be read as a float, while its own type stays int.
    EXPECT_TRUE(counted.getValue(&f, "float", 4));
    EXPECT_FLOAT_EQ(f, 7.0f);
    kelDataPacket labels;
    counted.getSuggestedDataLabels(labels);
    EXPECT_EQ(labels.getBools(), std::vector<bool>{true});
}

TEST(ModelStatLoading, ReadsParametersOrLegacyNamesAndRegistersWithTheModel)
{
    StatWorld w;
    kelStringVector errors;
    auto stat = load("<Stat><StatisticID>POP_SIZE</StatisticID>" + parameterText("Site", "B") +
                         parameterText("Species", "Frog") + parameterText("Scaling factor", "3") +
                         "</Stat>",
                     &w.model, errors);
    ASSERT_TRUE(stat);
    EXPECT_TRUE(errors.empty()) << errors.size();
    EXPECT_EQ(stat->getSite(), w.b);
    EXPECT_EQ(stat->getSpecies(), w.frog);
    const auto owners = w.model.getParameterOwners();
    // Loading registers the statistic with the model as an owner of parameters; it is looked for
    // by address.
    EXPECT_NE(std::find(owners.begin(), owners.end(), stat.get()), owners.end());

    // Without "Parameter" children the legacy names are read; the
    // parameters' own names then are not.
    auto legacy = load("<Stat><StatisticID>POP_SIZE</StatisticID><SiteName>A</SiteName>"
                       "<SpeciesName>Fish</SpeciesName></Stat>",
                       &w.model, errors);
    EXPECT_EQ(legacy->getSite(), w.a);
    EXPECT_EQ(legacy->getSpecies(), w.fish);
    auto unknown = load("<Stat><StatisticID>POP_SIZE</StatisticID><SiteName>Z</SiteName></Stat>",
                        &w.model, errors);
    // An unknown site name leaves the site unset, but the statistic is made all the same.
    EXPECT_EQ(unknown->getSite(), nullptr);

    // Destroying a statistic takes it out of the model's owners.
    ParameterOwnerImp* gone = stat.get();
    // From here on the saved pointer may only be compared, as the object behind it is destroyed.
    stat.reset();
    const auto after = w.model.getParameterOwners();
    EXPECT_EQ(std::find(after.begin(), after.end(), gone), after.end());
}

TEST(ModelStatLoading, TraitFilterTypesIgnoreCaseButMustMatchWholly)
{
    StatWorld w;
    const struct {
        const char* type;
        size_t filters;
    } cases[] = {{"DiScReTe", 1}, {"QUANTITATIVE", 1}, {"discrete filter", 0}, {"quant", 0}};
    // A type that merely contains or begins a known name makes no filter: "discrete filter" and
    // "quant" both give 0. The statistic itself is still made.
    for (const auto& c : cases) {
        kelStringVector errors;
        auto stat = load(kelString("<Stat><StatisticID>POP_SIZE</StatisticID><TraitFilter>"
                                   "<TraitFilterType>") +
                             c.type + "</TraitFilterType></TraitFilter></Stat>",
                         &w.model, errors);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->getTraitFilters().size(), c.filters) << c.type;
    }
}

TEST(ModelStatLoading, AWrittenStatisticReadsBack)
{
    StatWorld w;
    kelStringVector errors;
    auto stat = load("<Stat><StatisticID>POP_SIZE</StatisticID>" + parameterText("Site", "A") +
                         parameterText("Species", "Fish") + parameterText("Y2", "4.5") +
                         "<TraitFilter><TraitFilterType>discrete</TraitFilterType></TraitFilter>"
                         "</Stat>",
                     &w.model, errors);
    ASSERT_TRUE(stat);
    stat->setLabels({"first", "second"});
    // The caller owns the written element. It goes straight back into loadStatistic below, with no
    // text form in between.
    std::unique_ptr<kelXMLElement> written(stat->makeXMLRepresentation());
    EXPECT_EQ(written->getName(), kelString("Stat"));
    EXPECT_EQ(written->getChildText("StatisticID"), kelString("POP_SIZE"));
    std::vector<TempLinkedParamValue> links;
    LoadContext context(&w.model, links, errors);
    std::unique_ptr<ModelStat> again(ModelStat::loadStatistic(written.get(), context));
    ASSERT_TRUE(again);
    // The message after the check is evaluated only if the check fails, so front is called only
    // when there is an error to show.
    EXPECT_TRUE(errors.empty()) << errors.front().constData();
    EXPECT_EQ(again->getSite(), w.a);
    EXPECT_EQ(again->getSpecies(), w.fish);
    float y2 = 0.0f;
    again->getParameter("Y2")->getValue(&y2, "float", 4);
    EXPECT_FLOAT_EQ(y2, 4.5f);
    EXPECT_EQ(again->getTraitFilters().size(), 1u);
}

TEST(ModelStatLoading, AStatisticNeverTakesTheConfigurationGroups)
{
    StatWorld w;
    // Properties are reached through static calls and not through the StatWorld, so this one stays
    // set after the test.
    kelProperty::setProperty("stats.test.setting", "kept");
    kelDataHolder* setting = kelDataHolder::getDataHolder("stats.test.setting", "properties");
    ASSERT_TRUE(setting);
    for (const char* group : {"appsettings", "properties"}) {
        kelStringVector errors;
        auto stat = load(kelString("<Stat><StatisticID>POP_SIZE</StatisticID><DataHolderId>"
                                   "stats.test.setting</DataHolderId><DataHolderGroup>") +
                             group + "</DataHolderGroup></Stat>",
                         &w.model, errors);
        // Only the place as data holder is refused. The statistic is still made, and one error
        // names the group.
        ASSERT_TRUE(stat) << group;
        ASSERT_EQ(errors.size(), 1u) << group;
        EXPECT_EQ(errors[0], "The 'POP_SIZE' statistic cannot be a data holder of the group '" +
                                 kelString(group) +
                                 "', which holds the application's configuration.");
        // The holder found now must be the very object found before the load; a statistic that
        // took the id would stand in its place.
        EXPECT_EQ(kelDataHolder::getDataHolder("stats.test.setting", "properties"), setting);
        EXPECT_NE(kelDataHolder::getDataHolder("stats.test.setting", group),
                  static_cast<kelDataHolder*>(stat.get()));
    }
    EXPECT_EQ(kelProperty::getProperty("stats.test.setting"), kelString("kept"));

    // A content group takes it.
    kelStringVector errors;
    auto shown = load("<Stat><StatisticID>POP_SIZE</StatisticID><DataHolderId>fishCount"
                      "</DataHolderId><DataHolderGroup>lab</DataHolderGroup></Stat>",
                      &w.model, errors);
    EXPECT_TRUE(errors.empty());
    // The id and group from the element now lead to the loaded statistic itself.
    EXPECT_EQ(kelDataHolder::getDataHolder("fishCount", "lab"), static_cast<kelDataHolder*>(shown.get()));
}

TEST(ModelStatLoading, TheModelLoadsStatisticsThroughItsLoader)
{
    StatWorld w;
    w.add(w.b, w.fish, 1.0f, 1.0f);
    // "Species" is given twice and the later entry counts. Its name is unknown, so the species
    // ends up unset although Fish was named first.
    auto element = parseElement("<Stat><StatisticID>POP_SIZE</StatisticID>" +
                                parameterText("Site", "B") + parameterText("Species", "Fish") +
                                parameterText("Species", "Whale") + "</Stat>");
    kelStringVector errors;
    // The model is used through its loader interface, which returns the general kelStat, so the
    // cast below is needed to reach the species.
    kelStatLoader& loader = w.model;
    std::unique_ptr<kelStat> stat(loader.loadStatistic(element.get(), &errors));
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->getStatIDString(), kelString("POP_SIZE"));
    auto* modelStat = dynamic_cast<ModelStat*>(stat.get());
    ASSERT_TRUE(modelStat);
    // The name the model does not know is reported once the element is read
    // (as value and as default).
    ASSERT_EQ(errors.size(), 2u);
    for (const kelString& error : errors)
        EXPECT_NE(error.indexOf(kelString("Whale")), -1);
    EXPECT_EQ(modelStat->getSpecies(), nullptr);
    kelStringVector none;
    // The temporary element lives until the whole expression is done, so the plain pointer stays
    // valid during the call.
    EXPECT_FALSE(loader.loadStatistic(parseElement("<Stat><StatisticID>X</StatisticID></Stat>").get(),
                                      &none));
    EXPECT_EQ(none, kelStringVector{"'X' is not a known statistic."});
}
