// The interface actions for background images, smart images, sound, video
// and prompts, through the action manager on the fixture lab.
#include "tests/app/actions/uiactions_fixture.h"
#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/views/kelview.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>

namespace {

// Actions are run against the fixture's view "box" and checked through the object they change: the
// background's image blocks, a smart image's current name or the data holder with the user's
// answer. Message boxes are collected in alerts, which grows until a test clears it, so counts
// depend on what ran before. Prompts that need a choice open a dialog inside run(), so the answer
// has to be set up with answerNextDialog() before the action is started.
class UiMediaActionsTest : public UiActionsTest
{
};

TEST_F(UiMediaActionsTest, ViewImagesCarryTheirAlignmentCodes)
{
    kelBackgroundRenderer* background = view<kelView>("box")->getBackgroundRenderer();
    EXPECT_EQ(run("action=addviewimage*view=box*image=sun*x=5*y=6*halign=Right*valign=Bottom"), 0);
    EXPECT_EQ(run("action=addviewimage*view=box*image=sun*x=5*y=6"), 0);
    EXPECT_EQ(run("action=addviewimage*view=box*image=sun*halign=left*valign=TOP"), 0);
    const auto& blocks = background->getBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    // The alignments are stored as numbers: across, 1 is left and 2 is right; down, 3 is top and 4
    // is bottom; 0 means none was given. Case does not matter, as "left" with "TOP" gives 1 and 3.
    EXPECT_EQ(std::make_pair(blocks[0]->hAlign, blocks[0]->vAlign), std::make_pair(2, 4));
    EXPECT_EQ(std::make_pair(blocks[1]->hAlign, blocks[1]->vAlign), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(blocks[2]->hAlign, blocks[2]->vAlign), std::make_pair(1, 3));
    EXPECT_EQ(run("action=clearviewimages*view=box"), 0);
    EXPECT_TRUE(background->getBlocks().empty());
    EXPECT_EQ(run("action=addviewimage*view=nosuchview*image=sun"), 1);
    EXPECT_EQ(run("action=addviewimage*renderer=nosuchrenderer*image=sun"), 1);
    // With neither a view nor a renderer named there is nothing to clear, which counts as a
    // failure.
    EXPECT_EQ(run("action=clearviewimages"), 1);
}

TEST_F(UiMediaActionsTest, SmartImagesStepAndTime)
{
    // The id "lights" is what the actions below look up, so the image must exist under it before
    // the first one runs.
    auto* image = new kelSmartImage(view<kelView>("box"), "lights", false);
    for (const char* name : {"red", "amber", "green"}) {
        QImage* picture = new QImage(4, 4, QImage::Format_ARGB32);
        // The pictures are all red whatever their names, since the test compares image names and
        // never pixels.
        picture->fill(Qt::red);
        ASSERT_TRUE(image->addImage(name, kelString(), picture));
    }
    // Without steps or toimage the image moves on by one. The first image added is the current one
    // at the start, so red becomes amber.
    EXPECT_EQ(run("action=advancesmartimage*id=lights"), 0);
    EXPECT_EQ(image->getCurrentImageName(), "amber");
    EXPECT_EQ(run("action=advancesmartimage*id=lights*toimage=red"), 0);
    EXPECT_EQ(image->getCurrentImageName(), "red");
    // The fraction is cut: 2.7 counts as two steps, from red over amber to green.
    EXPECT_EQ(run("action=advancesmartimage*id=lights*steps=2.7"), 0);
    EXPECT_EQ(image->getCurrentImageName(), "green");
    EXPECT_EQ(run("action=advancesmartimage*id=nosuchimage"), 1);

    EXPECT_EQ(run("action=runsmartimagetimer*id=lights*mode=start*millis=40"), 0);
    EXPECT_TRUE(image->isTimerRunning());
    EXPECT_EQ(run("action=runsmartimagetimer*id=lights*mode=stop"), 0);
    EXPECT_FALSE(image->isTimerRunning());
    // A mode other than start or stop is refused, even though the image exists.
    EXPECT_EQ(run("action=runsmartimagetimer*id=lights*mode=pause"), 1);
    EXPECT_EQ(run("action=runsmartimagetimer*id=gone*mode=start"), 1);
}

TEST_F(UiMediaActionsTest, SoundVideoAndPrompts)
{
    // Without a sound manager nothing plays and the action is still done.
    EXPECT_EQ(run("action=playsound*sound=beep"), 0);
    // The view "box" exists but is of another kind, while "gone" in the next call does not exist.
    // Both give 1, and the alert text is what tells the two apart.
    EXPECT_EQ(run("action=videoplayback*view=box*mode=play"), 1);
    EXPECT_EQ(run("action=videoplayback*view=gone*mode=play"), 1);
    // The lab's own actions say in the window why they did nothing.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].first, "Action Error");
    EXPECT_EQ(alerts.alerts[0].second.toStdString(),
              "Action \"videoplayback\": view \"box\": the view with this id is an InterfacePanel, not a VideoView");
    EXPECT_EQ(alerts.alerts[1].second.toStdString(), "Action \"videoplayback\": view \"gone\": no view has this id");
    // Emptied so that the next count covers the prompt alone.
    alerts.alerts.clear();

    EXPECT_EQ(run("action=promptuser*mode=alert*text=Look out"), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Look out");

    // Options win over the mode: the answers are offered, not yes and no.
    QStringList offered;
    // Set up before run(), because the dialog opens inside the action. An ASSERT in this function
    // leaves just the function, not the whole test.
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        QAbstractButton* pear = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            offered << button->text();
            if (button->text() == "Pear")
                pear = button;
        }
        ASSERT_TRUE(pear);
        pear->click();
    });
    EXPECT_EQ(run("action=promptuser*mode=yesno*options=Apple,Pear*text=Which?"), 0);
    // Qt orders message box buttons by platform, so the labels are sorted before they are
    // compared.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Apple", "Pear"}));
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "Pear");

    // "ANY" in a file filter means every file.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QStringList filters;
    // The filters can be read here because the non-native dialog is an ordinary widget. They are
    // copied before reject() closes it.
    answerNextDialog([&](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(chooser);
        filters = chooser->nameFilters();
        chooser->reject();
    });
    // The chooser is cancelled, and the action still gives 0: a cancelled prompt is not a failed
    // one.
    EXPECT_EQ(run("action=promptuser*mode=savepath*filter=ANY*text=Save as*startdir=" + downloads()), 0);
    EXPECT_EQ(filters, QStringList{"*"});
}

} // namespace
