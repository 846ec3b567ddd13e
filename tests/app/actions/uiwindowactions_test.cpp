// The interface actions on containers, through the action manager on the
// fixture lab: tab pages and the notes archive round trip (kept inside the
// download folder), drawers with their readings, the magnifier and windows.
#include "app/ui/drawer.h"
#include "app/ui/loupe.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "tests/support/smalldisk.h"
#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/views/keltabview.h"
#include "app/core/nuveloapp.h"
#include "toolkit/views/keldialogfolder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

class UiWindowActionsTest : public UiActionsTest
{
protected:
    kelTabView& tabs() { return *view<kelTabView>("notes"); }
    kelStringVector labels()
    {
        kelStringVector out;
        for (int i = 0; i < tabs().pageCount(); ++i)
            out.push_back(tabs().getTabLabel(i));
        return out;
    }
    // Clicks the message box button for yes or no.
    static void answerYesNo(bool yes, std::function<void()> then = {})
    {
        answerNextDialog([yes, then](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            if (then)
                then();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    }
};

TEST_F(UiWindowActionsTest, TabsActivateAddAndRemove)
{
    ASSERT_TRUE(view<kelTabView>("notes"));
    EXPECT_EQ(run("action=activatetab*tabview=notes*index=1"), 0);
    EXPECT_EQ(tabs().getActivePageIndex(), 0);
    EXPECT_EQ(run("action=activatetab*tabview=notes*label=b"), 0);
    EXPECT_EQ(tabs().getActivePageIndex(), 1);
    EXPECT_EQ(run("action=activatetab*tabview=notes*label=zzz"), 1);
    EXPECT_EQ(run("action=activatetab*tabview=notes"), 1);
    EXPECT_EQ(run("action=activatetab*tabview=box*index=1"), 1);

    EXPECT_EQ(run("action=addtab*tabview=notes*template=page*label=c*viewid=pagec"), 0);
    EXPECT_EQ(labels(), (kelStringVector{"a", "b", "c"}));
    EXPECT_TRUE(view("pagec"));
    EXPECT_EQ(run("action=addtab*tabview=notes*template=nosuchtemplate*label=d"), 1);
    EXPECT_EQ(run("action=activatetab*tabview=notes*index=1"), 0);
    EXPECT_EQ(run("action=removetab*tabview=notes*index=Active"), 0);
    EXPECT_EQ(labels(), (kelStringVector{"b", "c"}));
    EXPECT_EQ(run("action=removetab*tabview=gone"), 1);
}

TEST_F(UiWindowActionsTest, NotesArchiveRoundTripStaysInTheDownloadFolder)
{
    ASSERT_TRUE(view<kelTabView>("notes"));
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=a/b/report"), 0);
    const QString saved = downloads().toQString() + "/a/b/report.kelnote";
    EXPECT_TRUE(QFileInfo::exists(saved));
    const kelStringVector before = labels();

    // Outside the download folder nothing is written.
    const QString outside = QDir::tempPath() + "/uiactions-outside.kelnote";
    QFile::remove(outside);
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=" + kelString::fromQString(outside)), 1);
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=../../escape"), 1);
    EXPECT_FALSE(QFileInfo::exists(outside));

    EXPECT_EQ(run("action=addtab*tabview=notes*template=page*label=extra"), 0);
    ASSERT_EQ(labels().size(), 3u);
    answerYesNo(false);
    EXPECT_EQ(run("action=loadtabs*tabview=notes*filename=" + kelString::fromQString(saved)), 0);
    EXPECT_EQ(labels(), before);
    // The name the save was given, without the extension the save added.
    EXPECT_EQ(run("action=addtab*tabview=notes*template=page*label=extra"), 0);
    answerYesNo(false);
    EXPECT_EQ(run("action=loadtabs*tabview=notes*filename=a/b/report"), 0);
    EXPECT_EQ(labels(), before);

    // Yes to saving first, then the save dialog cancelled: nothing loads.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    answerYesNo(true, [] {
        answerNextDialog([](QWidget* dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(chooser);
            chooser->reject();
        });
    });
    EXPECT_EQ(run("action=loadtabs*tabview=notes*filename=CHOOSE_FILE"), 1);
    EXPECT_EQ(labels(), before);
}

// Notes that cannot be written say where and why, and the notes stay: the
// student can save them elsewhere.
TEST_F(UiWindowActionsTest, NotesThatCannotBeWrittenNameTheFileAndWhy)
{
    ASSERT_TRUE(view<kelTabView>("notes"));
    const kelStringVector before = labels();
    // A file where the notes' folder would be.
    QFile blocker(downloads().toQString() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=blocker/report"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Save Error");
    const kelString said = alerts.alerts[0].second;
    EXPECT_TRUE(said.startsWith("The notes could not be written to " + downloads() +
                                "/blocker/report.kelnote ("))
        << said.constData();
    EXPECT_FALSE(said.endsWith("()")) << "the reason is given: " << said.constData();
    EXPECT_EQ(labels(), before);
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=elsewhere/report"), 0);
    EXPECT_TRUE(QFileInfo::exists(downloads().toQString() + "/elsewhere/report.kelnote"));
}

// Notes saved to a full disk say that the disk is full, of the file the
// student chose; nothing of the work folder the pages are built in.
TEST_F(UiWindowActionsTest, NotesOnAFullDiskSayTheDiskIsFull)
{
    ASSERT_TRUE(view<kelTabView>("notes"));
    const kelStringVector before = labels();
    const SmallDisk disk(downloads().toQString() + "/full", 64);
    ASSERT_TRUE(disk.mounted());
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(run("action=savetabs*tabview=notes*filename=full/report"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Save Error");
    EXPECT_EQ(alerts.alerts[0].second.toStdString(),
              ("The notes could not be written to " + downloads() + "/full/report.kelnote (the disk is full)")
                  .toStdString());
    EXPECT_EQ(labels(), before);
    EXPECT_FALSE(QFileInfo::exists(downloads().toQString() + "/full/report.kelnote"));
}

TEST_F(UiWindowActionsTest, DrawerReadings)
{
    auto* tray = view<nuvelo::Drawer>("tray");
    ASSERT_TRUE(tray);
    EXPECT_EQ(run("action=showdrawer*drawer=tray"), 0);
    EXPECT_TRUE(tray->isOpen());
    EXPECT_EQ(run("action=showdrawer*drawer=tray*visible=Toggle"), 0);
    EXPECT_FALSE(tray->isOpen());
    // Only a first letter f closes.
    EXPECT_EQ(run("action=showdrawer*drawer=tray*visible=no"), 0);
    EXPECT_TRUE(tray->isOpen());
    EXPECT_EQ(run("action=showdrawer*drawer=tray*visible=False"), 0);
    EXPECT_FALSE(tray->isOpen());
    EXPECT_EQ(run("action=showdrawer*drawer=box"), 1);

    const kelRect start = tray->getRect();
    EXPECT_EQ(run("action=setdrawerrect*drawer=tray*left=10"), 0);
    EXPECT_EQ(tray->getRect().min.x, 10.f);
    EXPECT_EQ(tray->getRect().max.x, start.max.x);
    // Whole numbers only: 10.5 counts as 0.
    EXPECT_EQ(run("action=setdrawerrect*drawer=tray*xmin=10.5*bottom=250"), 0);
    EXPECT_EQ(tray->getRect().min.x, 0.f);
    EXPECT_EQ(tray->getRect().max.y, 250.f);
    EXPECT_EQ(run("action=setdrawerrect*drawer=gone*left=1"), 1);
}

TEST_F(UiWindowActionsTest, LoupeDefaultsToHalfTheWindowHeight)
{
    frame().resize(640, 481);
    EXPECT_EQ(run("action=toggleloupe*on=true*mag=3"), 0);
    nuvelo::Loupe* loupe = frame().getLoupe();
    ASSERT_TRUE(loupe);
    EXPECT_TRUE(loupe->isOn());
    EXPECT_EQ(loupe->width(), frame().height() / 2);
    EXPECT_EQ(loupe->getMagnification(), 3.f);
    // An empty "on" toggles.
    EXPECT_EQ(run("action=toggleloupe"), 0);
    EXPECT_FALSE(loupe->isOn());
    EXPECT_EQ(run("action=toggleloupe"), 0);
    EXPECT_TRUE(loupe->isOn());
    EXPECT_EQ(run("action=toggleloupe*on=no"), 0);
    EXPECT_FALSE(loupe->isOn());
}

TEST_F(UiWindowActionsTest, MissingWindowsAreReported)
{
    EXPECT_EQ(run("action=closewindow*window=box"), 1);
    EXPECT_EQ(run("action=openchisquare"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Unable to find window with ID: ChiSquareCalc");
}

} // namespace

namespace {

// Tools > Run Script from File opens where a script may be chosen: the
// running lab's folder, whatever folder a dialog was answered in last.
TEST_F(UiWindowActionsTest, RunScriptFromFileOpensInTheRunningLabsFolder)
{
    QTemporaryDir lab;
    ASSERT_TRUE(lab.isValid());
    const kelString previous = nuvelo::NuveloApp::currentModulePath();
    nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(lab.path()));
    kelTools::rememberDialogAnswer(downloads() + "/elsewhere.txt", false);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString opened;
    answerNextDialog([&opened](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(chooser);
        opened = chooser->directory().absolutePath();
        chooser->reject();
    });
    EXPECT_EQ(run("action=runscriptfromfile"), 1);
    EXPECT_EQ(opened, QDir(lab.path()).absolutePath());
    nuvelo::NuveloApp::setCurrentModulePath(previous);
}

} // namespace
