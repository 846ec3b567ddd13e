// The model performer's parameter and trait value actions on the lab model's
// parameters by id (int, float, bool, species number map, species list,
// number list) and its site trait.
#include "tests/app/actions/model_action_fixture.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "toolkit/data/keldataholder.h"

#include <map>
#include <vector>

namespace {

using ParameterActions = ModelActionTest;

int32_t intOf(kelValue* value)
{
    int32_t out = -1;
    EXPECT_TRUE(value && value->getValue(&out, "int", 4));
    return out;
}

bool boolOf(kelValue* value)
{
    bool out = false;
    EXPECT_TRUE(value && value->getValue(&out, "bool", 4));
    return out;
}

TEST_F(ParameterActions, NumbersFollowTheOperationAndDropTheFraction)
{
    struct Case {
        const char* start;
        const char* value;
        const char* operation;
        int32_t expected;
    };
    const Case cases[] = {
        {"5", "2.7", "add", 7},      // 7.7
        {"5", "1.5", "multiply", 7}, // 7.5
        {"5", "2.7", "x", 2},
        {"5", "2.7", "", 2},
        {"5", "abc", "Add", 5},      // a non-number reads 0
        {"4", "-3.9", "a", 0},       // 0.1
    };
    kelValue* density = parameter("density");
    ASSERT_TRUE(density);
    for (const Case& c : cases) {
        SCOPED_TRACE((kelString(c.value) + " " + c.operation).constData());
        ASSERT_EQ(perform(kelString("action=setparameter*model=Lab*parameterid=density*value=") +
                          c.start),
                  0);
        EXPECT_EQ(perform(kelString("action=setparameter*model=Lab*parameterid=density*value=") +
                          c.value + "*operation=" + c.operation),
                  0);
        EXPECT_EQ(intOf(density), c.expected);
    }
    kelValue* distance = parameter("distance");
    ASSERT_TRUE(distance);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=distance*value=3*operation=m"), 0);
    float out = 0;
    ASSERT_TRUE(distance->getValue(&out, "float", 4));
    EXPECT_FLOAT_EQ(out, 1.5f);
    EXPECT_EQ(perform("action=setparametertodefault*model=Lab*parameterid=distance"), 0);
    ASSERT_TRUE(distance->getValue(&out, "float", 4));
    EXPECT_FLOAT_EQ(out, 0.5f);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=nothing*value=1"), 1);
    EXPECT_EQ(perform("action=setparametertodefault*model=Lab*parameterid=nothing"), 1);
}

TEST_F(ParameterActions, YesNoParametersTakeTheFirstLetterT)
{
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {"no", false}, {"t", true}, {"yes", false}, {"TRUE", true}, {"", false},
        {"Y", false},   {"1", false}};
    kelValue* unique = parameter("unique");
    ASSERT_TRUE(unique);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(perform(kelString("action=setparameter*model=Lab*parameterid=unique*value=") +
                          c.first),
                  0);
        EXPECT_EQ(boolOf(unique), c.second);
    }
}

std::map<kelString, float> speciesMapOf(kelValue* value)
{
    std::map<Vantor::Species*, float> raw;
    EXPECT_TRUE(value && value->getValue(&raw, value->getTypeName(), 4));
    std::map<kelString, float> named;
    for (const auto& entry : raw)
        named[entry.first->getName()] = entry.second;
    return named;
}

TEST_F(ParameterActions, SpeciesMapsKeepOnlyTheKnownSpeciesTheTextNames)
{
    kelValue* settle = parameter("settle");
    ASSERT_TRUE(settle);
    EXPECT_EQ(speciesMapOf(settle).count("A"), 0u);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=settle*value=A:0.5,X:2,B:1"), 0);
    std::map<kelString, float> numbers = speciesMapOf(settle);
    ASSERT_EQ(numbers.size(), 2u);
    // The map is scaled to a sum of one; the ratio stays.
    EXPECT_FLOAT_EQ(numbers["B"] / numbers["A"], 2.0f);

    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=settle*value=B:1"), 0);
    EXPECT_EQ(speciesMapOf(settle).size(), 1u);
    EXPECT_EQ(speciesMapOf(settle).count("B"), 1u);
}

TEST_F(ParameterActions, AnEmptyMapTextReadsTheHoldersOfThePrefix)
{
    kelValue* settle = parameter("settle");
    ASSERT_TRUE(settle);
    ASSERT_EQ(perform("action=setparameter*model=Lab*parameterid=settle*value=A:1,B:1"), 0);
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("imm_A", "1"));
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("imm_B", "3"));
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=settle*dhprefix=imm_"), 0);
    std::map<kelString, float> numbers = speciesMapOf(settle);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_FLOAT_EQ(numbers["B"] / numbers["A"], 3.0f);
    kelDataHolder::setDataHolderValue("imm_A", "");
    kelDataHolder::setDataHolderValue("imm_B", "");
}

TEST_F(ParameterActions, ListsAreEditedByTheOperation)
{
    kelValue* splits = parameter("splits");
    ASSERT_TRUE(splits);
    // Without an operation the text is the list.
    ASSERT_EQ(perform("action=setparameter*model=Lab*parameterid=splits*value=1,2"), 0);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=splits*value=0.5*operation=r"), 0);
    std::vector<double> numbers;
    ASSERT_TRUE(splits->getValue(&numbers, splits->getTypeName(), 4));
    EXPECT_EQ(numbers, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=splits*value=2*operation=mult"), 0);
    ASSERT_TRUE(splits->getValue(&numbers, splits->getTypeName(), 4));
    EXPECT_EQ(numbers, (std::vector<double>{1.0, 3.0}));

    kelValue* transition = parameter("transition");
    ASSERT_TRUE(transition);
    auto names = [&] {
        std::vector<Vantor::Species*> list;
        EXPECT_TRUE(transition->getValue(&list, transition->getTypeName(), 4));
        kelStringVector out;
        for (Vantor::Species* species : list)
            out.push_back(species->getName());
        return out;
    };
    ASSERT_EQ(names(), kelStringVector({"A"}));
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=transition*value=X*operation=add"), 1);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=transition*value=A*operation=add"), 1);
    EXPECT_EQ(names(), kelStringVector({"A"}));
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=transition*value=B*operation=add"), 0);
    EXPECT_EQ(names(), kelStringVector({"A", "B"}));
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=transition*value=A*operation=r"), 0);
    EXPECT_EQ(names(), kelStringVector({"B"}));
}

TEST_F(ParameterActions, SuccessionProbabilitiesNeedKnownSpeciesAndMatchingLists)
{
    AlertCapture alerts;
    EXPECT_EQ(perform("action=setsuccessionprobabilities*model=Lab*fromspecies=A*tospecies=A,B"
                      "*toprobabilities=0.5"),
              1);
    EXPECT_EQ(perform("action=setsuccessionprobabilities*model=Lab*fromspecies=Z*tospecies=A"
                      "*toprobabilities=0.5"),
              1);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].first, "Misconfigured action");
    EXPECT_EQ(alerts.alerts[0].second, "The number of species does not match the number of "
                                       "probabilities in a setsuccessionprobabilties action");
    EXPECT_EQ(alerts.alerts[1].second,
              "The from species Zwas not found in the setsuccessionprobabilities action");
}

TEST_F(ParameterActions, SiteTraitsAreSetByKindAndOperation)
{
    Vantor::SimulationSite* pond = lab()->getModelSite("Pond")->getSimulationSite();
    ASSERT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 3.0f);
    EXPECT_EQ(perform("action=setsitetrait*model=Lab*site=Pond*trait=Level*traittype=Quantitative"
                      "*value=2*operation=m"),
              0);
    EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 6.0f);
    EXPECT_EQ(perform("action=setsitetrait*model=Lab*site=Pond*trait=Level*traittype=quan"
                      "*value=1.5*operation=add"),
              0);
    EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 7.5f);
    EXPECT_EQ(perform("action=setsitetrait*model=Lab*site=Pond*trait=Level*traittype=other*value=1"), 1);
    EXPECT_EQ(perform("action=setsitetrait*model=Lab*site=Nope*trait=Level*traittype=quan*value=1"), 1);
    EXPECT_EQ(perform("action=setsitetrait*model=Lab*site=Pond*trait=Nope*traittype=quan*value=1"), 1);
    EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 7.5f);
    // Without a trait text edit no individual can be edited.
    EXPECT_EQ(perform("action=setindividualtrait*model=Lab*traittextedit=Edit"), 1);
}

} // namespace
