/*
 * Exercises a parameter owner through TestOwner: lookup, loading from XML, linking across owners,
 * writing back, ids shown as data holders, site removal and announcements. For loading, Elements
 * keeps the XML alive while a LoadContext carries the owner's model, the link groups and the error
 * list; loadParameters returns false once something was reported, though it goes on with the
 * remaining elements. Linking takes two steps: the owners load against the same groups, and then
 * linkMembers joins the members, after which a set on one reaches the others.
 */
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelvaluedataholder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;
using EngineDoubles::TestModel;
using EngineDoubles::TestModelSite;

namespace {
// Owns the elements handed to loadParameters.
struct Elements {
    // Both vectors hold the same elements in the same order: this one frees them, while list has
    // the bare pointers that loadParameters takes. The struct therefore has to outlive the load.
    std::vector<std::unique_ptr<kelXMLElement>> owned;
    std::vector<kelXMLElement*> list;
    void add(kelXMLElement* element)
    {
        // Ownership passes to the struct here, so callers must not delete the element or add it
        // twice.
        owned.emplace_back(element);
        list.push_back(element);
    }
};
} // namespace

TEST(ParameterOwner, LookupIgnoresCaseButNotLengthAndSearchesChildren)
{
    TestOwner owner;
    TestOwner child;
    owner.addChild(&child);
    IntParameter* own = owner.addIntParameter("Placement attempts", false, 0, 0, 3);
    IntParameter* inChild = child.addIntParameter("Radius", false, 0, 0, 1);
    EXPECT_EQ(owner.getParameter("PLACEMENT ATTEMPTS"), own);
    // One letter short of the declared name, which must not match as a prefix.
    EXPECT_EQ(owner.getParameter("Placement attempt"), nullptr);
    EXPECT_EQ(owner.getParameter("radius"), inChild);

    // A name already taken is refused with null, whatever its case and whatever type is asked for.
    // Code that declares a parameter twice gets no second object to work with.
    EXPECT_EQ(owner.addFloatParameter("placement Attempts", false, 0, 0, 1), nullptr);
    // Names in child owners are taken as well, since a lookup from the parent could not tell the
    // two apart.
    EXPECT_EQ(owner.addIntParameter("RADIUS", false, 0, 0, 1), nullptr);
    // Counts the owner's own parameters: neither the refused ones nor the child's Radius is in the
    // list.
    EXPECT_EQ(owner.getParameters().size(), 1u);
}

TEST(ParameterOwner, LoadingReportsEachProblemAndGoesOn)
{
    TestOwner owner;
    IntParameter* count = owner.addIntParameter("Count", false, 0, 0, 1);
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    Elements elements;
    elements.add(parameterElement({{"ParameterName", "Unknown"}, {"ParameterValue", "4"}}));
    elements.add(parameterElement({{"ParameterName", "count"}, {"ParameterValue", "4"}}));
    elements.add(parameterElement({{"ParameterName", "Count"}, {"ParameterValue", "6"}}));
    // An element with a default but no value does set the default, and is still reported for the
    // missing value.
    elements.add(parameterElement({{"ParameterName", "Count"}, {"DefaultValue", "2"}}));
    // The link group does not exist. That is reported, the 9 is skipped, and the earlier 6 and 2
    // stay in place.
    elements.add(parameterElement({{"ParameterName", "Count"}, {"LinkParameterName", "Missing"},
                                   {"ParameterValue", "9"}}));
    LoadContext context(owner.getModel(), links, errors);
    EXPECT_FALSE(owner.loadParameters(elements.list, context));
    EXPECT_EQ(errors, kelStringVector({"Parameter name not recognized: Unknown",
                                       "No value found for parameter 'Count'",
                                       "Link Parameter Error: Missing not defined."}));
    EXPECT_EQ(count->getInt(), 6) << "the last value wins; a linked element's value is not read";
    EXPECT_EQ(count->getDefault(), 2);
    // The link name becomes the parameter's id even though no such group was defined.
    EXPECT_EQ(count->getID(), kelString("Missing"));
}

namespace {
// A parameter whose reader fails the way the engine's code does.
class FailingParameter : public IntParameter
{
public:
    FailingParameter() : IntParameter("Broken", 0) {}
    void setValueFromXMLText(kelXMLElement*, kelValueManager*) override
    {
        // This text does not reach the user; the owner reports its own message with the name of
        // the parameter.
        throw VantorException("Simulation error");
    }
};
} // namespace

TEST(ParameterOwner, AnExceptionWhileReadingIsReportedForThatElementOnly)
{
    TestOwner owner;
    owner.adopt(new FailingParameter);
    IntParameter* count = owner.addIntParameter("Count", false, 0, 0, 0);
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    Elements elements;
    // The failing element comes first, so a loop that gave up on it would leave Count at 0 instead
    // of 5.
    elements.add(parameterElement({{"ParameterName", "Broken"}, {"ParameterValue", "1"}}));
    elements.add(parameterElement({{"ParameterName", "Count"}, {"ParameterValue", "5"}}));
    LoadContext context(owner.getModel(), links, errors);
    EXPECT_FALSE(owner.loadParameters(elements.list, context));
    EXPECT_EQ(errors, kelStringVector({"Error loading parameter Broken"}));
    EXPECT_EQ(count->getInt(), 5);
}

TEST(ParameterOwner, LinkGroupRefusesAnotherTypeName)
{
    TestOwner owner;
    owner.addIntParameter("Whole", false, 0, 0, 1);
    owner.addFloatParameter("Part", false, 0, 0, 1);
    // A group with a name but no value element of its own.
    std::vector<TempLinkedParamValue> links{TempLinkedParamValue("Shared", nullptr)};
    kelStringVector errors;
    Elements elements;
    elements.add(parameterElement({{"ParameterName", "Whole"}, {"LinkParameterName", "Shared"}}));
    // Whole joined first and made this a group of int parameters. Part is a float, so it is
    // refused and the group keeps one member.
    elements.add(parameterElement({{"ParameterName", "Part"}, {"LinkParameterName", "Shared"}}));
    LoadContext context(owner.getModel(), links, errors);
    EXPECT_FALSE(owner.loadParameters(elements.list, context));
    EXPECT_EQ(errors, kelStringVector({"Model load error: Link parameter type mismatch"}));
    EXPECT_EQ(links.front().getParameters().size(), 1u);
}

TEST(ParameterOwner, SettingOneLinkedMemberSetsAllAndEachAnnouncesOnce)
{
    TestOwner first(nullptr, "First");
    TestOwner second(nullptr, "Second");
    TestOwner third(nullptr, "Third");
    FloatParameter* a = first.addFloatParameter("Rate", false, 0, 0, 0.1f);
    FloatParameter* b = second.addFloatParameter("Rate", false, 0, 0, 0.2f);
    // This member alone has a range, 0 to 0.5. The values used below, 0.4, 0.25 and 0.125, all fit
    // into it.
    FloatParameter* c = third.addFloatParameter("Rate", true, 0, 0.5f, 0.3f);

    // The group is lent a bare pointer to this element, so the element is kept here for the whole
    // test.
    std::unique_ptr<kelXMLElement> groupValue(parameterElement({{"ParameterValue", "0.4"}}));
    std::vector<TempLinkedParamValue> links{TempLinkedParamValue("Rates", groupValue.get())};
    kelStringVector errors;
    // Each owner loads in its own context, but all contexts share the same links. That is how
    // three separate parameters end up in one group.
    for (TestOwner* owner : {&first, &second, &third}) {
        Elements elements;
        elements.add(parameterElement({{"ParameterName", "Rate"}, {"LinkParameterName", "Rates"}}));
        LoadContext context(owner->getModel(), links, errors);
        EXPECT_TRUE(owner->loadParameters(elements.list, context));
    }
    // Loading merely collected the members. This call joins them and gives them the group's 0.4 in
    // place of their declared 0.1, 0.2 and 0.3.
    links.front().linkMembers(nullptr, errors);
    EXPECT_TRUE(errors.empty());
    for (FloatParameter* p : {a, b, c})
        EXPECT_FLOAT_EQ(p->getFloat(), 0.4f);

    // The listeners are attached after the linking, so the changes it made are not in the counts.
    ChangeCounter ca, cb, cc;
    a->addListener(&ca);
    b->addListener(&cb);
    c->addListener(&cc);
    const float value = 0.25f;
    // Set on the middle member, so the change has to travel both ways; the counts of 1 show that
    // it does not come back round to the sender.
    EXPECT_TRUE(b->setValue(&value, "float"));
    for (FloatParameter* p : {a, b, c})
        EXPECT_FLOAT_EQ(p->getFloat(), 0.25f);
    EXPECT_EQ(ca.count(), 1);
    EXPECT_EQ(cb.count(), 1);
    EXPECT_EQ(cc.count(), 1);

    const float alone = 0.125f;
    // This type name bypasses the link: c alone moves to 0.125 and the others stay at 0.25.
    c->setValue(&alone, "native-no-link");
    EXPECT_FLOAT_EQ(a->getFloat(), 0.25f);
    EXPECT_FLOAT_EQ(c->getFloat(), 0.125f);

    kelXMLElement written("Rule");
    first.addParameterXMLElements(&written);
    kelXMLElement* element = written.getChild("Parameter");
    ASSERT_NE(element, nullptr);
    // A linked parameter is written with its current value, 0.25, next to the name of its group,
    // not with the group's original 0.4.
    EXPECT_EQ(element->getChildText("ParameterValue"), kelString("0.25"));
    EXPECT_EQ(element->getChildText("LinkParameterName"), kelString("Rates"));
}

TEST(ParameterOwner, WriterLeavesOutParametersWithoutValueOrLink)
{
    TestModel model;
    TestOwner owner(&model);
    // Neither parameter has a value: the list is empty and no site is chosen. Both are left out
    // entirely instead of being written as empty elements.
    owner.addStringVectorParameter("Names");
    owner.addSiteParameter("Site");
    kelXMLElement written("Rule");
    owner.addParameterXMLElements(&written);
    EXPECT_EQ(written.childCount(), 0);
}

TEST(ParameterOwner, LinkedSiteWithoutSiteKeepsItsLinkWhenWritten)
{
    TestModel model;
    TestOwner first(&model, "First");
    TestOwner second(&model, "Second");
    first.addSiteParameter("Site");
    second.addSiteParameter("Site");
    // The group has no value element, so linking leaves both sites unset.
    std::vector<TempLinkedParamValue> links{TempLinkedParamValue("Where", nullptr)};
    kelStringVector errors;
    for (TestOwner* owner : {&first, &second}) {
        Elements elements;
        elements.add(parameterElement({{"ParameterName", "Site"}, {"LinkParameterName", "Where"}}));
        LoadContext context(owner->getModel(), links, errors);
        owner->loadParameters(elements.list, context);
    }
    links.front().linkMembers(&model, errors);
    kelXMLElement written("Rule");
    first.addParameterXMLElements(&written);
    kelXMLElement* element = written.getChild("Parameter");
    // The same empty site that is left out when unlinked must be written here, or the link would
    // be lost on saving.
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getChildText("LinkParameterName"), kelString("Where"));
}

TEST(ParameterOwner, OwnerRoundTripKeepsValuesDefaultsRangesAndIds)
{
    TestOwner written;
    // The arguments after the name are whether there is a range, its minimum and maximum, and the
    // default.
    IntParameter* count = written.addIntParameter("Count", true, 0, 50, 10);
    // Different from the default of 10, so that swapping value and default on the way would show.
    const int twenty = 20;
    count->setValue(&twenty, "int");
    count->initId("countId");
    kelXMLElement rule("Rule");
    written.addParameterXMLElements(&rule);

    TestOwner read;
    // Declared without a range and with 0 as default, so the range, the default and the id checked
    // below can have come from the XML alone.
    IntParameter* again = read.addIntParameter("Count", false, 0, 0, 0);
    kelXMLElementVector elements;
    rule.getChildrenWithTags(elements, "Parameter");
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(read.getModel(), links, errors);
    EXPECT_TRUE(read.loadParameters(elements, context)) << errors.size();
    EXPECT_EQ(again->getInt(), 20);
    EXPECT_EQ(again->getDefault(), 10);
    EXPECT_TRUE(again->hasRange());
    EXPECT_EQ(again->getMax(), 50);
    EXPECT_EQ(again->getID(), kelString("countId"));
}

TEST(ParameterOwner, IdHolderShowsTheParameterAndLeavesWithIt)
{
    TestModel model;
    kelStringVector errors;
    std::vector<TempLinkedParamValue> links;
    {
        // The inner scope ends the owner's life before the last check, while the model and the
        // lists live on.
        TestOwner owner(&model);
        IntParameter* count = owner.addIntParameter("Count", false, 0, 0, 0);
        Elements elements;
        elements.add(parameterElement(
            {{"ParameterName", "Count"}, {"ParameterID", "paramTestCount"}, {"ParameterValue", "7"}}));
        LoadContext context(owner.getModel(), links, errors);
        EXPECT_TRUE(owner.loadParameters(elements.list, context));
        // Holders are found by name in one common register, here under the ParameterID of the
        // element.
        kelDataHolder* holder = kelDataHolder::getDataHolder("paramTestCount");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getData(), kelString("7"));
        // The holder works in both directions: it shows the loaded 7, and text written to it
        // becomes the parameter's value.
        holder->setData("9");
        EXPECT_EQ(count->getInt(), 9);
    }
    // The parameter is gone, so its holder must be too; otherwise the register would refer to a
    // deleted object.
    EXPECT_EQ(kelDataHolder::getDataHolder("paramTestCount"), nullptr);
}

TEST(ParameterOwner, IdDoesNotTakeTheNameOfAnApplicationHolder)
{
    // The name is taken by a plain holder before the parameter asks for it.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("paramTestGuard", "keep"));
    kelDataHolder* guard = kelDataHolder::getDataHolder("paramTestGuard");
    TestModel model;
    TestOwner owner(&model);
    owner.addIntParameter("Count", false, 0, 0, 0);
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    Elements elements;
    elements.add(parameterElement(
        {{"ParameterName", "Count"}, {"ParameterID", "paramTestGuard"}, {"ParameterValue", "3"}}));
    LoadContext context(owner.getModel(), links, errors);
    EXPECT_FALSE(owner.loadParameters(elements.list, context));
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is compared, so its remaining wording may change without
    // breaking the test.
    EXPECT_TRUE(errors.front().startsWith("Parameter ID paramTestGuard"));
    // The same object as before, not a replacement under the same name, and its text has not been
    // overwritten by the parameter's 3.
    EXPECT_EQ(kelDataHolder::getDataHolder("paramTestGuard"), guard);
    EXPECT_EQ(guard->getData(), kelString("keep"));
    kelDataHolder::deleteGroup("");
}

TEST(ParameterOwner, RemovingASiteClearsOwnAndChildParameters)
{
    TestModel model;
    TestModelSite north("North", kelRect(0, 1, 0, 1, true));
    TestModelSite south("South", kelRect(0, 1, 0, 1, true));
    model.sites = {&north, &south};
    TestOwner owner(&model);
    TestOwner child(&model);
    owner.addChild(&child);
    SiteParameter* own = owner.addSiteParameter("Site");
    SiteParameter* other = owner.addSiteParameter("Other");
    SiteParameter* inChild = child.addSiteParameter("Child site");
    // The value is passed by address with a type name, so the variable has to be a ModelSite
    // pointer and not one to the derived double.
    ModelSite* northSite = &north;
    for (SiteParameter* p : {own, inChild})
        p->setValue(&northSite, "site");
    ModelSite* southSite = &south;
    other->setValue(&southSite, "site");
    ChangeCounter counter;
    own->addListener(&counter);

    // Called on the parent alone; the child's parameter must be cleared through it, while Other
    // keeps South.
    owner.cleanUpAfterRemovingSite(&north);
    EXPECT_EQ(own->getSite(), nullptr);
    EXPECT_EQ(inChild->getSite(), nullptr);
    EXPECT_EQ(other->getSite(), &south);
    EXPECT_EQ(counter.count(), 1);
}

TEST(ParameterOwner, AnnouncementsDuringAStepWaitForTheReplay)
{
    TestModel model;
    TestOwner owner(&model);
    IntParameter* count = owner.addIntParameter("Count", false, 0, 0, 0);
    ChangeCounter counter;
    count->addListener(&counter);

    // One no one listens to, written as a rule writes for each individual.
    IntParameter* unheard = owner.addIntParameter("Unheard", false, 0, 0, 0);

    // While the model is processing, a write takes effect at once but its announcement is held
    // back until sendCollectedBroadcasts.
    model.processing = true;
    const int five = 5;
    count->setValue(&five, "int");
    // A hundred writes to a parameter without listeners must not be collected: the replay below
    // counts 1, for Count, and not 101.
    for (int i = 0; i < 100; ++i)
        unheard->setValue(&i, "int");
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(count->getInt(), 5);
    EXPECT_EQ(unheard->getInt(), 99);
    model.processing = false;
    EXPECT_EQ(model.sendCollectedBroadcasts(), 1);
    ASSERT_EQ(counter.count(), 1);
    EXPECT_EQ(counter.senders.front(), count);

    // Each write of a listened parameter is still heard, typed or not.
    model.processing = true;
    // Count already holds 5, and writing the same value again is still announced.
    count->setValue(&five, "int");
    count->set<int32_t>(6);
    model.processing = false;
    // Two writes give two announcements; they are not merged into one for the same sender. With
    // the one heard earlier the counter reaches 3.
    EXPECT_EQ(model.sendCollectedBroadcasts(), 2);
    EXPECT_EQ(counter.count(), 3);
    EXPECT_EQ(count->getInt(), 6);
}

namespace {
// What loading the one parameter element told.
kelStringVector toldLoading(TestOwner& owner, kelXMLElement* element)
{
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    Elements elements;
    // The element is handed over and freed when this function returns, so a caller must not use it
    // afterwards.
    elements.add(element);
    LoadContext context(owner.getModel(), links, errors);
    owner.loadParameters(elements.list, context);
    // The result of loadParameters is not needed here, because the returned messages say more.
    return errors;
}
} // namespace

TEST(ParameterOwner, AFigureThatIsNoNumberIsNamedOnceAndItsDefaultUsed)
{
    struct Case {
        // The tag that receives the text: the value itself or the default.
        const char* field;
        const char* text;
        const char* word; // empty: a good figure, no word
        int value;
        int defaultValue;
    };
    // Blanks around a number are accepted, but the whole text must be a number: "1x20" is not read
    // as 1, a comma is no decimal point, and an empty text is reported too. A good value also
    // becomes the default, as 100 does. A bad value leaves the declared 5 for both, and a bad
    // default falls back to the 3 that was just read as the value.
    const Case cases[] = {
        {"ParameterValue", "100", "", 100, 100},
        {"ParameterValue", " 12 ", "", 12, 12},
        {"ParameterValue", "1OO",
         "The parameter 'Immigrants' holds the text '1OO' in its ParameterValue, which is not a number: 5 is used.", 5,
         5},
        {"ParameterValue", "1x20",
         "The parameter 'Immigrants' holds the text '1x20' in its ParameterValue, which is not a number: 5 is used.", 5,
         5},
        {"ParameterValue", "0,12",
         "The parameter 'Immigrants' holds the text '0,12' in its ParameterValue, which is not a number: 5 is used.", 5,
         5},
        {"ParameterValue", "",
         "The parameter 'Immigrants' holds the text '' in its ParameterValue, which is not a number: 5 is used.", 5, 5},
        {"DefaultValue", "7", "", 3, 7},
        {"DefaultValue", "1OO",
         "The parameter 'Immigrants' holds the text '1OO' in its DefaultValue, which is not a number: 3 is used.", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
        TestOwner owner;
        IntParameter* count = owner.addIntParameter("Immigrants", false, 0, 0, 5);
        // A default is read after a value of its own; the value's figure
        // becomes the default until then.
        const bool isDefault = kelString(c.field) == "DefaultValue";
        kelXMLElement* element =
            isDefault ? parameterElement({{"ParameterName", "Immigrants"}, {"ParameterValue", "3"}, {c.field, c.text}})
                      : parameterElement({{"ParameterName", "Immigrants"}, {c.field, c.text}});
        // One message at most, even though a bad value decides both the value and the default.
        EXPECT_EQ(toldLoading(owner, element), *c.word ? kelStringVector({c.word}) : kelStringVector());
        EXPECT_EQ(count->getInt(), c.value);
        EXPECT_EQ(count->getDefault(), c.defaultValue);
    }
}

TEST(ParameterOwner, AFloatFigureThatIsNoNumberKeepsTheDeclaredValueAndRange)
{
    TestOwner owner;
    // The declared 0.12 must survive: "0,5" may be read neither as 0 nor as 0.5. The message names
    // the figure that is used instead.
    FloatParameter* rate = owner.addFloatParameter("Rate", true, 0.0f, 1.0f, 0.12f);
    EXPECT_EQ(toldLoading(owner, parameterElement({{"ParameterName", "Rate"}, {"ParameterValue", "0,5"}})),
              kelStringVector({"The parameter 'Rate' holds the text '0,5' in its ParameterValue, which is "
                                       "not a number: 0.12 is used."}));
    EXPECT_FLOAT_EQ(rate->getFloat(), 0.12f);
    // The failed figure must not cost the parameter its declared range.
    EXPECT_TRUE(rate->hasRange());
}
