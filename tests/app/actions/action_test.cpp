// Action strings: decoding, parameters, time steps, loops and the XML form.
#include "app/core/action.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nuvelo::Action;

// The parameters as "key=value" items joined by "|", in map order.
std::string describe(const Action& action)
{
    // Map order puts the empty key first, so an item without "=" shows up as a leading "=". Even
    // that empty pair adds a character, which keeps the separator test on out right from the
    // second pair on.
    std::string out;
    for (const auto& pair : action.getParameters()) {
        if (!out.empty())
            out += "|";
        out += pair.first.toStdString() + "=" + pair.second.toStdString();
    }
    return out;
}

std::unique_ptr<Action> parse(const char* text)
{
    // The caller owns the result, which is null when the text holds no action, so tests check it
    // before use.
    return std::unique_ptr<Action>(Action::fromText(text));
}

std::unique_ptr<Action> fromXml(const char* xml)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(xml, false, false));
    // ASSERT_TRUE works only in functions that return void. A failed parse is therefore recorded
    // here and null goes back, where the caller's own ASSERT_TRUE ends the test.
    EXPECT_TRUE(element) << xml;
    // The element is freed on return while the Action lives on, so the Action must keep its own
    // copy of what it reads.
    return element ? std::make_unique<Action>(element.get()) : nullptr;
}

struct ParseCase {
    const char* text;
    const char* parameters; // null: no action
    // Stays null where parameters is null, because the loop moves on before it compares the two
    // texts.
    const char* sourceText;
};

TEST(ActionText, DecodesPairsInTheirFixedOrder)
{
    // With replacechars=true the text is decoded once, wherever that pair stands: "+" becomes a
    // space, "%2B" a plus, and "%2520" ends as "%20". A decoded "&" still splits, so "text=x%26y"
    // leaves "x" and a lone "y", which counts as an empty pair. Quotes keep a "*" inside a value;
    // they vanish from the parameters but stay in the source text. Without a key that is exactly
    // "action" there is no action.
    const ParseCase cases[] = {
        {"action=a*b=1*b=2", "action=a|b=2", "action=a*b=1*b=2"},
        {"action=a**", "=|action=a", "action=a**"},
        {" action = run ", "action=run", " action = run "},
        {"x.html?action=show*id=3", "action=show|id=3", "action=show*id=3"},
        {"action=show*link=a?b=c", "action=show|link=a?b=c", "action=show*link=a?b=c"},
        {"action=say*text=a+b%2Bc*replacechars=true", "action=say|replacechars=true|text=a b+c",
         "action=say*text=a b+c*replacechars=true"},
        {"action=say*replacechars=true*text=%2520", "action=say|replacechars=true|text=%20",
         "action=say*replacechars=true*text=%20"},
        {"action=say*replacechars=true*text=x%26y", "=|action=say|replacechars=true|text=x",
         "action=say*replacechars=true*text=x*y"},
        {"action=say*replacechars=true*text=%2a", "action=say|replacechars=true|text=%2a",
         "action=say*replacechars=true*text=%2a"},
        {"p.html?action=go*replacechars=true*t=__QM____AMP__z",
         "=|action=go|replacechars=true|t=?", "action=go*replacechars=true*t=?*z"},
        // Only the first "?" cuts; an encoded "&" then separates pairs.
        {"p.html?action=go*t=%21&replacechars=true", "action=go|replacechars=true|t=!",
         "action=go*t=!*replacechars=true"},
        {"p.html?replacechars=true&x=1?action=go", nullptr, nullptr},
        {"action=say*text=a+b%2B", "action=say|text=a+b%2B", "action=say*text=a+b%2B"},
        {"action=set*usequotes=t*v=\"x*y\"", "action=set|usequotes=t|v=x*y",
         "action=set*usequotes=t*v=\"x*y\""},
        {"action=set*quotestring=''*v=''x*y''", "=|action=set|v=x*y", "action=set*quotestring=''*v=''x*y''"},
        {"noaction=1", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"page.html?x", nullptr, nullptr},
        {"page.html?actions=1", nullptr, nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto action = parse(c.text);
        // Rows without expected parameters must give no object at all; going on would dereference
        // null.
        if (!c.parameters) {
            EXPECT_FALSE(action);
            continue;
        }
        ASSERT_TRUE(action);
        EXPECT_EQ(describe(*action), c.parameters);
        EXPECT_EQ(action->getSourceText().toStdString(), c.sourceText);
    }
}

TEST(ActionText, QuoteStringIsTheDoubleQuoteOrTheNamedText)
{
    // usequotes counts when it is "t" or "true" in lower case and then wins over quotestring, so
    // the second row gives the double quote and not "##". "T" switches nothing on.
    const std::pair<const char*, const char*> cases[] = {
        {"action=a*usequotes=t", "\""},
        {"action=a*usequotes=true*quotestring=##", "\""},
        {"action=a*quotestring=##*b=1", "##"},
        {"action=a*quotestring=%%", "%%"},
        {"quotestring=##", ""},
        {"action=a*usequotes=T", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Action::quoteStringOf(c.first).toStdString(), c.second) << c.first;
}

TEST(ActionText, NameIsTheRawValueAndToTextFollowsKeyOrder)
{
    // Holder values are static and outlast a test, so the tests use names of their own and set a
    // value before they read it.
    kelDataHolder::setDataHolderValue("ActionTestWhich", "go");
    const auto action = parse("zeta=1*action=$$_ActionTestWhich_$$*b=x y");
    ASSERT_TRUE(action);
    // The name keeps the macro as written, while getParam evaluates it unless told otherwise.
    // toText writes raw values too, in key order, which moves zeta from the front to the end.
    EXPECT_EQ(action->getName(), "$$_ActionTestWhich_$$");
    EXPECT_EQ(action->getParam("action"), "go");
    EXPECT_EQ(action->toText(), "action=$$_ActionTestWhich_$$*b=x y*zeta=1");
    EXPECT_EQ(Action().toText(), "");
    const kelStringVector keys = action->getParamKeys();
    EXPECT_EQ(keys, (kelStringVector{"action", "b", "zeta"}));
}

TEST(ActionText, ParametersDecodePlaceholdersAndEvaluateOnRequest)
{
    kelDataHolder::setDataHolderValue("ActionTestGreeting", "hi");
    // The placeholders let a value carry characters that would otherwise split the text. They need
    // no gaps between them: the four in "mix" become "&", "?", a tab and "*".
    const auto action = parse("action=a*star=a STAR_CHAR b*nl=NEWLINE_CHAR"
                              "*mix=AMP_CHARQUESTION_CHARTAB_CHARASTERISK_CHAR"
                              "*macro=$$_ActionTestGreeting_$$*Case=upper");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->getParam("star"), "a * b");
    EXPECT_EQ(action->getParam("nl"), "\n");
    EXPECT_EQ(action->getParam("mix"), "&?\t*");
    EXPECT_EQ(action->getParam("macro", true), "hi");
    EXPECT_EQ(action->getParam("macro", false), "$$_ActionTestGreeting_$$");
    // Keys are case-sensitive: the pair was stored as "Case", so "case" is as absent as "missing"
    // and gives an empty text.
    EXPECT_EQ(action->getParam("case"), "");
    EXPECT_EQ(action->getParam("missing"), "");
}

TEST(ActionText, SecretValuesAreMaskedInTheLoggableText)
{
    const auto action =
        parse("action=login*user=ann*password=pw1*apiToken=t0k*rest.key=k*Cipher=c*Secret=s");
    ASSERT_TRUE(action);
    // The mask is three stars and the fourth is the separator before the next pair. Capitals sort
    // before small letters in the map, which puts Cipher and Secret ahead of action.
    EXPECT_EQ(action->toMaskedText(),
              "Cipher=****Secret=****action=login*apiToken=****password=****rest.key=****user=ann");
    // Masking changes only the text made for logs; the stored value stays whole for the performer.
    EXPECT_EQ(action->getParam("password"), "pw1");
}

struct StepCase {
    const char* parent; // null: no parent
    const char* child;
    int expected;
};

TEST(ActionTimestep, RelativeStepsCountFromTheParent)
{
    kelDataHolder::setDataHolderValue("ActionTestStep", "4");
    // A leading "+" adds to the parent's step, 10 + 5 = 15. With no parent, or a parent without a
    // step, the base is 0 and not the -1 that stands for "no step", so the result is 5 and not 4.
    // Fractions are cut towards zero, text that is no number gives 0, and 1e12 is held at the
    // largest int.
    const StepCase cases[] = {
        {"action=p*timestep=10", "action=c*timestep=+5", 15},
        {nullptr, "action=c*timestep=+5", 5},
        {"action=p", "action=c*timestep=+5", 5},
        {"action=p*timestep=10", "action=c*timestep=5", 5},
        {nullptr, "action=c*timestep=7.9", 7},
        {nullptr, "action=c*timestep=-7.9", -7},
        {nullptr, "action=c*timestep=-3", -3},
        {nullptr, "action=c*timestep=abc", 0},
        {nullptr, "action=c", -1},
        {nullptr, "action=c*timestep=$$_ActionTestStep_$$", 4},
        {nullptr, "action=c*timestep=1e12", 2147483647},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.child);
        // setParent takes a bare pointer. The parent is declared first so that it is destroyed
        // after the child that points to it.
        const auto parent = c.parent ? parse(c.parent) : nullptr;
        const auto child = parse(c.child);
        ASSERT_TRUE(child);
        if (parent)
            child->setParent(parent.get());
        EXPECT_EQ(child->getTimestep(), c.expected);
    }
}

TEST(ActionXml, CompositeHasLoopsAndSubActionsButNoParameters)
{
    const auto composite = fromXml("<Action><Loops>3</Loops>"
                                   "<Action>action=a*timestep=+1</Action>"
                                   "<Action>action=b</Action></Action>");
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->getLoopCount(), 3);
    // An assertion and not an expectation, since the lines below index both sub-actions.
    ASSERT_EQ(composite->getSubActions().size(), 2u);
    EXPECT_TRUE(composite->getParameters().empty());
    EXPECT_EQ(composite->getName(), "");
    EXPECT_EQ(composite->getSourceText(), "");
    // Sub-actions point back at the composite itself, and this is where a relative step such as
    // "+1" finds its base.
    EXPECT_EQ(composite->getSubActions()[0]->getParent(), composite.get());
    EXPECT_EQ(composite->getSubActions()[1]->getName(), "b");
}

TEST(ActionXml, LeafTextIsNotDecodedButItsNameIsEvaluated)
{
    kelDataHolder::setDataHolderValue("ActionTestWhich", "go");
    const auto leaf = fromXml("<Step>action=x*replacechars=true*t=a+b</Step>");
    ASSERT_TRUE(leaf);
    // Here replacechars=true does not decode: "a+b" keeps its plus, while the same pair given to
    // fromText would turn it into a space. The root tag need not be "Action" either.
    EXPECT_EQ(leaf->getParam("t"), "a+b");
    EXPECT_EQ(leaf->getSourceText(), "action=x*replacechars=true*t=a+b");
    EXPECT_EQ(leaf->getLoopCount(), 1);

    const auto named = fromXml("<Action>action=$$_ActionTestWhich_$$</Action>");
    ASSERT_TRUE(named);
    // An action built from XML gives its name evaluated; one built by fromText keeps the macro
    // text.
    EXPECT_EQ(named->getName(), "go");

    // A constructor cannot answer null as fromText does, so XML text without an action pair still
    // makes an object, and a caller has to ask hasParam.
    const auto bare = fromXml("<Action>x=1</Action>");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->hasParam("action"));
}

TEST(ActionXml, LoopHolderOverridesTheCountOnlyWhenNumeric)
{
    const auto looped = fromXml("<Action><LoopsDataholder>ActionTestLoops</LoopsDataholder>"
                                "<Loops>9</Loops><Action>action=a</Action></Action>");
    ASSERT_TRUE(looped);
    // The holder is read at each getLoopCount call, so one object follows its changes. An empty or
    // non-numeric value gives -1 and does not fall back to the 9 in Loops; 2.7 is cut to 2.
    const std::pair<const char*, int> cases[] = {{"", -1}, {"x", -1}, {"4", 4}, {"2.7", 2}};
    for (const auto& c : cases) {
        kelDataHolder::setDataHolderValue("ActionTestLoops", c.first);
        EXPECT_EQ(looped->getLoopCount(), c.second) << c.first;
    }
}

TEST(ActionClone, DeepCopyKeepsOriginAndReparentsSubActions)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Action><Loops>2</Loops><Action>action=a*v=1</Action></Action>", false, false));
    ASSERT_TRUE(element);
    // Counted before the inner block, so that the count after it shows whether both trees were
    // freed.
    const int before = Action::liveCount();
    {
        Action original(element.get(), Action::Origin::Page);
        std::unique_ptr<Action> copy(Action::clone(original));
        EXPECT_EQ(copy->getOrigin(), Action::Origin::Page);
        EXPECT_EQ(copy->getLoopCount(), 2);
        // The copied root hangs under nothing, while its sub-action must point to the copy and not
        // to the original, which may be destroyed first.
        EXPECT_EQ(copy->getParent(), nullptr);
        ASSERT_EQ(copy->getSubActions().size(), 1u);
        const Action* sub = copy->getSubActions()[0];
        EXPECT_EQ(sub->getParent(), copy.get());
        EXPECT_NE(sub, original.getSubActions()[0]);
        EXPECT_EQ(sub->getOrigin(), Action::Origin::Page);
        EXPECT_EQ(sub->toText(), "action=a*v=1");
        // Two trees of two actions each, the composite and its sub-action: 2 + 2 = 4.
        EXPECT_EQ(Action::liveCount(), before + 4);
    }
    EXPECT_EQ(Action::liveCount(), before);
}

} // namespace
