// The program's prompts and alert in accessible mode: each asks through an
// access menu instead of a dialog and answers with the result and the
// "PROMPT_USER_RESPONSE" value its dialog gives. A dialog that opens anyway
// is closed again and counted, so that a prompt that misses the accessible
// path fails instead of waiting for ever.
#include "app/ui/access/accessmenuprompts.h"
#include "tests/app/ui/access/accesstestsupport.h"
#include "toolkit/views/kelalertbox.h"
#include "toolkit/views/kelprompts.h"

#include <QDir>
#include <QTemporaryDir>

using nuvelo::AccessMenuController;
using nuvelo::AccessMenuItem;

namespace {

class AccessiblePromptTest : public AccessTest
{
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        previous_ = kelTools::setAccessiblePrompts(&prompts_);
        QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++dialogs;
                dialog->close();
            }
        });
        dialogWatch_.start(200);
    }
    void TearDown() override
    {
        dialogWatch_.stop();
        kelTools::setAccessiblePrompts(previous_);
        AccessTest::TearDown();
    }
    // The shown menu's title and entries, one text.
    kelString shownMenuText() const
    {
        AccessMenuItem* menu = controller.shownMenu();
        if (!menu)
            return "(none)";
        kelString text = menu->text;
        for (int i = 0; i < menu->entryCount(); ++i)
            text += "|" + menu->entryAt(i)->text;
        return text;
    }
    // Checks the menu, then presses the keys, one per pass of the prompt's loop.
    // The speech then says the question (or the entry offered first, when
    // the question is not said after it).
    void answerWith(const kelString& expectedMenu, const kelString& expectedSelection,
                    std::vector<int> keys, const kelString& expectedSpoken = kelString())
    {
        std::vector<std::function<void()>> steps;
        steps.push_back([=] {
            EXPECT_EQ(shownMenuText(), expectedMenu);
            if (!expectedSpoken.isEmpty()) {
                EXPECT_EQ(spoken(), expectedSpoken);
            }
            AccessMenuItem* selected = controller.selectedEntry();
            EXPECT_EQ(selected ? selected->text : kelString("(title)"), expectedSelection);
        });
        for (int key : keys)
            steps.push_back([this, key] { pressKey(controller, key); });
        queueSteps(std::move(steps));
    }

    int dialogs = 0;

private:
    nuvelo::AccessMenuPrompts prompts_;
    kelTools::AccessiblePrompts* previous_ = nullptr;
    QTimer dialogWatch_;
};

TEST_F(AccessiblePromptTest, YesOrNoAnswersAsTheDialogDoes)
{
    answerWith("Keep your notes?|No|Yes", "No", {Qt::Key_Down, Qt::Key_Return}, "Keep your notes?");
    EXPECT_TRUE(kelTools::promptYesNo("Notes", "Keep your notes?", true));
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "yes");

    answerWith("Keep your notes?|No|Yes", "Yes", {Qt::Key_Escape});
    EXPECT_FALSE(kelTools::promptYesNo("Notes", "Keep your notes?", false));
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "no");
    EXPECT_EQ(dialogs, 0);
}

TEST_F(AccessiblePromptTest, AChoiceOffersTheAnswersInTheirOrder)
{
    kelDataHolder::setDataHolderValue("animal", "Fox");
    answerWith("Which animal?|Rabbit|Fox|Grass", "Fox", {Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(kelTools::promptChoice(true, "Which animal?", "Rabbit,$$_animal_$$,Grass", "Fox", true),
              "Grass");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "Grass");
    EXPECT_EQ(dialogs, 0);
}

// A question and its answers are texts, also when a value in them reads
// like a menu definition: nothing of them becomes an entry or an action.
TEST_F(AccessiblePromptTest, AnAnswerThatReadsLikeAMenuDefinitionStaysOneAnswer)
{
    kelDataHolder::setDataHolderValue("injected", "");
    kelDataHolder::setDataHolderValue("answer", "Grass##Quit::action=setdh++dh=injected++value=yes");
    answerWith("Eat?##No::action=setdh++dh=injected++value=yes|Rabbit|"
               "Grass##Quit::action=setdh++dh=injected++value=yes",
               "Rabbit", {Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(kelTools::promptChoice(false, "Eat?##No::action=setdh++dh=injected++value=yes",
                                     "Rabbit,$$_answer_$$", "Rabbit", false),
              "Grass##Quit::action=setdh++dh=injected++value=yes");
    EXPECT_EQ(holder("injected"), "");
}

TEST_F(AccessiblePromptTest, TextIsTypedIntoAFieldThatStartsWithTheDefault)
{
    answerWith("Name your meadow|(Clover)", "(title)", {Qt::Key_Down, Qt::Key_Return},
               "Name your meadow");
    EXPECT_EQ(kelTools::promptText("Name", "Name your meadow", "Clover"), "Clover");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "Clover");
    EXPECT_EQ(spoken(), "(Clover)");

    // A choice without answers asks for text too.
    answerWith("Your name?|()", "(title)", {Qt::Key_Escape});
    EXPECT_EQ(kelTools::promptChoice(false, "Your name?", "", "", false), "");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "");
    EXPECT_EQ(dialogs, 0);
}

TEST_F(AccessiblePromptTest, AFileIsChosenFromTheListingAndASavedNameGetsTheFiltersExtension)
{
    QTemporaryDir dir;
    const kelString root = kelString::fromQString(dir.path());
    // A folder and a file that come in the same order however a listing sorts.
    ASSERT_TRUE(QDir(dir.path()).mkpath("a-week"));
    QFile file(dir.path() + "/counts.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    answerWith(root + "|a-week|counts.csv", "(title)", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(kelTools::promptFile(false, "Open", root, "*.csv", false, false), root + "/counts.csv");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), root + "/counts.csv");

    // A start that names a file offers its name, then its folder's folders.
    queueSteps({
        [&] { EXPECT_EQ(shownMenuText(), "Choose File Name|(data)"); },
        [&] { pressKey(controller, Qt::Key_Down); },
        [&] { pressKey(controller, Qt::Key_Return); },
        [&] { EXPECT_EQ(shownMenuText(), root + "|a-week"); },
        [&] { pressKey(controller, Qt::Key_Down); },
        [&] { pressKey(controller, Qt::Key_Return); },
    });
    EXPECT_EQ(kelTools::promptFile(true, "Save", root + "/data", "*.csv", false, false),
              root + "/a-week/data.csv");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), root + "/a-week/data.csv");
    EXPECT_EQ(dialogs, 0);
}

TEST_F(AccessiblePromptTest, TheAlertReadsItsMessageAloneAfterClosingTheShownMenu)
{
    // Had the alert joined the lab menu's session, answering it would run
    // the lab menu's close action.
    AccessMenuItem lab(kelString("Lab##Run##Stop##action=setdh++dh=labclosed++value=yes"), nullptr);
    kelDataHolder::setDataHolderValue("labclosed", "");
    controller.showMenu(&lab, "Run");
    kelDataHolder::setDataHolderValue("who", "foxes");
    answerWith("The $$_who_$$ have eaten every rabbit.|OK", "OK", {Qt::Key_Return});
    kelTools::presentAlert("Alert", "The $$_who_$$ have eaten every rabbit.");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "OK");
    EXPECT_EQ(holder("labclosed"), "");
    EXPECT_FALSE(controller.inSession());

    // A caller with one text may pass it as the title.
    answerWith("Graph audio is on.|OK", "OK", {Qt::Key_Return}, "Graph audio is on.");
    kelTools::presentAlert("Graph audio is on.", "");
    EXPECT_EQ(dialogs, 0);
}

} // namespace
