/*
 * Checks a sampler that is built from an element, runs a search for individuals and gives either
 * copies of what it found or the result of a statistic over them. The text from samplerText passes
 * through load to ModelSampler::makeSampler, which collects its messages in a list. A call to
 * sample works at once, while doStep samples only when the timer says so; getCurrentDataValues
 * gives the outcome of the latest sample, or nothing before the first.
 */
#include "engine/parameters/modelsampler.h"

#include "engine/core/modeltimer.h"
#include "engine/parameters/modelstat.h"
#include "engine/population/individualgetter.h"
#include "tests/engine/parameters/stat_world.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace StatTests;

namespace {

// A sampler of every fish of a site: a random search asking for more fish
// than there are finds them all, in the site's order.
kelString samplerText(const kelString& extra, const kelString& getterName =
                                                  "Random Individual Search (Single Species)")
{
    // The extra text becomes further children of the sampler behind the getter; the tests use it
    // to add a site, a statistic or a timer.
    return "<ModelSampler><SamplerID>fossils</SamplerID>"
           "<SamplerIndividualGetter><InfoGetterName>" +
           getterName +
           "</InfoGetterName><InfoGetterID>all</InfoGetterID>" +
           parameterText("Species to search for", "Fish") +
           parameterText("Number of individuals", "1000") + "</SamplerIndividualGetter>" + extra +
           "</ModelSampler>";
}

std::unique_ptr<ModelSampler> load(StatWorld& w, const kelString& text, kelStringVector& errors)
{
    auto element = parseElement(text);
    // The caller owns the sampler. The result is null when none could be made.
    return std::unique_ptr<ModelSampler>(ModelSampler::makeSampler(element.get(), &w.model, errors));
}

size_t objectCount(const kelDataPacket& packet)
{
    return packet.getObjects().size();
}

} // namespace

// An element without an id gives neither a sampler nor a message. A missing or unsuitable getter
// gives no sampler either, but is reported.
TEST(ModelSampler, ElementsThatMakeNoSampler)
{
    StatWorld w;
    const struct {
        const char* what;
        kelString text;
        kelStringVector errors;
    } cases[] = {
        {"no SamplerID", "<ModelSampler><Nickname>n</Nickname></ModelSampler>", {}},
        {"no individual getter", "<ModelSampler><SamplerID>s</SamplerID></ModelSampler>",
         {"Sampler construction error: no individual getter specified."}},
        {"a getter of another kind", samplerText("", "Number Constant"),
         {"Sampler construction error: individual getter not recognized or properly loaded."}},
    };
    for (const auto& c : cases) {
        kelStringVector errors;
        EXPECT_EQ(load(w, c.text, errors), nullptr) << c.what;
        // The number getter also reports the search parameters it lacks.
        if (!c.errors.empty() && errors.size() > c.errors.size())
            errors.erase(errors.begin(), errors.end() - c.errors.size());
        // At this point only the last messages are left, as many as the case expects. A case that
        // expects none is compared with the full list, so any message makes it fail.
        EXPECT_EQ(errors, c.errors) << c.what;
    }
    // An unknown getter name raises one alert besides the message; the capture has to be in place
    // before the load to count it.
    AlertCapture capture;
    kelStringVector errors;
    EXPECT_EQ(load(w, samplerText("", "No Such Search"), errors), nullptr);
    EXPECT_EQ(errors, kelStringVector{"Sampler construction error: individual getter not recognized "
                                      "or properly loaded."});
    EXPECT_EQ(capture.alerts.size(), 1u);
}

TEST(ModelSampler, SamplesCopiesOfTheIndividualsTheGetterFinds)
{
    StatWorld w;
    kelStringVector errors;
    auto sampler = load(w, samplerText(parameterText("Site", "A")), errors);
    ASSERT_NE(sampler, nullptr);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].constData());
    EXPECT_EQ(sampler->getSamplerId(), kelString("fossils"));
    EXPECT_EQ(sampler->getName(), kelString("fossils")); // the nickname defaults to the id
    EXPECT_EQ(sampler->getSite(), w.a);
    // The two lookups must give the same object, not an equal one, so a change made through the
    // sampler reaches its getter.
    EXPECT_EQ(sampler->getParameter("Number of individuals"),
              sampler->getIndividualGetter()->getParameter("Number of individuals"));
    EXPECT_EQ(sampler->makeXMLRepresentation(), nullptr);

    kelDataPacket before;
    sampler->getCurrentDataValues(before);
    EXPECT_EQ(objectCount(before), 0u);

    w.addMany(w.a, w.fish, 3);
    // The frog shares the site with the fish and must stay out of the sample, as the search names
    // one species.
    w.add(w.a, w.frog, 2, 2);
    EXPECT_EQ(objectCount(sampler->sample()), 3u);
    const kelDataPacket first = sampler->sample();
    auto* copy = dynamic_cast<IndividualImp*>(first.getObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpecies(), w.fish);
    // The sampled object has an address of its own, different from every fish living at the site.
    for (Individual* fish : *StatWorld::running(w.a)->getIndividuals(w.fish))
        EXPECT_NE(copy, fish);

    // A second sample holds only what it found itself.
    w.addMany(w.a, w.fish, 2);
    sampler->sample();
    kelDataPacket after;
    sampler->getCurrentDataValues(after);
    // Three fish and then two more make 5. If earlier samples were kept, their copies would be
    // added to that number.
    EXPECT_EQ(objectCount(after), 5u);

    // A site without fish: an empty sample; no site: empty too.
    EXPECT_TRUE(sampler->setSite(w.b));
    EXPECT_EQ(objectCount(sampler->sample()), 0u);
    EXPECT_TRUE(sampler->setSite(nullptr));
    EXPECT_EQ(objectCount(sampler->sample()), 0u);
}

TEST(ModelSampler, AStatisticComputesOverTheSample)
{
    StatWorld w;
    // Different numbers of fish and frogs tell whose choice was used: 4 means the individuals of
    // the getter, 2 would mean the statistic's own species.
    w.addMany(w.a, w.fish, 4);
    w.addMany(w.a, w.frog, 2);
    kelStringVector errors;
    auto sampler = load(w,
                        samplerText("<Statistic><StatisticID>POP_SIZE</StatisticID>" +
                                    parameterText("Species", "Frog") + "</Statistic>" +
                                    parameterText("Site", "A")),
                        errors);
    ASSERT_NE(sampler, nullptr);
    ASSERT_NE(sampler->getStatistic(), nullptr);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].constData());
    // The statistic counts the four fish the getter found, not its own frogs.
    w.setTimestep(1);
    EXPECT_EQ(sampler->sample().getInt(), 4);

    // Setting the site it has changes nothing; another site reaches the
    // statistic.
    EXPECT_TRUE(sampler->setSite(w.a));
    // The return value alone would not show that the statistic follows, so its site is read as
    // well.
    EXPECT_TRUE(sampler->setSite(w.b));
    EXPECT_EQ(sampler->getStatistic()->getSite(), w.b);
}

TEST(ModelSampler, TimerDecidesWhenDoStepSamples)
{
    StatWorld w;
    w.addMany(w.a, w.fish, 2);
    kelStringVector errors;
    auto periodic = load(w,
                         samplerText("<ModelTimer><TimerName>Periodic</TimerName>" +
                                     parameterText("Timestep period", "5") + "</ModelTimer>" +
                                     parameterText("Site", "A")),
                         errors);
    ASSERT_NE(periodic, nullptr);
    ASSERT_NE(periodic->getTimer(), nullptr);
    EXPECT_EQ(periodic->getTimer()->getName(), kelString("Periodic")); // nickname = timer name
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].constData());
    kelDataPacket packet;
    // With a period of 5 the steps 1 to 4 take no sample, so the packet stays empty until step 5
    // finds the two fish.
    for (uint32_t t = 1; t <= 4; ++t)
        periodic->doStep(t);
    periodic->getCurrentDataValues(packet);
    EXPECT_EQ(objectCount(packet), 0u);
    periodic->doStep(5);
    periodic->getCurrentDataValues(packet);
    EXPECT_EQ(objectCount(packet), 2u);

    errors.clear();
    AlertCapture capture;
    // An unknown timer name is reported but does not prevent the sampler. It then has no timer, so
    // doStep never samples, while a direct call to sample still does.
    auto unknown = load(w, samplerText("<ModelTimer><TimerName>Hourly</TimerName></ModelTimer>" +
                                       parameterText("Site", "A")),
                        errors);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getTimer(), nullptr);
    EXPECT_EQ(errors, kelStringVector{"Sampler timer name not recognized: Hourly"});
    unknown->doStep(5);
    // The packet still holds two objects from the first sampler; a count of 0 shows that
    // getCurrentDataValues replaces the contents.
    unknown->getCurrentDataValues(packet);
    EXPECT_EQ(objectCount(packet), 0u);
    EXPECT_EQ(objectCount(unknown->sample()), 2u);
}
