/*
 * Checks the discrete, custom, uniform and normal distributions: how tables are normalised and
 * drawn from, which parameters the constructors refuse, and what the XML forms contain. Table
 * lookups are tested without randomness by passing a chosen draw to valueForDraw. Tests that
 * compare or bound random samples first set kelTools::sRandomState, which the whole program
 * shares, so they do not depend on the tests run before them.
 */
#include "toolkit/base/kelexception.h"
#include "toolkit/maths/kelcustomprobdist.h"
#include "toolkit/maths/keldiscreteprobdist.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/maths/keluniformprobdist.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Builds a parent with one text child per pair, in the order given, as input for the constructors
// that read XML. The caller owns the parent and lends it out through get().
std::unique_ptr<kelXMLElement> element(const char* tag,
                                       std::vector<std::pair<const char*, const char*>> children)
{
    auto parent = std::make_unique<kelXMLElement>(tag);
    for (const auto& child : children)
        parent->addChild(new kelXMLElement(child.first, child.second));
    return parent;
}

// Passes only if make throws a kelException with the common creation message. Since that message
// is the same for every refusal, the label in what is the only thing that tells the cases apart in
// a failure report.
void expectCreationError(const std::function<void()>& make, const char* what)
{
    try {
        make();
        ADD_FAILURE() << what << ": no exception";
    } catch (const kelException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error creating probability distribution")) << what;
    }
}

// The index counts all children of the parent, not just table entries: entries start at 1 in the
// custom form and at 0 in the discrete form. An index out of range throws from at().
kelString childText(kelXMLElement* parent, int index, const char* tag)
{
    kelXMLElementVector children;
    parent->getAllChildren(children);
    return children.at(size_t(index))->getChildText(tag);
}

} // namespace

TEST(ProbDistTest, DiscreteProbabilitiesAreNormalisedAndDrawnInOrder)
{
    // The weights need not sum to 1: 2 and 6 of 8 become 0.25 and 0.75.
    kelDiscreteProbDist dist({{"a", 2.0f}, {"b", 6.0f}});
    ASSERT_EQ(dist.getEntries().size(), 2u);
    EXPECT_FLOAT_EQ(dist.getEntries()[0].second, 0.25f);
    EXPECT_FLOAT_EQ(dist.getEntries()[1].second, 0.75f);
    // Each entry includes its upper cumulative limit: 0.25 still draws a, and the next float above
    // it draws b.
    EXPECT_EQ(dist.valueForDraw(0.25f), kelString("a"));
    EXPECT_EQ(dist.valueForDraw(std::nextafter(0.25f, 1.0f)), kelString("b"));
    EXPECT_EQ(dist.normalize(), 2);
}

TEST(ProbDistTest, ADrawPastARoundedTotalTakesTheLastPositiveEntry)
{
    // The last entry has no probability; a draw beyond the total still finds
    // the last entry that can be drawn.
    kelDiscreteProbDist discrete({{"a", 1.0f}, {"b", 1.0f}, {"never", 0.0f}});
    EXPECT_EQ(discrete.valueForDraw(1.5f), kelString("b"));
    // 1 and 3 of 4 become 0.25 and 0.75, so a draw of 1.5 is past the total of 1 and has to step
    // back over the 9 to the 7.
    kelCustomProbDist custom({{1.0f, 1.0f}, {7.0f, 3.0f}, {9.0f, 0.0f}});
    EXPECT_FLOAT_EQ(custom.valueForDraw(1.5f), 7.0f);
}

TEST(ProbDistTest, DiscreteWithoutProbabilityDrawsTheEmptyText)
{
    // Unlike the custom distribution, the discrete one accepts an empty table and a table whose
    // probabilities sum to 0, so normalising has to cope with a zero sum.
    EXPECT_EQ(kelDiscreteProbDist({}).sample(), kelString());
    EXPECT_EQ(kelDiscreteProbDist({{"a", 0.0f}}).sample(), kelString());
}

TEST(ProbDistTest, RefusedConstructionsSayWhy)
{
    expectCreationError([] { kelUniformProbDist(2.0f, 2.0f); }, "uniform with equal bounds");
    // Only a negative value is refused; 0 is allowed and makes every sample the mean, as a later
    // test shows.
    expectCreationError([] { kelNormalProbDist(0.0f, -1.0f); }, "normal with negative variance");
    expectCreationError([] { kelCustomProbDist({}); }, "empty custom table");
    expectCreationError([] { kelCustomProbDist({{1.0f, 0.0f}}); },
                        "custom table without probability");
    // The XML constructors keep the same limits as the direct ones. Each lambda owns its element,
    // which therefore outlives the constructor that reads it.
    expectCreationError(
        [] {
            auto xml = element("ContinuousDistribution", {{"DistributionMinValue", "3"},
                                                          {"DistributionMaxValue", "3"}});
            kelUniformProbDist dist(xml.get());
        },
        "uniform from XML with equal bounds");
    expectCreationError(
        [] {
            auto xml = element("ContinuousDistribution", {{"Mean", "1"}, {"Variance", "-0.5"}});
            kelNormalProbDist dist(xml.get());
        },
        "normal from XML with negative variance");
    // A value left out is refused, not replaced by a default.
    expectCreationError(
        [] {
            auto xml = element("ContinuousDistribution", {{"DistributionMinValue", "1"}});
            kelUniformProbDist dist(xml.get());
        },
        "uniform from XML without a maximum");
    expectCreationError(
        [] {
            auto xml = element("ContinuousDistribution", {{"Variance", "2"}});
            kelNormalProbDist dist(xml.get());
        },
        "normal from XML without a mean");
}

TEST(ProbDistTest, UniformBoundsAreOrderedAndDrawsStayInside)
{
    // Bounds in the wrong order are swapped, whereas equal bounds are refused.
    kelUniformProbDist dist(5.0f, 1.0f);
    EXPECT_FLOAT_EQ(dist.getMin(), 1.0f);
    EXPECT_FLOAT_EQ(dist.getMax(), 5.0f);
    // A fixed state makes the 200 draws repeatable. The lower bound may be drawn, the upper one
    // may not.
    kelTools::sRandomState = -5;
    for (int i = 0; i < 200; ++i) {
        const float v = dist.sample();
        EXPECT_GE(v, 1.0f);
        EXPECT_LT(v, 5.0f);
    }
    auto xml = element("ContinuousDistribution",
                       {{"DistributionMinValue", "4"}, {"DistributionMaxValue", "-2"}});
    kelUniformProbDist fromXml(xml.get());
    EXPECT_FLOAT_EQ(fromXml.getMin(), -2.0f);
    EXPECT_FLOAT_EQ(fromXml.getMax(), 4.0f);
}

TEST(ProbDistTest, NormalUsesTheStoredVarianceAsItsDeviation)
{
    // With a deviation of 0 each draw is the mean itself.
    kelNormalProbDist flat(3.5f, 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(flat.sample(), 3.5f);

    // The same uniform stream through the generator's own normal draw.
    kelTools::sRandomState = -9;
    // The generator makes normals in pairs and keeps the second as a spare, which survives a
    // change of sRandomState. It has to be used up, or the expected value would come from an
    // earlier stream. That may draw uniforms, hence the second seeding.
    while (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.0f, 1.0f);
    kelTools::sRandomState = -9;
    const float expected = kelTools::randomGaussian(10.0f, 4.0f);
    kelTools::randomGaussian(0.0f, 1.0f); // use up the spare
    kelTools::sRandomState = -9;
    // The stored 4 is passed on as the standard deviation, so the sample equals randomGaussian(10,
    // 4) from the same state, not a draw with deviation 2.
    kelNormalProbDist wide(10.0f, 4.0f);
    EXPECT_FLOAT_EQ(wide.sample(), expected);
}

TEST(ProbDistTest, XmlFormsListEntriesInInsertionOrder)
{
    // The larger value comes first, so sorting by value would show up below. The weights 1 and 3
    // become 0.25 and 0.75.
    kelCustomProbDist custom({{3.0f, 1.0f}, {1.0f, 3.0f}});
    // makeXMLRepresentation returns a raw pointer that the caller has to delete, hence the
    // unique_ptr around each result.
    std::unique_ptr<kelXMLElement> xml(custom.makeXMLRepresentation());
    EXPECT_EQ(xml->getName(), kelString("ContinuousDistribution"));
    EXPECT_EQ(xml->getChildText("DistributionType"), kelString("custom"));
    EXPECT_EQ(childText(xml.get(), 1, "QuantValue"), kelString("3"));
    EXPECT_EQ(childText(xml.get(), 1, "Probability"), kelString("0.25"));
    EXPECT_EQ(childText(xml.get(), 2, "QuantValue"), kelString("1"));

    // zebra before ant rules out alphabetical order, and equal weights give 0.5 each.
    kelDiscreteProbDist discrete({{"zebra", 1.0f}, {"ant", 1.0f}});
    std::unique_ptr<kelXMLElement> dxml(discrete.makeXMLRepresentation());
    EXPECT_EQ(dxml->getName(), kelString("DiscreteDistribution"));
    EXPECT_EQ(childText(dxml.get(), 0, "DiscreteValue"), kelString("zebra"));
    EXPECT_EQ(childText(dxml.get(), 1, "Probability"), kelString("0.5"));

    std::unique_ptr<kelXMLElement> uxml(kelUniformProbDist(1.0f, 2.5f).makeXMLRepresentation());
    EXPECT_EQ(uxml->getChildText("DistributionType"), kelString("uniform"));
    EXPECT_EQ(uxml->getChildText("DistributionMaxValue"), kelString("2.5"));
    std::unique_ptr<kelXMLElement> nxml(kelNormalProbDist(1.0f, 4.0f).makeXMLRepresentation());
    EXPECT_EQ(nxml->getChildText("DistributionType"), kelString("normal"));
    EXPECT_EQ(nxml->getChildText("Variance"), kelString("4"));
}

TEST(ProbDistTest, WrittenUniformAndNormalReadBack)
{
    // The distribution is a temporary that is gone after this statement, so the element has to
    // hold the values itself.
    std::unique_ptr<kelXMLElement> uxml(kelUniformProbDist(-1.5f, 8.0f).makeXMLRepresentation());
    kelUniformProbDist uniform(uxml.get());
    EXPECT_FLOAT_EQ(uniform.getMin(), -1.5f);
    EXPECT_FLOAT_EQ(uniform.getMax(), 8.0f);
    std::unique_ptr<kelXMLElement> nxml(kelNormalProbDist(2.0f, 0.5f).makeXMLRepresentation());
    kelNormalProbDist normal(nxml.get());
    EXPECT_FLOAT_EQ(normal.getMean(), 2.0f);
    EXPECT_FLOAT_EQ(normal.getVariance(), 0.5f);
}
