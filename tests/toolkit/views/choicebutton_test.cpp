// The choice button model: items from XML, the initial choice, picks and the data holder.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelchoicebutton.h"

namespace {

// The smallest display: an index into the items and a log of performed actions.
class ListChoice : public kelChoiceButton
{
public:
    ListChoice() : kelChoiceButton(nullptr, "choice") {}
    int getCurrentIndex() override { return index; }
    void setCurrentIndex(int i) override { index = i; }
    void clearItems() override
    {
        items.clear();
        index = -1;
    }
    kelString getButtonName() override { return "chooser"; }
    void performChoiceAction(const kelString& action) override { performed.push_back(action); }
    kelChoiceItem* getSelectedItem() override
    {
        return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
    }
    int index = -1;
    std::vector<kelString> performed;
};

std::unique_ptr<ListChoice> load(const kelString& body)
{
    std::unique_ptr<ListChoice> choice(new ListChoice);
    choice->loadFromXML(parseXml("<Choice>" + body + "</Choice>").get());
    return choice;
}

TEST(ChoiceButton, ItemDefaultsAndInitialChoice)
{
    auto choice = load("<ChoiceItem><UpImage>fox.png</UpImage><DisabledUpImage>grey.png</DisabledUpImage>"
                       "<Toggle>ON</Toggle><StartItem>yes</StartItem></ChoiceItem>"
                       "<ChoiceItem><Text>Hare</Text></ChoiceItem>"
                       "<ChoiceItem><Text>Lynx</Text><Value>3</Value></ChoiceItem>"
                       "<ChoiceItem><Text>Owl</Text><StartItem>True</StartItem></ChoiceItem>"
                       "<InitialChoiceIndex>2</InitialChoiceIndex><InitialChoice>Hare</InitialChoice>");
    const kelChoiceItem& fox = choice->getItems()[0];
    EXPECT_EQ(fox.text, "fox.png");
    EXPECT_EQ(fox.value, "fox.png");
    EXPECT_EQ(fox.disabledImage, "grey.png");
    EXPECT_TRUE(fox.toggle);
    EXPECT_FALSE(fox.startItem);
    EXPECT_EQ(choice->getItems()[1].value, "Hare");
    // The index picks Lynx; the later start item Owl overrides it.
    EXPECT_EQ(choice->index, 3);
    EXPECT_EQ(choice->getData(), "Owl");
    choice->setData("3");
    EXPECT_EQ(choice->index, 2);
    EXPECT_EQ(choice->getData(), "3");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("choice"), "3");
    choice->setData("nothing");
    EXPECT_EQ(choice->index, 2);
    EXPECT_EQ(choice->findItem(""), -1);
    EXPECT_EQ(choice->findItem("fox.png"), 0);
    EXPECT_EQ(choice->getItemId(9), "");
    const auto some = choice->getItemsById({"3", "none", "fox.png"});
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].text, "Lynx");
    EXPECT_EQ(some[1].text, "fox.png");
    EXPECT_EQ(choice->getItemsById({}).size(), 4u);
}

TEST(ChoiceButton, PicksRunItemActionsThenTheCommonOnes)
{
    auto choice = load("<ChoiceItem><Text>A</Text><Action>action=a1</Action></ChoiceItem>"
                       "<ChoiceItem><Text></Text><Value></Value></ChoiceItem>"
                       "<ItemSelectedAction><ItemId>A</ItemId><Action>action=a2</Action></ItemSelectedAction>"
                       "<ItemSelectedAction><ItemId>nobody</ItemId><Action>action=lost</Action></ItemSelectedAction>"
                       "<ItemSelectedAction><Action>action=lost too</Action></ItemSelectedAction>"
                       "<AlwaysAction>action=always</AlwaysAction><InitialChoice>A</InitialChoice>");
    EXPECT_EQ(choice->index, 0);
    choice->onItemChosen(0);
    choice->onItemChosen(1);
    EXPECT_EQ(choice->performed,
              (std::vector<kelString>{"action=a1", "action=a2", "action=always", "action=always"}));
    // An empty id finds nothing, even an item whose text is empty.
    EXPECT_EQ(choice->findItem(""), -1);
    EXPECT_EQ(choice->getAllItems()[0].actions.size(), 2u);
}

TEST(ChoiceButton, MenuHeaderIgnoresInitialChoicesAndShowsAgain)
{
    auto choice = load("<MenuDisplayItem><Text>Choose</Text><Action>action=header</Action></MenuDisplayItem>"
                       "<InitialChoiceIndex>1</InitialChoiceIndex><InitialChoice>B</InitialChoice>"
                       "<ChoiceItem><Text>A</Text><StartItem>t</StartItem></ChoiceItem>"
                       "<ChoiceItem><Text>B</Text><Value></Value><Action>action=b</Action></ChoiceItem>");
    EXPECT_TRUE(choice->hasMenuDisplayItem());
    ASSERT_EQ(choice->getItems().size(), 3u);
    EXPECT_EQ(choice->index, 0);
    choice->onItemChosen(0);
    EXPECT_TRUE(choice->performed.empty());
    choice->setCurrentIndex(2);
    // The selected item's value is empty: the holder reads its text.
    EXPECT_EQ(choice->getData(), "B");
    choice->onItemChosen(2);
    EXPECT_EQ(choice->performed, (std::vector<kelString>{"action=b"}));
    EXPECT_EQ(choice->index, 0);
}

TEST(ChoiceButton, ADelegateHearsThePick)
{
    struct Recorder : kelChoiceButtonDelegate
    {
        void itemChosen(const kelString& button, const kelString& id) override { heard = button + ":" + id; }
        kelString heard;
    } recorder;
    struct Delegated : ListChoice
    {
        explicit Delegated(kelChoiceButtonDelegate* d) { delegate_ = d; }
    } choice(&recorder);
    choice.loadFromXML(parseXml("<C><ChoiceItem><Text>A</Text><Action>action=a</Action></ChoiceItem></C>").get());
    choice.onItemChosen(0);
    EXPECT_EQ(recorder.heard, "chooser:A");
    EXPECT_TRUE(choice.performed.empty());
    // Nothing was selected when loading: the holder reads empty.
    EXPECT_EQ(choice.getData(), "");
}

} // namespace
