/*
 * Puts a form over PrepareChapter and runs it on a worker thread, so the window stays responsive
 * during a long run. A run button first goes through validateInputs, which checks the fields and
 * copies the chosen paths into members; startRun then builds the worker and its thread, and queued
 * signals bring progress and the end back to the form. The "Use PccCombo" box instead hands the
 * same two paths to an action, whose messages arrive as PccOutput events. Both routes must end in
 * onProcessingComplete, which undoes the busy state and broadcasts PrepareContentComplete.
 */
#include "tools/authoring/preparechapterdialog.h"

#include "tools/authoring/preparechapter.h"

#include "app/actions/actionmanager.h"
#include "toolkit/events/broadcaster.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QUrl>

namespace nuvelo {

namespace {

// Gives an empty string for an empty or missing path, so the form starts with a blank field that
// validateInputs later refuses.
QString existingAbsolute(const kelString& path)
{
    const QFileInfo info(path.toQString());
    return !path.isEmpty() && info.exists() ? info.absoluteFilePath() : QString();
}

// An existing entry whose last four characters are `ending`.
bool namesFolderEndingIn(const QString& path, const char* ending)
{
    // Only the tail is compared, case-sensitively, so `ending` must be exactly four characters
    // long. "/work/labs" and "/work/mylabs" both pass for "labs", while "/work/labs/" fails
    // because its last four characters are "abs/".
    return path.right(4) == ending && QFileInfo::exists(path);
}

} // namespace

PrepareChapterContentDialog::PrepareChapterContentDialog(const kelString& xsltFolder,
                                                         const kelString& labsFolder, QWidget* parent)
    : QDialog(parent)
{
    listenTo("PccOutput", Broadcaster::kAllModels);
    // The form must exist before anything below touches its widgets, and the labs path must be set
    // before populateModuleList, which reads it back from the field.
    buildForm();
    mOpenLog->hide();
    mXsltPath->setText(existingAbsolute(xsltFolder));
    mLabsPath->setText(existingAbsolute(labsFolder));
    populateModuleList();
    mStatus->clear();
    // The browse buttons have no member, so they are found by the object names given in buildForm;
    // a name changed there must be changed here too.
    connect(findChild<QPushButton*>("browseLabsPathButton"), &QPushButton::clicked, this,
            &PrepareChapterContentDialog::onBrowseLabsPathButton);
    connect(findChild<QPushButton*>("browseXslPathButton"), &QPushButton::clicked, this,
            &PrepareChapterContentDialog::onBrowseXsltPathButton);
    connect(mPrepare, &QPushButton::clicked, this, &PrepareChapterContentDialog::onPrepareButtonFull);
    connect(mPrintable, &QPushButton::clicked, this, &PrepareChapterContentDialog::onPrintableInstruxButton);
    connect(mOpenLog, &QPushButton::clicked, this, &PrepareChapterContentDialog::onOpenLogButton);
}

PrepareChapterContentDialog::~PrepareChapterContentDialog()
{
    if (mThread) {
        // A run in progress is not interrupted: quit takes effect when the running slot returns to
        // the thread's event loop, so closing the dialog can block here until the run ends. The
        // explicit call is needed because the quit connected in startRun is queued to this thread,
        // which cannot deliver it while it waits.
        mThread->quit();
        mThread->wait();
    }
}

void PrepareChapterContentDialog::buildForm()
{
    setObjectName("PrepareChapterContentDialog");
    setWindowTitle(tr("Prepare Chapter Content"));
    resize(640, 640);
    // Names and positions a widget, then returns it as a plain QWidget, hence the casts below.
    // Each widget gets the dialog as its parent, which deletes it.
    auto place = [this](QWidget* widget, const char* name, QRect geometry) {
        widget->setObjectName(name);
        widget->setGeometry(geometry);
        return widget;
    };
    place(new QLabel(tr("labs Folder Path:"), this), "labsFolderLabel", {20, 20, 200, 20});
    mLabsPath = static_cast<QLineEdit*>(place(new QLineEdit(this), "labsPathEdit", {20, 45, 480, 24}));
    place(new QPushButton(tr("Browse..."), this), "browseLabsPathButton", {510, 42, 110, 30});
    place(new QLabel(tr("Choose a module (chapter or lab):"), this), "chooseLabel", {20, 80, 300, 20});
    mModules = static_cast<QComboBox*>(place(new QComboBox(this), "moduleListComboBox", {20, 105, 480, 26}));
    place(new QLabel(tr("xslt Folder Path:"), this), "xslFolderLabel", {20, 145, 200, 20});
    mXsltPath = static_cast<QLineEdit*>(place(new QLineEdit(this), "xsltPathEdit", {20, 170, 480, 24}));
    place(new QPushButton(tr("Browse..."), this), "browseXslPathButton", {510, 167, 110, 30});
    place(new QLabel(tr("Status Messages:"), this), "statusLabel", {20, 210, 200, 20});
    mStatus = static_cast<QPlainTextEdit*>(
        place(new QPlainTextEdit(this), "statusMessagesTextEdit", {20, 235, 600, 330}));
    mPrepare = static_cast<QPushButton*>(
        place(new QPushButton(tr("Prepare Content"), this), "prepareButtonFull", {20, 585, 150, 32}));
    mPrintable = static_cast<QPushButton*>(
        place(new QPushButton(tr("Make Printable Instrux"), this), "makePrintableButton", {180, 585, 180, 32}));
    mOpenLog = static_cast<QPushButton*>(
        place(new QPushButton(tr("Open Log"), this), "openLogButton", {370, 585, 110, 32}));
    mUsePcc = static_cast<QCheckBox*>(
        place(new QCheckBox(tr("Use PccCombo"), this), "usePccCombo", {490, 590, 130, 22}));
    // Paths change through the browse buttons, not by typing, so the module list can be refilled
    // at the moment a new labs folder is chosen.
    for (QLineEdit* edit : {mLabsPath, mXsltPath}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
}

void PrepareChapterContentDialog::handleEvent(kelEvent event, Broadcaster*)
{
    if (!event.isEvent("PccOutput"))
        return;
    // The argument is accepted under either spelling, the capitalised one first.
    kelString message = event.getArgument("Message");
    if (message.isEmpty())
        message = event.getArgument("message");
    mStatus->appendPlainText(message.toQString());
}

void PrepareChapterContentDialog::populateModuleList()
{
    // Cleared before the check, so an unsuitable labs path leaves an empty list rather than the
    // modules of the previous folder.
    mModules->clear();
    const QString labs = mLabsPath->text();
    if (!namesFolderEndingIn(labs, "labs"))
        return;
    QStringList names = QDir(labs).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    mModules->insertItems(0, names);
}

QString PrepareChapterContentDialog::chooseFolder(const QString& title)
{
    // Cancelling gives an empty string, on which both callers keep the path they had.
    return QFileDialog::getExistingDirectory(this, title, QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void PrepareChapterContentDialog::onBrowseXsltPathButton(bool)
{
    const QString chosen = chooseFolder("Please select the xslt directory");
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        mXsltPath->setText(chosen);
}

void PrepareChapterContentDialog::onBrowseLabsPathButton(bool)
{
    const QString chosen = chooseFolder("Please select the labs directory");
    if (!chosen.isEmpty() && QFileInfo::exists(chosen)) {
        mLabsPath->setText(chosen);
        populateModuleList();
    }
}

// Stops at the first problem and shows it in place of the old messages. A true result leaves the
// wait cursor set, so the caller must see to it that onProcessingComplete runs exactly once
// afterwards.
bool PrepareChapterContentDialog::validateInputs(const QString& startMessage)
{
    const QString xslt = mXsltPath->text();
    if (!namesFolderEndingIn(xslt, "xslt")) {
        mStatus->setPlainText("Please identify the xslt directory path.");
        return false;
    }
    mXsltFolder = kelString::fromQString(xslt);
    const QString labs = mLabsPath->text();
    if (!namesFolderEndingIn(labs, "labs")) {
        mStatus->setPlainText("Please identify the labs directory path.");
        return false;
    }
    // The run and its closing broadcast use this copy, so picking another module in the list
    // meanwhile does not affect them.
    mModulePath = kelString::fromQString(labs + "/" + mModules->currentText());
    // The empty name needs its own test: with nothing selected the path would be the labs folder
    // plus "/", which exists.
    if (mModules->currentText().isEmpty() || !QFileInfo::exists(mModulePath.toQString())) {
        mStatus->setPlainText("Please select a valid module.");
        return false;
    }
    mStatus->setPlainText(startMessage);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
}

void PrepareChapterContentDialog::setRunButtonsEnabled(bool enabled)
{
    mPrepare->setEnabled(enabled);
    mPrintable->setEnabled(enabled);
}

void PrepareChapterContentDialog::onPrepareButtonFull(bool)
{
    mOpenLog->hide();
    if (!validateInputs("Preparing module..."))
        return;
    // Keeps a second run from starting while the log path, module path and thread members still
    // belong to the first.
    setRunButtonsEnabled(false);
    if (mUsePcc->isChecked()) {
        // In the action string "*" separates the arguments and "=" a name from its value, so the
        // paths are escaped before they are joined in.
        ActionManager::performActionStatic("action=comboaction*id=Pcc*modulepath=" +
                                           kelTools::escapeForAction(mModulePath) + "*xsltdir=" +
                                           kelTools::escapeForAction(mXsltFolder));
        // The combo is the content's and announces no end: done at once.
        onProcessingComplete();
        return;
    }
    // The suffix is compared in lower case: a module folder "ch03-iOS" or "ch03-ios" selects
    // "common-iOS", and any other name passes an empty alternative.
    const kelString alternative = mModulePath.right(4).toLower() == "-ios" ? kelString("common-iOS") : kelString();
    startRun(alternative, false);
}

void PrepareChapterContentDialog::onPrintableInstruxButton(bool)
{
    if (!validateInputs("Preparing module..."))
        return;
    setRunButtonsEnabled(false);
    startRun(kelString(), true);
}

void PrepareChapterContentDialog::startRun(const kelString& alternativeCommon, bool printable)
{
    mLogFilePath = mModulePath + "/instructions_source/PCCLog.txt";
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    auto* chapter = new PrepareChapter(mLogFilePath, mModulePath,
                                       printable ? kelString::fromQString(mXsltPath->text()) : mXsltFolder,
                                       alternativeCommon);
    auto* thread = new QThread;
    chapter->moveToThread(thread);
    // The started signal is emitted in the new thread, where the chapter now lives, so the slot
    // does its work there.
    if (printable)
        connect(thread, &QThread::started, chapter, &PrepareChapter::makePrintableInstrux);
    else
        connect(thread, &QThread::started, chapter, &PrepareChapter::processContent);
    // The dialog lives in another thread than the emitter, so these calls are queued and the
    // widgets are touched only on the dialog's own thread.
    connect(chapter, &PrepareChapter::processingUpdate, this, &PrepareChapterContentDialog::onProcessingUpdate);
    connect(chapter, &PrepareChapter::processingFinished, this, &PrepareChapterContentDialog::onProcessingComplete);
    // The thread's event loop would otherwise go on after the run. This relies on
    // processingFinished being emitted on every exit path, early failures included.
    connect(chapter, &PrepareChapter::processingFinished, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, chapter, &QObject::deleteLater);
    mThread = thread;
    thread->start(QThread::InheritPriority);
}

void PrepareChapterContentDialog::onProcessingUpdate(QString text)
{
    mStatus->appendPlainText(text);
}

// Leaves out the signal's ok flag, so the same steps and the same broadcast follow a failed run, a
// printable run and the combo action; a listener cannot take the event as a sign of success.
void PrepareChapterContentDialog::onProcessingComplete()
{
    mOpenLog->show();
    setRunButtonsEnabled(true);
    // Pairs with the setOverrideCursor in validateInputs; Qt keeps these cursors on a stack, so
    // each set needs one restore.
    QApplication::restoreOverrideCursor();
    kelEvent::ArgumentMap arguments{{"Module", mModulePath.afterLastChar('/', false)},
                                    {"ModulePath", mModulePath},
                                    {"XsltDir", mXsltFolder}};
    Broadcaster::broadcastGlobal("PrepareContentComplete", Broadcaster::kAllModels, arguments);
}

// Does nothing when there is no such file, as after a combo action with no earlier run, where the
// button is shown but no log path was ever set.
void PrepareChapterContentDialog::onOpenLogButton(bool)
{
    // Handed to the desktop's viewer; nothing is run from the log's path.
    if (QFileInfo(mLogFilePath.toQString()).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(mLogFilePath.toQString()));
}

} // namespace nuvelo
