// PrepareChapterContentDialog: the authors' window for preparing one module
// of a labs folder inside the running application. The author picks the
// XSLT folder, the labs folder and a module, then prepares the module's
// content or makes its printable pages; the work runs on a worker thread
// and its progress lines appear in the dialog. Alternatively the work is
// handed to the content's "Pcc" combo action, whose "PccOutput" messages
// appear here too (also while the dialog is hidden).
//
// One run at a time: both run buttons are disabled from the start of a run
// until its processingFinished. A run's PrepareChapter and thread belong to
// the run and are deleted when the thread finishes; the dialog holds them
// only through QPointer. The dialog waits for a run still working when it is
// destroyed.
//
// Main thread only (progress arrives through queued connections). Made once
// by the main window and kept to the end of the application.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace nuvelo {

class PrepareChapterContentDialog : public QDialog, public Listener
{
    Q_OBJECT

public:
    PrepareChapterContentDialog(const kelString& xsltFolder, const kelString& labsFolder,
                                QWidget* parent = nullptr);
    ~PrepareChapterContentDialog() override;

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    void populateModuleList();
    bool validateInputs(const QString& startMessage);

    kelString modulePath() const { return mModulePath; }
    kelString logFilePath() const { return mLogFilePath; }
    // True while a run's worker thread exists.
    bool isRunning() const { return !mThread.isNull(); }

public Q_SLOTS:
    void onBrowseXsltPathButton(bool checked);
    void onBrowseLabsPathButton(bool checked);
    void onPrepareButtonFull(bool checked);
    void onPrintableInstruxButton(bool checked);
    void onOpenLogButton(bool checked);
    void onProcessingUpdate(QString text);
    void onProcessingComplete();

private:
    void buildForm();
    void startRun(const kelString& alternativeCommon, bool printable);
    void setRunButtonsEnabled(bool enabled);
    QString chooseFolder(const QString& title);

    QLineEdit* mLabsPath = nullptr;
    QLineEdit* mXsltPath = nullptr;
    QComboBox* mModules = nullptr;
    QPlainTextEdit* mStatus = nullptr;
    QPushButton* mPrepare = nullptr;
    QPushButton* mPrintable = nullptr;
    QPushButton* mOpenLog = nullptr;
    QCheckBox* mUsePcc = nullptr;
    kelString mLogFilePath;
    kelString mModulePath;
    kelString mXsltFolder;
    QPointer<QThread> mThread;
};

} // namespace nuvelo
