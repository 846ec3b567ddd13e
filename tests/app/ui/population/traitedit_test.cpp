// An individual's trait typed into its trait edit is stored in the engine,
// on Return and on leaving the field, for a discrete and a quantitative trait;
// the info window's edits do the same, and a row for a trait the species lacks
// shows no value.
#include "app/ui/actiontextedit.h"
#include "app/ui/population/infowindow.h"
#include "tests/app/core/fresh_session.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kellabel.h"

#include <QTest>

using nuvelo::InfoWindow;
using nuvelo::TraitTextEdit;
using nuvelo::UIIndividual;

namespace {

class TraitEdits : public SequenceModelTest
{
protected:
    void TearDown() override
    {
        // The info windows go while the model they show still lives.
        forgetLab();
        SequenceModelTest::TearDown();
    }
    // Selects the field's text and types over it, then ends the edit: with
    // Return, or with Tab to the next field.
    void typeInto(QWidget* edit, const char* text, QWidget* leaveFor)
    {
        ASSERT_TRUE(focusIn(host.get(), edit));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        if (leaveFor) {
            QTest::keyClick(edit, Qt::Key_Tab);
            ASSERT_TRUE(leaveFor->hasFocus());
        }
        else
            QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
};

struct TraitCase
{
    const char* trait;
    const char* typed;
    bool leave;         // leaves the field instead of pressing Return
    const char* stored; // the engine's value afterwards, as text
};

TEST_F(TraitEdits, ATypedValueIsStoredInTheIndividual)
{
    // Another field of the window, where Tab moves to.
    auto otherElement = parseXml("<ActionTextEdit><ViewId>next</ViewId></ActionTextEdit>");
    auto* other = dynamic_cast<nuvelo::ActionTextEdit*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(otherElement.get()));
    ASSERT_TRUE(other);
    other->setScreenRect(kelRect(0.f, 100.f, 50.f, 80.f, false));
    other->show();
    const TraitCase cases[] = {
        {"Beak", "long", false, "long"},
        {"Beak", "long", true, "long"},
        // Quantitative: the whole part of the number.
        {"Wing", "7.8", false, "7.00"},
        {"Wing", "-2.5", true, "-2.00"},
    };
    for (const TraitCase& c : cases) {
        SCOPED_TRACE((kelString(c.trait) + " " + c.typed).constData());
        Vantor::Individual* bird = finch(30.f, 30.f);
        ASSERT_NE(bird->getTraitValueAsString(c.trait, 3), c.stored);
        auto element = parseXml("<TraitTextEdit><ModelId>Seqs</ModelId></TraitTextEdit>");
        auto* edit = new TraitTextEdit(host.get(), c.trait, bird, pond(), seqs, 3, element.get());
        edit->setScreenRect(kelRect(0.f, 100.f, 0.f, 30.f, false));
        edit->show();
        typeInto(edit, c.typed, c.leave ? other : nullptr);
        EXPECT_EQ(bird->getTraitValueAsString(c.trait, 3), c.stored);
        delete edit;
    }
    delete other;
}

TEST_F(TraitEdits, TheInfoWindowsEditStoresItAndAMissingTraitShowsNothing)
{
    auto config = parseXml(
        "<InfoWindow><ConfigName>default</ConfigName><Width>300</Width>"
        "<Species><Name>Finch</Name>"
        "<Trait><Name>Wing</Name><Type>quantitative</Type><Editable>true</Editable></Trait>"
        "<Trait><Name>Energy</Name><Type>quantitative</Type></Trait>"
        "<Trait><Name>Colour</Name><Type>discrete</Type></Trait>"
        "<Trait><Name>Beak</Name><Type>discrete</Type></Trait>"
        "</Species></InfoWindow>");
    InfoWindow::addConfigurations({config.get()});
    Vantor::Individual* bird = finch(40.f, 40.f);
    UIIndividual record(bird, seqs, "");
    InfoWindow* window = InfoWindow::openFor(nuvelo::DrawTool::instance(),
                                             InfoWindow::configuration("default"), seqs,
                                             kelPosition(200.f, 300.f), record, pond());
    ASSERT_TRUE(window);
    settle();
    // The rows of the traits the finch lacks carry their label and no value.
    kelStringVector shown;
    for (kelLabel* label : window->findChildren<kelLabel*>())
        shown.push_back(label->getText());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Energy: "), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Colour: "), shown.end());
    for (const kelString& text : shown)
        EXPECT_FALSE(text.startsWith("1") || text.startsWith("-1")) << text.constData();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kelString()), 2);
    // Names stand right-aligned against their values, values left-aligned.
    for (kelLabel* label : window->findChildren<kelLabel*>()) {
        if (label->getText() != "Beak: " && label->getText() != "short")
            continue;
        const std::pair<int, int> ink = inkColumns(label->grab().toImage());
        ASSERT_GE(ink.first, 0) << label->getText().constData();
        // Centred text would start and end a quarter of the width inside.
        if (label->getText() == "short")
            EXPECT_LT(ink.first, label->width() / 8);
        else
            EXPECT_GT(ink.second, label->width() * 7 / 8);
    }

    const QList<TraitTextEdit*> edits = window->findChildren<TraitTextEdit*>();
    ASSERT_EQ(edits.size(), 1);
    TraitTextEdit* wing = edits.front();
    EXPECT_EQ(wing->getText(), "12.3");
    ASSERT_TRUE(focusIn(window, wing));
    QTest::keyClick(wing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(wing, "9");
    QTest::keyClick(wing, Qt::Key_Return);
    settle();
    EXPECT_FLOAT_EQ(bird->getQuantTraitValue("Wing"), 9.f);
}

} // namespace
