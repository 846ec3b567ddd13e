/*
 * Covers how values are linked, pushed to one another, identified and owned. linkValue fills a
 * list of pointers that getLinkedValues shows, updateLinkedValues hands a new content to the
 * values on that list, and a value that is destroyed has to vanish from the lists holding it.
 * Ownership is observed from outside through TrackedValue, whose destructor sets a flag in the
 * test, so the tests can tell a deletion from a mere removal.
 */
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelstringvalue.h"
#include "toolkit/values/kelvalueowner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Links = std::vector<kelValue*>;

// The odd starting number stays in place when the read is refused, so the caller's comparison
// fails as well instead of passing on a chance zero.
float floatOf(kelValue& value)
{
    float f = -99.f;
    EXPECT_TRUE(value.getValue(&f, "float", 4));
    return f;
}

// Tells the test when it is deleted.
class TrackedValue : public kelFloatValue
{
public:
    // The flag is written from the destructor, so it has to outlive the object; the test declares
    // its flags before the values and the owner.
    explicit TrackedValue(bool* deleted) : kelFloatValue(0.f), deleted_(deleted) {}
    ~TrackedValue() override { *deleted_ = true; }

private:
    bool* deleted_;
};

TEST(KelValueLinks, OnlyValuesOfTheSameTypeName)
{
    kelFloatValue speed("speed", 1.f);
    kelIntValue count("count", 1);
    kelFloatValue rate("rate", 2.f);
    kelStringVector errors;

    // A float and an int can be converted into each other, yet linking asks for equal type names.
    // The refusal is reported by its return value and by a text added to errors.
    EXPECT_FALSE(speed.linkValue(&count, errors, true));
    EXPECT_EQ(errors, kelStringVector{"Model error: Link type mismatch"});
    EXPECT_TRUE(speed.getLinkedValues().empty());

    errors.clear();
    EXPECT_TRUE(speed.linkValue(&rate, errors, true));
    // A repeated link returns false without adding a message, so false alone does not mean that an
    // error was reported.
    EXPECT_FALSE(speed.linkValue(&rate, errors, true));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(speed.getLinkedValues(), Links{&rate});
    // A link is one way.
    EXPECT_TRUE(rate.getLinkedValues().empty());
}

TEST(KelValueLinks, PropagationReachesOneLevelAndDeletionLeavesNoDanglingLink)
{
    kelFloatValue a("a", 1.f);
    kelFloatValue c("c", 3.f);
    auto b = std::make_unique<kelFloatValue>("b", 2.f);
    kelStringVector errors;
    ASSERT_TRUE(a.linkValue(b.get(), errors, true));
    ASSERT_TRUE(b->linkValue(&a, errors, true));
    ASSERT_TRUE(b->linkValue(&c, errors, true));
    ASSERT_TRUE(c.linkValue(b.get(), errors, true));
    EXPECT_TRUE(errors.empty());

    // No call links a and c directly; they find each other through b. The order is checked too: c
    // lists a before b although its own call named b. None of the three ends up linked to itself
    // despite the circle.
    EXPECT_EQ(a.getLinkedValues(), (Links{b.get(), &c}));
    EXPECT_EQ(b->getLinkedValues(), (Links{&a, &c}));
    EXPECT_EQ(c.getLinkedValues(), (Links{&a, b.get()}));

    // Both a and c hold a pointer to b at this point. If either kept it, a later push would go to
    // freed memory.
    b.reset();
    EXPECT_EQ(a.getLinkedValues(), Links{&c});
    EXPECT_EQ(c.getLinkedValues(), Links{&a});
}

TEST(KelValueLinks, OneWayLinkIsRemovedWhenTheTargetGoes)
{
    kelFloatValue holder("holder", 1.f);
    kelStringVector errors;
    {
        // The target dies before the holder and has no link back in its own list, so that list
        // cannot be what tells it whom to leave.
        kelFloatValue target("target", 2.f);
        ASSERT_TRUE(holder.linkValue(&target, errors, false));
    }
    EXPECT_TRUE(holder.getLinkedValues().empty());
}

TEST(KelValueLinks, PushGoesOneStepAndOnlyToNamedValues)
{
    kelFloatValue source("source", 0.f);
    kelFloatValue named("named", 1.f);
    // Linking a value without a name succeeds; it is the push that passes it by.
    kelFloatValue anonymous(2.f);
    kelFloatValue further("further", 3.f);
    kelStringVector errors;
    ASSERT_TRUE(source.linkValue(&named, errors, false));
    ASSERT_TRUE(source.linkValue(&anonymous, errors, false));
    ASSERT_TRUE(named.linkValue(&further, errors, false));

    // Setting a value pushes nothing by itself; the owner asks for the push.
    const float newValue = 7.5f;
    ASSERT_TRUE(source.setValue(&newValue, "float"));
    EXPECT_EQ(floatOf(named), 1.f);

    // The push uses the content passed in, and named takes it without pushing on in turn, so
    // further keeps its 3.
    source.updateLinkedValues(&newValue);
    EXPECT_EQ(floatOf(named), 7.5f);
    EXPECT_EQ(floatOf(anonymous), 2.f);
    EXPECT_EQ(floatOf(further), 3.f);
}

TEST(KelValue, NamesIdsAndTypes)
{
    kelStringValue named("title", "x");
    EXPECT_EQ(named.getName(), "title");
    EXPECT_EQ(named.getTypeName(), "string");
    EXPECT_TRUE(named.acceptsLinkType("Native-No-Link"));
    // The answer depends on the instance and not only on its kind: the same string class accepts
    // this type with a name and refuses it without one.
    EXPECT_FALSE(kelStringValue("x").acceptsLinkType("native-no-link"));
    EXPECT_TRUE(kelFloatValue(1.f).acceptsLinkType("FLOAT"));
    EXPECT_FALSE(kelFloatValue(1.f).acceptsLinkType("bool"));
    EXPECT_EQ(kelFloatValue(1.f).getRangeFlag(), 0);

    EXPECT_EQ(named.getID(), "");
    // An id can be set once. Later attempts return false and leave the first one standing.
    EXPECT_TRUE(named.initId("x"));
    EXPECT_FALSE(named.initId("y"));
    EXPECT_EQ(named.getID(), "x");
}

TEST(KelValue, UnacceptedTypeTouchesNeitherBufferNorValue)
{
    kelFloatValue value(2.5f);
    std::vector<float> list{9.f};
    // The type has to be checked before the buffer is touched: writing a float into the memory of
    // a vector object would corrupt it.
    EXPECT_FALSE(value.getValue(&list, "float vector", 4));
    EXPECT_EQ(list, std::vector<float>{9.f});
    EXPECT_FALSE(value.setValue(&list, "float vector"));
    EXPECT_EQ(floatOf(value), 2.5f);
}

TEST(KelValueOwner, DeletesOnlyOwnedValues)
{
    bool ownedGone = false;
    bool borrowedGone = false;
    bool removedGone = false;
    // This one lives on the stack and outlasts the owner's block, so a delete by the owner would
    // be an error and not just an early one.
    TrackedValue borrowed(&borrowedGone);
    {
        kelValueOwner owner;
        auto* owned = new TrackedValue(&ownedGone);
        auto* removed = new TrackedValue(&removedGone);
        EXPECT_TRUE(owner.addOwnedValue(owned, true));
        // The second add is refused and must not change the ownership given first. If the false
        // took effect, ownedGone would still be unset after the block.
        EXPECT_FALSE(owner.addOwnedValue(owned, false));
        EXPECT_TRUE(owner.addOwnedValue(&borrowed, false));
        EXPECT_TRUE(owner.addOwnedValue(removed, true));
        EXPECT_EQ(owner.getValues(), (Links{owned, &borrowed, removed}));

        EXPECT_TRUE(owner.removeOwnedValue(removed, true));
        EXPECT_TRUE(removedGone);
        kelFloatValue stranger(0.f);
        // Even with true, a value the owner does not hold must be left alone; this one is on the
        // stack too.
        EXPECT_FALSE(owner.removeOwnedValue(&stranger, true));
        EXPECT_EQ(owner.getValues(), (Links{owned, &borrowed}));
        EXPECT_FALSE(ownedGone);
    }
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
}

} // namespace
