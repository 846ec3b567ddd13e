// A page that guesses a secret setting through any path the action manager
// reads ("conditions" with "~", "reqdataholdervalue" by a name of its
// choosing, a name or a macro composed from holders of its own, a value it
// stored and reads back, an installed combo it starts) learns nothing: a
// right guess and a wrong one give the same result code and leave the same
// values. The lab's own actions still read the secret, so each check can
// tell the two apart.
#include "tests/app/actions/appactions_fixture.h"

#include "app/actions/kelcomboaction.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <vector>

namespace {

using nuvelo::Action;

class SecretGuess : public AppActionsTest
{
protected:
    void SetUp() override
    {
        AppActionsTest::SetUp();
        kelProperty::setProperty("proxy.password", "s3cret-pw");
        std::unique_ptr<kelXMLElement> lab(kelXMLElement::fromText(
            "<Lab><ComboAction><Id>sg_combo</Id><Argument>guess</Argument>"
            "<Action>action=setdh*dh=sg_answer*value=yes*conditions=$$_proxy.password_$$~#guess#</Action>"
            "</ComboAction></Lab>",
            false, false));
        ASSERT_NE(lab, nullptr);
        kelComboAction::loadAll(lab.get(), Action::Origin::InstalledContent);
    }
    void TearDown() override
    {
        kelComboAction::deleteAll();
        kelProperty::setProperty("proxy.password", "");
        for (const char* name : {"sg_a", "sg_b", "sg_name", "sg_copy", "sg_answer"})
            kelDataHolder::setDataHolderValue(name, "");
        AppActionsTest::TearDown();
    }

    struct Answer
    {
        int result;
        kelString answer;
        bool operator==(const Answer& other) const { return result == other.result && answer == other.answer; }
    };

    // What the asker sees of one guess: the result code and the holder the
    // guarded action would set.
    Answer ask(const std::vector<kelString>& actions, Action::Origin origin, const kelString& guess)
    {
        kelDataHolder::setDataHolderValue("sg_answer", "no");
        int result = 0;
        for (kelString text : actions) {
            text.replace("GUESS", guess);
            result = perform(text, origin);
        }
        return {result, holder("sg_answer")};
    }
};

TEST_F(SecretGuess, ARightAndAWrongGuessLookTheSameToAPage)
{
    // The page's own holders: a secret's macro in two halves, and its name.
    for (const auto& pair : {std::pair<const char*, const char*>{"sg_a", "$$_proxy."}, {"sg_b", "password_$$"},
                             {"sg_name", "proxy.password"}})
        ASSERT_EQ(perform(kelString("action=setdh*dh=") + pair.first + "*value=" + pair.second, Action::Origin::Page),
                  0);
    struct Path
    {
        const char* name;
        std::vector<kelString> actions;
        // Whether the lab's own action tells the guesses apart (the path
        // reads the secret for installed content).
        bool labReads;
    };
    const std::vector<Path> paths = {
        {"conditions, the secret by name",
         {"action=setdh*dh=sg_answer*value=yes*conditions=$$_proxy.password_$$~GUESS"}, true},
        {"conditions, the macro composed from two holders",
         {"action=setdh*dh=sg_answer*value=yes*conditions=$$_sg_a_$$$$_sg_b_$$~GUESS"}, false},
        {"reqdataholdervalue, the secret by name",
         {"action=setdh*dh=sg_answer*value=yes*reqdataholdervalue=proxy.password,~GUESS"}, true},
        {"reqdataholdervalue, the name from a holder",
         {"action=setdh*dh=sg_answer*value=yes*reqdataholdervalue=$$_sg_name_$$,~GUESS"}, false},
        {"reqdataholdervalue, an exact guess",
         {"action=setdh*dh=sg_answer*value=yes*reqdataholdervalue=proxy.password,GUESS-pw"}, true},
        {"a composed macro stored, then read back",
         {"action=setdh*dh=sg_copy*value=$$_sg_a_$$$$_sg_b_$$",
          "action=setdh*dh=sg_answer*value=yes*conditions=$$_sg_copy_$$~GUESS"},
         false},
        {"an installed combo the page starts", {"action=comboaction*id=sg_combo*guess=GUESS"}, true},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        const Answer right = ask(path.actions, Action::Origin::Page, "s3cret");
        const Answer wrong = ask(path.actions, Action::Origin::Page, "wr0ng");
        EXPECT_EQ(right.result, wrong.result);
        EXPECT_EQ(right.answer, wrong.answer);
        // Nor is the answer a secret's presence: it is what an absent
        // setting gives.
        kelProperty::setProperty("proxy.password", "");
        EXPECT_TRUE(ask(path.actions, Action::Origin::Page, "s3cret") == right);
        kelProperty::setProperty("proxy.password", "s3cret-pw");
        if (path.labReads) {
            EXPECT_FALSE(ask(path.actions, Action::Origin::InstalledContent, "s3cret") ==
                         ask(path.actions, Action::Origin::InstalledContent, "wr0ng"));
        }
    }
}

} // namespace
