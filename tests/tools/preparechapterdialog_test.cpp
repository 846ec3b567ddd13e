// The prepare-chapter dialog: its input checks, a real run of the pipeline on
// the plain fixture module (Saxon in Java), a run that stops early, the
// content's combo route and its messages, and the log handed to the desktop.
#include "tests/tools/questioneditorfixture.h"
#include "tests/tools/authoringfolder.h"

#include "app/core/action.h"
#include "app/actions/plinovaactionperformer.h"
#include "app/ui/mainframe.h"
#include "tools/authoring/authoringtools.h"
#include "tools/authoring/preparechapterdialog.h"
#include "tools/authoring/questions/questioneditor.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using nuvelo::PrepareChapterContentDialog;

// The "PrepareContentComplete" broadcasts, with their arguments.
class CompletionRecorder : public Listener
{
public:
    // Listens to the broadcasts of all models. A recorder must exist before the button is clicked,
    // because an earlier broadcast is not kept.
    CompletionRecorder() { listenTo("PrepareContentComplete", Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        if (event.isEvent("PrepareContentComplete"))
            events.push_back(event);
    }
    // Kept as copies, so a test can read the arguments after the broadcast is over.
    std::vector<kelEvent> events;
};

// Stands in for the desktop, which CI does not have: keeps the file URLs
// it is asked to open.
class DesktopStandIn : public QObject
{
    Q_OBJECT
public:
    // From here on Qt passes file URLs to show(), which it finds by name. That needs the Q_OBJECT
    // macro, a slot declaration and the moc file included at the end.
    DesktopStandIn() { QDesktopServices::setUrlHandler("file", this, "show"); }
    // Qt would otherwise keep a handler that points to a destroyed object, and the next file URL
    // would go there.
    ~DesktopStandIn() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> shown;

public Q_SLOTS:
    void show(const QUrl& url) { shown << url; }
};

// Gives each test a labs folder with a few modules, and finds the dialog's widgets by their object
// names. A renamed widget makes findChild return null, which the helpers do not check.
class PrepareChapterDialogTest : public ::testing::Test
{
protected:
    // The dialog fills its module list from the labs folder, so folders that a test adds have to
    // be there before makeDialog.
    void SetUp() override
    {
        mFolder.copyFixture("modules/common", "labs/common");
        mFolder.copyFixture("modules/plain", "labs/plain");
        mFolder.copyFixture("modules/workbook", "labs/workbook");
        mLabs = mFolder.file("labs");
    }

    // Takes both paths from the test, so that an empty or missing folder can be tried as well.
    std::unique_ptr<PrepareChapterContentDialog> makeDialog(const QString& xslt, const QString& labs)
    {
        return std::make_unique<PrepareChapterContentDialog>(kelString::fromQString(xslt), kelString::fromQString(labs));
    }

    static QString status(const PrepareChapterContentDialog& dialog)
    {
        return dialog.findChild<QPlainTextEdit*>("statusMessagesTextEdit")->toPlainText();
    }

    static QPushButton* button(const PrepareChapterContentDialog& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(name);
    }

    // Gives the names in the order the user sees them, which the tests compare too.
    static QStringList modules(const PrepareChapterContentDialog& dialog)
    {
        auto* combo = dialog.findChild<QComboBox*>("moduleListComboBox");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }

    // The wait handles events while the run goes on, up to ten minutes. A timeout is recorded as a
    // failure but does not end the test, so the checks after it still run.
    static void waitForEnd(const PrepareChapterContentDialog& dialog)
    {
        // Each sheet is a Java start; a whole run is a few of them.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isRunning(); }, 600000));
    }

    AuthoringFolder mFolder;
    QString mLabs;
};

TEST_F(PrepareChapterDialogTest, InputChecksNameTheMissingFolder)
{
    const QString xslt = mFolder.file("xslt");
    // An empty folder is enough here: the input checks ask for the folder, not for the sheets in
    // it.
    QDir().mkpath(xslt);
    struct Case
    {
        QString xslt;
        QString labs;
        QStringList modules;
        const char* message;
    };
    // In the first case the modules are listed although the xslt path is empty, so the list
    // depends on the labs path alone. A labs path with a slash at its end is refused like a
    // missing one, and both leave the list empty.
    const Case cases[] = {
        {"", mLabs, {"common", "plain", "workbook"}, "Please identify the xslt directory path."},
        {xslt, mLabs + "/", {}, "Please identify the labs directory path."},
        {xslt, mFolder.file("nolabs"), {}, "Please identify the labs directory path."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto dialog = makeDialog(c.xslt, c.labs);
        EXPECT_EQ(modules(*dialog), c.modules);
        // A refused run must leave nothing of a started one behind: no wait cursor, no log button
        // and no run in progress.
        button(*dialog, "prepareButtonFull")->click();
        EXPECT_EQ(status(*dialog), c.message);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(button(*dialog, "openLogButton")->isHidden());
        EXPECT_FALSE(dialog->isRunning());
    }

    // A module folder that went away since the list was filled.
    auto dialog = makeDialog(xslt, mLabs);
    // The module is chosen while its folder still exists. The list is not filled again, so the
    // click meets a name without a folder.
    dialog->findChild<QComboBox*>("moduleListComboBox")->setCurrentText("plain");
    QDir(mLabs + "/plain").removeRecursively();
    // Uses the other button, so both ways to start a run are seen to check the input.
    button(*dialog, "makePrintableButton")->click();
    EXPECT_EQ(status(*dialog), "Please select a valid module.");
    EXPECT_EQ(dialog->windowTitle(), "Prepare Chapter Content");
    EXPECT_EQ(dialog->size(), QSize(640, 640));
}

TEST_F(PrepareChapterDialogTest, AFixtureRunReportsAndAnnouncesItsEnd)
{
    mFolder.copyFixture("modules/alt_common", "labs/alt_common");
    mFolder.copyFixture("modules/plinova_library", "labs/plinova_library");
    const QString xslt = mFolder.makeXsltFolder();
    auto dialog = makeDialog(xslt, mLabs);
    dialog->findChild<QComboBox*>("moduleListComboBox")->setCurrentText("workbook");
    // Made before the click, so that a broadcast sent too early would be seen by the check below.
    CompletionRecorder completions;
    DesktopStandIn desktop;

    button(*dialog, "prepareButtonFull")->click();
    // The click returns while the run is still going on, so the busy state can be checked here:
    // both buttons disabled, the wait cursor set and no end announced.
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(button(*dialog, "prepareButtonFull")->isEnabled());
    EXPECT_FALSE(button(*dialog, "makePrintableButton")->isEnabled());
    // An assertion and not an expectation, because the next line uses the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(completions.events.empty());
    waitForEnd(*dialog);
    // Delivers events that may still be queued when the dialog stops reporting a run, before the
    // results are read.
    QCoreApplication::processEvents();

    const QString text = status(*dialog);
    EXPECT_TRUE(text.startsWith("Preparing module...\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Chapter content processing finished.")) << text.toStdString();
    // The sheets ran through Saxon.
    EXPECT_TRUE(QFileInfo::exists(mLabs + "/workbook/json/modules-workbook.json")) << text.toStdString();
    EXPECT_TRUE(button(*dialog, "prepareButtonFull")->isEnabled());
    EXPECT_TRUE(button(*dialog, "makePrintableButton")->isEnabled());
    EXPECT_FALSE(button(*dialog, "openLogButton")->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Exactly one broadcast for a run; the assertion also guards the index used below.
    ASSERT_EQ(completions.events.size(), 1u);
    EXPECT_EQ(completions.events[0].getArgument("Module"), "workbook");
    EXPECT_EQ(completions.events[0].getArgument("ModulePath").toQString(), mLabs + "/workbook");
    EXPECT_EQ(completions.events[0].getArgument("XsltDir").toQString(), xslt);

    // The dialog's log lies in instructions_source under the name PCCLog.txt, whereas the
    // command-line tests read PccLog.txt in the module folder itself.
    const QString log = mLabs + "/workbook/instructions_source/PCCLog.txt";
    ASSERT_TRUE(QFileInfo::exists(log));
    button(*dialog, "openLogButton")->click();
    ASSERT_EQ(desktop.shown.size(), 1);
    EXPECT_EQ(desktop.shown[0], QUrl::fromLocalFile(log));
}

TEST_F(PrepareChapterDialogTest, ARunThatStopsEarlyStillEnds)
{
    const QString xslt = mFolder.file("xslt");
    QDir().mkpath(xslt);
    // A module without any content, so the run cannot get past its start.
    QDir().mkpath(mLabs + "/empty-iOS");
    auto dialog = makeDialog(xslt, mLabs);
    EXPECT_EQ(modules(*dialog), QStringList({"common", "empty-iOS", "plain", "workbook"}));
    dialog->findChild<QComboBox*>("moduleListComboBox")->setCurrentText("empty-iOS");
    CompletionRecorder completions;
    button(*dialog, "prepareButtonFull")->click();
    waitForEnd(*dialog);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(button(*dialog, "openLogButton")->isHidden());
    EXPECT_TRUE(button(*dialog, "prepareButtonFull")->isEnabled());
    // The end is announced once even when the run stops early, so a listener does not wait for it
    // in vain.
    EXPECT_EQ(completions.events.size(), 1u);
    // At least one line break means that more than a single line was reported.
    EXPECT_GT(status(*dialog).count('\n'), 0) << status(*dialog).toStdString();

    // No log file: Open Log shows nothing.
    DesktopStandIn desktop;
    // The path is asked from the dialog, so the test removes the very file that the button would
    // open.
    QFile::remove(dialog->logFilePath().toQString());
    button(*dialog, "openLogButton")->click();
    EXPECT_TRUE(desktop.shown.isEmpty());
}

TEST_F(PrepareChapterDialogTest, AnIosModuleTakesTheIosCommonFolder)
{
    // The plain module under a name that ends in -iOS, and the alternative files as common-iOS. No
    // option is set in the dialog: the ending of the module's name alone selects that folder.
    mFolder.copyFixture("modules/plain", "labs/plain-iOS");
    mFolder.copyFixture("modules/alt_common", "labs/common-iOS");
    mFolder.copyFixture("modules/plinova_library", "labs/plinova_library");
    auto dialog = makeDialog(mFolder.makeXsltFolder(), mLabs);
    dialog->findChild<QComboBox*>("moduleListComboBox")->setCurrentText("plain-iOS");
    button(*dialog, "prepareButtonFull")->click();
    waitForEnd(*dialog);
    // This text is in the alternative folder's file, so it shows that the iOS folder won over the
    // common one.
    EXPECT_EQ(mFolder.read("labs/plain-iOS/css/shared/buttons.css"), "alternative buttons\n") << status(*dialog).toStdString();
    // The rest still comes from the common folder.
    EXPECT_TRUE(QFileInfo::exists(mLabs + "/plain-iOS/css/shared/math.css"));
}

TEST_F(PrepareChapterDialogTest, TheCombosMessagesArriveAndItsEndIsAnnouncedAtOnce)
{
    const QString xslt = mFolder.file("xslt");
    QDir().mkpath(xslt);
    auto dialog = makeDialog(xslt, mLabs);
    // Messages must reach the dialog while it is hidden too.
    dialog->hide();
    Broadcaster::broadcastGlobal("PccOutput", Broadcaster::kAllModels, {{"Message", "Step One done"}});
    // Compared as a whole: the status was empty before, and the message is shown without a line
    // break after it.
    EXPECT_EQ(status(*dialog), "Step One done");

    dialog->findChild<QComboBox*>("moduleListComboBox")->setCurrentText("plain");
    dialog->findChild<QCheckBox*>("usePccCombo")->setChecked(true);
    CompletionRecorder completions;
    button(*dialog, "prepareButtonFull")->click();
    // No waiting here: on the combo route the run is already over when the click returns, so its
    // end must have been announced and the buttons enabled by then.
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(completions.events.size(), 1u);
    EXPECT_FALSE(button(*dialog, "openLogButton")->isHidden());
    EXPECT_TRUE(button(*dialog, "prepareButtonFull")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The earlier "Step One done" is gone, so a new run starts with a cleared status.
    EXPECT_EQ(status(*dialog), "Preparing module...");
}

TEST_F(PrepareChapterDialogTest, TheContentActionsOpenTheInstalledDialogs)
{
    // Installed before any action is performed, since the actions below are expected to open these
    // dialogs.
    nuvelo::installAuthoringTools();
    nuvelo::MainFrame* frame = nuvelo::MainFrame::instance(true);
    ASSERT_NE(frame, nullptr);
    nuvelo::PlinovaActionPerformer performer;
    std::unique_ptr<nuvelo::Action> prepare(nuvelo::Action::fromText("action=preparechapter"));
    EXPECT_EQ(performer.perform(*prepare), 0);
    // A window of its own: the main window keeps it, but is not its parent.
    PrepareChapterContentDialog* dialog = nullptr;
    // The dialog is not a child of the main window, so it has to be looked for among all top-level
    // windows.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<PrepareChapterContentDialog*>(window))
            dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(frame->findChild<PrepareChapterContentDialog*>(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // A QPointer turns null when its object is deleted, so it can be asked after the main window
    // is gone, when the plain pointer may no longer be used.
    const QPointer<PrepareChapterContentDialog> kept(dialog);

    // The editor tells the user that the module has no chapter.
    Seen warning;
    // Set up before the action is performed, because a message box would otherwise wait for a
    // click that never comes.
    answerBox(warning, QMessageBox::Ok);
    std::unique_ptr<nuvelo::Action> edit(nuvelo::Action::fromText("action=editquestions"));
    EXPECT_EQ(performer.perform(*edit), 0);
    EXPECT_EQ(warning.title, "Missing chapter.xml file");
    EXPECT_EQ(warning.text, "The chapter.xml file could not be located for this chapter");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_TRUE(warning.hasParent) << "over the main window";
    // Unlike the dialog, the editor is a child of the main window and is found through it. It
    // exists after the warning but is not shown.
    auto* editor = frame->findChild<nuvelo::QuestionEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isVisible()) << "without a chapter there is nothing to edit";
    // Ends the editor as a child of the window. The dialog has no parent, so its deletion has to
    // come from the window itself, which the next check confirms.
    delete frame;
    EXPECT_TRUE(kept.isNull()) << "the main window deletes it at its end";
}

} // namespace

#include "preparechapterdialog_test.moc"
