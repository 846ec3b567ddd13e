// The text choice button: entries from items, the current entry, running a
// choice (again), icon entries and the data holder.
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/textchoicebutton.h"
#include "tests/app/ui/hostedtest.h"

using nuvelo::TextChoiceButton;

namespace {

// Builds choice buttons from XML and checks their entries, which one is current and which actions
// a pick runs. A pick is imitated by emitting the activated signal, and the actions it causes are
// read from the fixture's sink. The data holder named after the ViewId is the second way in: it
// selects an entry by value and must leave the sink empty.
class TextChoiceButtonTest : public HostedUiTest
{
protected:
    TextChoiceButton* make(const kelString& keys)
    {
        return build<TextChoiceButton>("<ChoiceButton><ViewId>pick</ViewId>" + keys + "</ChoiceButton>");
    }
};

// The items differ in what they leave out: Red has every key, the second has an empty text but a
// value, and Blue has no Value. AlwaysAction belongs to the button, not to an item, and runs after
// the chosen item's own action.
const char* const kItems =
    "<ChoiceItem><Text>Red</Text><Value>r</Value><Action>chose red</Action></ChoiceItem>"
    "<ChoiceItem><Text></Text><Value>blank</Value><Action>chose blank</Action></ChoiceItem>"
    "<ChoiceItem><Text>Blue</Text><Action>chose blue</Action></ChoiceItem>"
    "<AlwaysAction>always</AlwaysAction>";

TEST_F(TextChoiceButtonTest, ItemsBecomeEntriesAndTheInitialChoiceIsCurrent)
{
    TextChoiceButton* button = make(kelString(kItems) + "<InitialChoice>Blue</InitialChoice>");
    ASSERT_TRUE(button);
    ASSERT_EQ(button->count(), 3);
    EXPECT_EQ(button->itemText(1), "");
    EXPECT_EQ(button->itemData(1).toString(), "blank");
    // Blue has no Value, so its text stands in for one: InitialChoice matches it and the data
    // holder gives it back.
    EXPECT_EQ(button->currentIndex(), 2);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("pick"), "Blue");
    EXPECT_TRUE(button->isType("TextChoiceButton") && button->isType("kelChoiceButton"));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // Setting the holder selects by value and runs nothing.
    sink.actions.clear();
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("pick", "blank"));
    EXPECT_EQ(button->currentIndex(), 1);
    EXPECT_TRUE(sink.actions.empty());

    // An id that names no item keeps the first entry the filling made current.
    TextChoiceButton* unknown = make(kelString(kItems) + "<InitialChoice>Green</InitialChoice>");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->currentIndex(), 0);
    EXPECT_EQ(unknown->currentText(), "Red");
}

TEST_F(TextChoiceButtonTest, ChoosingRunsTheItemsActionsEvenForTheCurrentEntry)
{
    TextChoiceButton* button = make(kItems);
    ASSERT_TRUE(button);
    // Drops whatever building the button may have recorded, so the exact list below covers only
    // the picks.
    sink.actions.clear();
    // Makes the entry current beforehand, so both signals are for an entry that is already chosen.
    // The call itself runs nothing: the four recorded actions are two pairs, one for each signal.
    button->setCurrentIndex(2);
    emit button->activated(2);
    emit button->activated(2);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"chose blue", "always", "chose blue", "always"}));

    // With a header entry, picking the header does nothing and any pick
    // shows the header again.
    TextChoiceButton* headed =
        make(kelString("<MenuDisplayItem><Text>Colour…</Text></MenuDisplayItem>") + kItems);
    ASSERT_TRUE(headed);
    // The header takes index 0 and moves the items up by one, so Blue is now 3 instead of 2.
    ASSERT_EQ(headed->count(), 4);
    sink.actions.clear();
    emit headed->activated(0);
    EXPECT_TRUE(sink.actions.empty());
    headed->setCurrentIndex(3);
    emit headed->activated(3);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"chose blue", "always"}));
    // The index was set to 3 just before the pick, so 0 shows that the pick itself brought the
    // header back.
    EXPECT_EQ(headed->currentIndex(), 0);
}

TEST_F(TextChoiceButtonTest, IconEntriesTakeTheLargestImageSize)
{
    kelGraphicsTool* tool = nuvelo::DrawTool::instance();
    auto* small = new QImage(16, 16, QImage::Format_ARGB32);
    small->fill(Qt::red);
    auto* wide = new QImage(32, 24, QImage::Format_ARGB32);
    wide->fill(Qt::blue);
    tool->addImage("choice_small", small);
    tool->addImage("choice_wide", wide);
    // Starts without items, so the entries come only from the addChoice calls below.
    TextChoiceButton* button = make("<Enabled>false</Enabled>");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    // Smaller than both images, so the size has to grow as entries are added, ending at the 32 by
    // 24 of the larger one.
    button->setIconSize(QSize(8, 8));
    kelChoiceItem first("First", "1");
    first.upImage = "choice_small";
    kelChoiceItem second("Second", "2");
    second.upImage = "choice_wide";
    kelChoiceItem plain("Plain", "3");
    // This name was never added to the tool, while the down image below was.
    plain.upImage = "no_such_image";
    plain.downImage = "choice_small";
    button->addChoice(first);
    button->addChoice(second);
    button->addChoice(plain);
    EXPECT_EQ(button->iconSize(), QSize(32, 24));
    ASSERT_EQ(button->count(), 3);
    EXPECT_FALSE(button->itemIcon(0).isNull());
    // An entry with an icon shows no text, though its item was given "First".
    EXPECT_EQ(button->itemText(0), "");
    EXPECT_EQ(button->itemData(1).toString(), "2");
    // No up image held: a text entry, whatever its other images.
    EXPECT_TRUE(button->itemIcon(2).isNull());
    EXPECT_EQ(button->itemText(2), "Plain");
    EXPECT_EQ(button->getItems().size(), 3u);
    // The icon is what the entry draws.
    const QPixmap drawn = button->itemIcon(1).pixmap(QSize(32, 24));
    // The pixel at (16, 12) is the middle of the 32 by 24 image, away from its edges.
    EXPECT_EQ(QColor(drawn.toImage().pixel(16, 12)), QColor(Qt::blue));
}

} // namespace
