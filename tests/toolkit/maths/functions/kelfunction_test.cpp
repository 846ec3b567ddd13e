// The function base: roles, reading and the dirty flag, the XML form, the
// process-wide id map, comparison, data texts and responders.
#include "toolkit/maths/functions/kelfunction.h"

#include "toolkit/maths/functions/kelfunctionresponder.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelstringvalue.h"

#include "tests/toolkit/maths/functions/function_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A float value that reports its deletion.
class TrackedFloat : public kelFloatValue
{
public:
    TrackedFloat(float v, bool* deleted) : kelFloatValue(v), deleted_(deleted) {}
    ~TrackedFloat() override { *deleted_ = true; }

private:
    // Not owned: the destructor writes through it, so the flag must outlive the value.
    bool* deleted_;
};



// Reads the value bound to a role as a float. A role without a value records a failure and gives
// -1; the check is an EXPECT because ASSERT can't be used in a function that returns a value.
float roleValue(kelFunction& f, const char* role)
{
    float out = -1;
    kelValue* v = f.getValueForRole(role);
    EXPECT_NE(v, nullptr) << role;
    if (v)
        v->getValue(&out, "float", 4);
    return out;
}

// The kind most tests here build on: s · n^(a·x + c) + b. With the defaults s = 1, a = 1, b = 0, c
// = 0 and n = 2.718 it is simply 2.718^x.
Xml exp()
{
    return Xml("Function").add("Type", "exp");
}

TEST(KelFunction, ReadsOnlyAsFunctionFloatOrNative)
{
    // With x = 0 the power is 1 whatever the base, so both accepted reads must give 1. The number
    // is put back to -1 in between, so that a read which writes nothing can't pass on the earlier
    // result.
    std::unique_ptr<kelFunction> f = make(exp().add(role("x", "0")));
    float number = -1;
    EXPECT_TRUE(f->getValue(&number, "FLOAT", 4));
    EXPECT_FLOAT_EQ(number, 1);
    number = -1;
    EXPECT_TRUE(f->getValue(&number, "native", 4));
    EXPECT_FLOAT_EQ(number, 1);
    // A refused read must leave the caller's variable as it was, hence the recognisable start
    // values.
    kelString text = "untouched";
    EXPECT_FALSE(f->getValue(&text, "string", 4));
    EXPECT_EQ(text, "untouched");
    int whole = -7;
    EXPECT_FALSE(f->getValue(&whole, "int", 4));
    EXPECT_EQ(whole, -7);
    // The result is computed from the roles, so it can't be set from outside.
    EXPECT_FALSE(f->setValue(&number, "float"));
}

TEST(KelFunction, CleanableFunctionsKeepTheirValueUntilMadeDirty)
{
    Xml uniform = Xml("Function")
                      .add("Type", "random uniform")
                      .add(role("bound 1", "0"))
                      .add(role("bound 2", "1"));
    std::unique_ptr<kelFunction> fresh = make(std::move(uniform));
    EXPECT_FALSE(fresh->isCleanable());
    // A function that is not cleanable draws anew at each read. The check relies on two random
    // draws not coinciding.
    EXPECT_NE(read(*fresh), read(*fresh));

    std::unique_ptr<kelFunction> cached = make(Xml("Function")
                                                   .add("Type", "random uniform")
                                                   .add("Cleanable", "true")
                                                   .add(role("bound 2", "1")));
    EXPECT_TRUE(cached->isCleanable());
    // The first read computes the value and clears the dirty flag; the next one must return the
    // kept number, so it is compared exactly and not within a tolerance.
    const float first = read(*cached);
    EXPECT_FALSE(cached->isDirty());
    EXPECT_EQ(read(*cached), first);
    cached->setDirty(true);
    // Setting the flag is what forces a new draw; without it the kept value would come back.
    EXPECT_NE(read(*cached), first);
}

TEST(KelFunction, RoleNamesIgnoreCase)
{
    std::unique_ptr<kelFunction> f = make(exp());
    auto* x = new kelFloatValue(2);
    // The last argument hands the value over to the function, which deletes it later, so the test
    // must not.
    EXPECT_TRUE(f->setValueForRole("X", x, true));
    EXPECT_EQ(f->getValueForRole("x"), x);
    EXPECT_EQ(f->getValueForRole("X"), x);
    EXPECT_FLOAT_EQ(read(*f), 2.718f * 2.718f);
}

TEST(KelFunction, RefusedBindingsLeaveTheRoleAlone)
{
    std::unique_ptr<kelFunction> f = make(exp());
    // The default object itself is remembered, because a refused call must not even swap it for an
    // equal one. The pointer comparison at the end would show that.
    kelValue* before = f->getValueForRole("s");
    // Lives on the stack, so it is offered with false as the last argument: the function must not
    // take ownership of it.
    kelFloatValue number(3);
    EXPECT_FALSE(f->setValueForRole("no such role", &number, false));
    kelStringValue text(kelString("3"));
    EXPECT_FALSE(f->setValueForRole("s", &text, false)); // a text is no float
    EXPECT_FALSE(f->setValueForRole("s", nullptr, false));
    EXPECT_EQ(f->getValueForRole("s"), before);
}

TEST(KelFunction, RebindingDeletesOwnedDefaultsButNotSharedValues)
{
    std::unique_ptr<kelFunction> f = make(exp());
    bool ownedDeleted = false;
    bool sharedDeleted = false;
    // Given away with true, so the function deletes it as soon as the role gets another value. The
    // flag is how the test sees this without touching the freed object.
    auto* owned = new TrackedFloat(2, &ownedDeleted);
    ASSERT_TRUE(f->setValueForRole("s", owned, true));
    TrackedFloat shared(3, &sharedDeleted);
    ASSERT_TRUE(f->setValueForRole("s", &shared, false));
    EXPECT_TRUE(ownedDeleted);
    // Binding once more moves the role off the stack value. That value must survive, since it was
    // bound with false; a delete here would free memory that never came from new.
    ASSERT_TRUE(f->setValueForRole("s", new kelFloatValue(4), true));
    EXPECT_FALSE(sharedDeleted);
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 4);
}

TEST(KelFunction, AFunctionCanFeedARole)
{
    // Declared before the functions so that it is destroyed after them.
    TestValueManager manager;
    // Loading with an Id and a manager registers the function there, which is how the outer
    // element finds it by "inner". The coefficients "2,1" mean 2*x + 1.
    std::unique_ptr<kelFunction> inner = make(
        Xml("Function").add("Type", "poly").add("Id", "inner").add("Poly.Coefficients", "2,1"),
        &manager);
    std::unique_ptr<kelFunction> outer = make(exp().add(roleById("x", "inner")), &manager);
    ASSERT_EQ(outer->getValueForRole("x"), inner.get());
    // inner at its own x = 1 is 3.
    EXPECT_FLOAT_EQ(read(*outer), float(std::pow(2.718, 3.0)));
}

TEST(KelFunction, RolesLoadFromValueValueIdOrANestedValue)
{
    TestValueManager manager;
    // The manager keeps only a raw pointer, so the value has to outlive the function that binds
    // it. It is declared first for that reason.
    kelFloatValue level(6);
    manager.addValueForId("level", &level);
    std::unique_ptr<kelFunction> f =
        make(exp()
                 .add("Name", "growth")
                 .add(role("S", "2"))
                 .add(roleById("b", "level"))
                 .add(roleById("a", "missing"))
                 .add(Xml("Role")
                          .add("RoleName", "c")
                          .add(Xml("kelValue").add("Type", "float").add("Value", "0.5")))
                 .add(Xml("Role").add("Value", "99")) // no RoleName: skipped
                 .add(role("undeclared", "99")),
             &manager);
    EXPECT_EQ(f->getName(), "growth");
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 2);
    // A ValueId binds the registered object itself, not a copy, so the pointers must be equal.
    EXPECT_EQ(f->getValueForRole("b"), &level);
    EXPECT_FLOAT_EQ(roleValue(*f, "a"), 1); // unknown id: the default stays
    EXPECT_FLOAT_EQ(roleValue(*f, "c"), 0.5f);
    EXPECT_EQ(f->getValueForRole("undeclared"), nullptr);
    float x = 1;
    f->getValueForRole("x")->setValue(&x, "float");
    // With s = 2, a = 1, x = 1, c = 0.5 and b = 6 the formula gives 2 · 2.718^1.5 + 6, which shows
    // that the loaded values really take part in the result.
    EXPECT_FLOAT_EQ(read(*f), 2 * float(std::pow(2.718, 1.5)) + 6);
}

TEST(KelFunction, ANestedFunctionElementBecomesAnOwnedRoleFunction)
{
    TestValueManager manager;
    std::unique_ptr<kelFunction> f = make(
        exp().add(Xml("Role")
                      .add("RoleName", "x")
                      .add(Xml("Function").add("Type", "poly").add("Poly.Coefficients", "3"))),
        &manager);
    kelFunction* inner = dynamic_cast<kelFunction*>(f->getValueForRole("x"));
    ASSERT_NE(inner, nullptr);
    // The nested element has no Name, so the function goes by its kind.
    EXPECT_EQ(inner->getName(), "poly");
    // No one else holds a function built from a nested element, so the outer one has to own and
    // delete it.
    EXPECT_TRUE(f->ownsValue(inner));
    EXPECT_FLOAT_EQ(read(*f), float(std::pow(2.718, 3.0)));
}

TEST(KelFunction, WithoutAManagerOnlyValuesLoad)
{
    // The same three forms of a role as with a manager, but only the plain Value text takes
    // effect. The lookup by id and the nested value both leave their default 0 in place.
    std::unique_ptr<kelFunction> f =
        make(exp()
                 .add(role("s", "2"))
                 .add(roleById("b", "level"))
                 .add(Xml("Role")
                          .add("RoleName", "c")
                          .add(Xml("kelValue").add("Type", "float").add("Value", "0.5"))));
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 2);
    EXPECT_FLOAT_EQ(roleValue(*f, "b"), 0);
    EXPECT_FLOAT_EQ(roleValue(*f, "c"), 0);
}

TEST(KelFunction, APublishedRoleValueIsSharedByLaterElements)
{
    TestValueManager manager;
    // The first role carries a Value and a ValueId: it makes the value 5 and registers it under
    // the id. The second role only looks the id up, so it must stand after the first to find it.
    std::unique_ptr<kelFunction> f = make(exp()
                                              .add(Xml("Role")
                                                       .add("RoleName", "s")
                                                       .add("Value", "5")
                                                       .add("ValueId", "shared s"))
                                              .add(roleById("b", "shared s")),
                                          &manager);
    kelValue* s = f->getValueForRole("s");
    EXPECT_EQ(s->getID(), "shared s");
    EXPECT_EQ(manager.getValueForId("shared s"), s);
    EXPECT_EQ(f->getValueForRole("b"), s);

    // Rebinding one of the two roles must not delete the value the other
    // still reads.
    f->setData("s=7");
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 7);
    // Only s got a new value object. Had setData written into the shared one, b would read 7 as
    // well.
    EXPECT_FLOAT_EQ(roleValue(*f, "b"), 5);
}

// A value bound by id belongs to someone else, who may delete it first: every
// role it served is then unbound and reads as a missing value (0), whichever
// way it was bound, and the function dying first leaves the value alone.
TEST(KelFunction, ARoleWhoseSharedValueIsDeletedIsUnbound)
{
    // One way of binding the shared value: fromXml picks a ValueId in the element over a call to
    // setValueForRole, and twoRoles binds the same value to c as well as s.
    struct Binding
    {
        const char* what;
        bool fromXml;
        bool twoRoles;
    };
    const Binding bindings[] = {
        {"by ValueId", true, false},
        {"by ValueId, in two roles", true, true},
        {"by setValueForRole, not owned", false, false},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.what);
        TestValueManager manager;
        // On the heap because the test itself deletes it while the function is still alive. The
        // manager never deletes what is registered with it.
        auto* level = new kelFloatValue(6);
        manager.addValueForId("level", level);
        // a = 0 takes x out of the formula, and b = 0.25 leaves a remainder that can be told from
        // a failed read once s is gone.
        Xml element = exp().add(role("a", "0")).add(role("b", "0.25"));
        if (b.fromXml)
            element.add(roleById("s", "level"));
        if (b.twoRoles)
            element.add(roleById("c", "level"));
        std::unique_ptr<kelFunction> f = make(std::move(element), &manager);
        if (!b.fromXml) {
            ASSERT_TRUE(f->setValueForRole("s", level, false));
        }
        ASSERT_EQ(f->getValueForRole("s"), level);
        // s · n^(a·x + c) + b with a = 0: s · n^c + b.
        EXPECT_FLOAT_EQ(read(*f), b.twoRoles ? 6 * float(std::pow(2.718, 6.0)) + 0.25f : 6.25f);
        // Taken before the delete, to show that unbinding alone moves the stamp.
        const uint64_t stamp = f->getRolesStamp();

        delete level;
        EXPECT_EQ(f->getValueForRole("s"), nullptr);
        // In the one-role cases c still has its own default. Only where it shared the deleted
        // value must it be unbound too.
        EXPECT_EQ(f->getValueForRole("c") != nullptr, !b.twoRoles);
        EXPECT_NE(f->getRolesStamp(), stamp) << "a caller keeping the role must look again";
        // The list of values must forget the address as well, or a later walk over it would reach
        // freed memory.
        EXPECT_TRUE(std::find(f->getValues().begin(), f->getValues().end(), level) == f->getValues().end());
        // A missing s counts as 0, so only b = 0.25 is left of the sum.
        EXPECT_FLOAT_EQ(read(*f), 0.25f);
        // The role takes a new binding as any other does.
        ASSERT_TRUE(f->setValueForRole("s", new kelFloatValue(2), true));
        // 2 · 2.718^0 + 0.25 = 2.25 holds for both shapes: where c is unbound it counts as 0, the
        // same as its default.
        EXPECT_FLOAT_EQ(read(*f), 2.25f);
    }

    // The function goes first: the value, deleted later, tells nobody.
    TestValueManager manager;
    auto* level = new kelFloatValue(6);
    manager.addValueForId("level", level);
    // The function is built and destroyed within this statement, so the delete that follows must
    // not reach back to it.
    make(exp().add(roleById("s", "level")), &manager).reset();
    delete level;

    // A role rebound away from the shared value no longer hears of it.
    auto* other = new kelFloatValue(1);
    manager.addValueForId("other", other);
    std::unique_ptr<kelFunction> f = make(exp().add(roleById("s", "other")), &manager);
    // Bound before the old value is deleted. A link left over from the old binding would clear the
    // role at that delete and lose the replacement.
    auto* replacement = new kelFloatValue(3);
    ASSERT_TRUE(f->setValueForRole("s", replacement, true));
    delete other;
    EXPECT_EQ(f->getValueForRole("s"), replacement);
}

TEST(KelFunction, IntervalsReplaceTheSamplingSteps)
{
    // IntervalX and IntervalY set the two steps separately. The plain Interval sets only the x
    // step, leaving y at its default 1, and gives way to IntervalX when both are present.
    std::unique_ptr<kelFunction> both = make(exp().add("IntervalX", "0.25").add("IntervalY", "2"));
    EXPECT_FLOAT_EQ(roleValue(*both, "calc interval"), 0.25f);
    EXPECT_FLOAT_EQ(roleValue(*both, "calc interval y"), 2);
    std::unique_ptr<kelFunction> plain = make(exp().add("Interval", "0.5"));
    EXPECT_FLOAT_EQ(roleValue(*plain, "calc interval"), 0.5f);
    EXPECT_FLOAT_EQ(roleValue(*plain, "calc interval y"), 1);
    std::unique_ptr<kelFunction> preferX =
        make(exp().add("Interval", "0.5").add("IntervalX", "0.1"));
    EXPECT_FLOAT_EQ(roleValue(*preferX, "calc interval"), 0.1f);
}

TEST(KelFunction, TheLastFunctionLoadedWithAnIdIsFound)
{
    // The id map is shared by the whole process, so this first makes sure that no function with
    // the id is around.
    EXPECT_EQ(kelFunction::findFunction("twin"), nullptr);
    std::unique_ptr<kelFunction> first = make(exp().add("Id", "twin"));
    std::unique_ptr<kelFunction> second = make(exp().add("Id", "twin"));
    EXPECT_EQ(second->getFunctionId(), "twin");
    EXPECT_EQ(kelFunction::findFunction("twin"), second.get());
    EXPECT_EQ(kelFunction::findFunction("TWIN"), nullptr);
    // The entry now belongs to the second function, so the death of the first must not remove it.
    first.reset();
    EXPECT_EQ(kelFunction::findFunction("twin"), second.get());
    second.reset();
    // The entry goes with its function; otherwise the map would hand out a pointer to a deleted
    // object.
    EXPECT_EQ(kelFunction::findFunction("twin"), nullptr);
}

TEST(KelFunction, ComparesByTheTypesItsRolesRequire)
{
    // The two differ only in the value of s. The result 1 shows that values don't count, only
    // which types the roles require.
    std::unique_ptr<kelFunction> a = make(exp().add(role("s", "1")));
    std::unique_ptr<kelFunction> b = make(exp().add(role("s", "9")));
    EXPECT_EQ(a->compareTo(b.get()), 1);
    EXPECT_EQ(a->compareTo(a.get()), 1);
    kelFloatValue number(1);
    // 16 is the answer for a value that is not a function, and for null.
    EXPECT_EQ(a->compareTo(&number), 16);
    EXPECT_EQ(a->compareTo(nullptr), 16);

    // exp has 9 roles, sigmoid 7.
    std::unique_ptr<kelFunction> sigmoid = make(Xml("Function").add("Type", "sigmoid"));
    // The side with fewer roles gets 2 and the side with more gets 4, so swapping the two swaps
    // the codes.
    EXPECT_EQ(sigmoid->compareTo(a.get()), 2);
    EXPECT_EQ(a->compareTo(sigmoid.get()), 4);
    // Both have 5 roles; the third in name order is poly's "coefficients"
    // ("float vector") against combo's "combine type" ("string").
    std::unique_ptr<kelFunction> poly = make(Xml("Function").add("Type", "poly"));
    std::unique_ptr<kelFunction> combo = make(Xml("Function").add("Type", "combo"));
    // With equal counts the first differing type decides, and "float vector" sorts before
    // "string".
    EXPECT_EQ(poly->compareTo(combo.get()), 2);
    EXPECT_EQ(combo->compareTo(poly.get()), 4);
}

TEST(KelFunction, DataTextsReplaceOnlyTheItemsGiven)
{
    TestValueManager manager;
    kelFloatValue level(6);
    manager.addValueForId("level", &level);
    std::unique_ptr<kelFunction> f = make(exp().add(roleById("a", "level")), &manager);
    // Items are parted by "*", each a name and a text. The empty text for b and the unreadable one
    // for n both give 0, and the unknown name is passed over without stopping the items after it.
    f->setData("s=3*b=*unknown=4*n=abc*a=2");
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 3);
    EXPECT_FLOAT_EQ(roleValue(*f, "b"), 0);
    EXPECT_FLOAT_EQ(roleValue(*f, "n"), 0); // not a number
    EXPECT_NE(f->getValueForRole("a"), &level); // a binding by id is replaced too
    EXPECT_FLOAT_EQ(roleValue(*f, "a"), 2);
    // The role got a new value object; the shared one is not written to and keeps its 6.
    float kept = 0;
    level.getValue(&kept, "float", 4);
    EXPECT_FLOAT_EQ(kept, 6);
}

TEST(KelFunction, DataTextsForVectorsAndTheSineFrequency)
{
    std::unique_ptr<kelFunction> poly = make(Xml("Function").add("Type", "poly"));
    // At x = 2 this is 1*4 + 2*2 + 3 = 11. The blank after the comma does no harm.
    poly->setData("coefficients=1, 2,3");
    float x = 2;
    poly->getValueForRole("x")->setValue(&x, "float");
    EXPECT_FLOAT_EQ(read(*poly), 11);

    std::unique_ptr<kelFunction> flex = make(Xml("Function").add("Type", "polyflex"));
    // The "*" ends the first item and is no product: coefficient 3, exponent 2, so 3 * 2^2 = 12.
    flex->setData("coefficients=3*exponents=2");
    flex->getValueForRole("x")->setValue(&x, "float");
    EXPECT_FLOAT_EQ(read(*flex), 12);

    std::unique_ptr<kelFunction> sine = make(Xml("Function").add("Type", "sin"));
    // The frequency is turned into a period, 1 / 0.25 = 4. When a text gives both, the period
    // wins, so the next one leaves 8.
    sine->setData("amplitude=2*freqency=0.25");
    EXPECT_FLOAT_EQ(roleValue(*sine, "period"), 4);
    sine->setData("period=8*freqency=0.25");
    EXPECT_FLOAT_EQ(roleValue(*sine, "period"), 8);
}

// Writes its id into a log that several responders share, so that one list shows both who was told
// and in what order. The log is not owned and must outlive the responders.
class RecordingResponder : public kelFunctionResponder
{
public:
    explicit RecordingResponder(std::vector<int>* log, int id) : log_(log), id_(id) {}
    void functionDataChanged(kelFunction* function) override
    {
        log_->push_back(id_);
        seen = function;
    }
    kelFunction* seen = nullptr;

private:
    std::vector<int>* log_;
    int id_;
};

TEST(KelFunction, RespondersHearOfDataChangesInOrder)
{
    std::unique_ptr<kelFunction> f = make(exp());
    std::vector<int> log;
    RecordingResponder one(&log, 1);
    RecordingResponder two(&log, 2);
    f->addResponder(&one);
    f->addResponder(&two);
    f->setDataAndNotify("s=4");
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(one.seen, f.get());
    EXPECT_FLOAT_EQ(roleValue(*f, "s"), 4);
    f->removeResponder(&one);
    // Changes the data without telling anyone, so the log gains just one more 2, from the
    // notifying call after it.
    f->setData("s=5"); // without notice
    f->setDataAndNotify("s=6");
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));
}

// Records what connectValues hands it.
class ConnectRecorder : public kelFloatValue
{
public:
    ConnectRecorder() : kelFloatValue(0) {}
    void connectValues(const kelString& first, const kelString& second, kelValue* value) override
    {
        calls.push_back(first + "/" + second);
        last = value;
    }
    // Each call as "first/second", so one comparison checks the two names and how often the call
    // came.
    std::vector<kelString> calls;
    kelValue* last = nullptr;
};

TEST(KelFunction, ConnectValuesReachesEveryRoleValue)
{
    std::unique_ptr<kelFunction> f = make(exp());
    ConnectRecorder a;
    ConnectRecorder x;
    // Bound without ownership because the recorders are locals. Two roles are used to show that
    // the call doesn't stop at the first one.
    f->setValueForRole("a", &a, false);
    f->setValueForRole("x", &x, false);
    kelFloatValue context(1);
    f->connectValues("site", "individual", &context);
    EXPECT_EQ(a.calls, (std::vector<kelString>{"site/individual"}));
    EXPECT_EQ(x.calls, (std::vector<kelString>{"site/individual"}));
    // The context value is passed on as the same pointer, not as a copy.
    EXPECT_EQ(x.last, &context);
}

} // namespace
