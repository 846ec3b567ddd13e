// A teacher's script with mistyped lines, run through the real action manager
// in the graphical application: every line that cannot do its work says why,
// once, on the console, and in developer mode in the action log too.
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "app/core/nuveloapp.h"
#include "tests/app/actions/model_action_fixture.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QStringList>

using nuvelo::ActionManager;

namespace {

// Every warning written while it lives.
class WarningLines
{
public:
    WarningLines()
    {
        sLines = &lines;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && sLines)
                sLines->push_back(text);
        });
    }
    ~WarningLines()
    {
        qInstallMessageHandler(previous_);
        sLines = nullptr;
    }
    QStringList lines;

private:
    static QStringList* sLines;
    QtMessageHandler previous_ = nullptr;
};
QStringList* WarningLines::sLines = nullptr;

// The lab model as "Lab" (the default model), with the manager made before
// it, in the graphical application and in developer mode, the action log in
// a folder of the test's own.
class ScriptReasons : public ModelActionTest
{
protected:
    ScriptReasons()
    {
        EXPECT_TRUE(logFolder.isValid());
        kelTools::setGuiMode(true);
        kelProperty::setProperty("dev.mode", "true");
        ActionManager::setActionLogFolders({kelString::fromQString(logFolder.path())});
        ActionManager::instance();
    }
    ~ScriptReasons() override
    {
        ActionManager::release();
        kelComboAction::deleteAll();
        kelProperty::setProperty("dev.mode", "false");
        ActionManager::setActionLogFolders({});
        kelTools::setGuiMode(false);
    }

    QString actionLog() const
    {
        QFile log(logFolder.filePath("actions.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    QTemporaryDir logFolder;
};

struct MistypedLine
{
    const char* line;   // the script's action
    const char* reason; // the one line it gives
};

TEST_F(ScriptReasons, EachMistypedLineSaysWhyOnceOnTheConsoleAndInTheActionLog)
{
    const std::vector<MistypedLine> lines = {
        {"action=runsimulaton*mode=run", "Action \"runsimulaton\": unknown action name"},
        {"action=runsimulation*mode=rn",
         "Action \"runsimulation\": mode \"rn\": unknown mode (run, stop, step or reset)"},
        {"action=runsimulation", "Action \"runsimulation\": mode: not given (run, stop, step or reset)"},
        {"action=setparameter*parameterid=densty*value=2",
         "Action \"setparameter\": parameterid \"densty\": the model has no parameter with this id"},
        {"action=setparametertodefault*parameterid=distance*modle=Lab",
         "Action \"setparametertodefault\": modle \"Lab\": unknown parameter, not read "
         "(setparametertodefault reads parameterid)"},
        {"action=setsitetrait*site=Pnd*trait=Level*traittype=quan*value=9",
         "Action \"setsitetrait\": site \"Pnd\": the model has no site of this name"},
        {"action=setsitetrait*site=Pond*trait=Levle*traittype=quan*value=9",
         "Action \"setsitetrait\": trait \"Levle\": the site has no trait of this name"},
        {"action=setsitetrait*site=Pond*trait=Level*traittype=number*value=9",
         "Action \"setsitetrait\": traittype \"number\": unknown trait type (quantitative or discrete)"},
        {"action=setparameter*model=Meadow*parameterid=density*value=2",
         "Action \"setparameter\": model \"Meadow\": no such model is loaded"},
        {"action=showview*view=NoSuchPanel*visible=true",
         "Action \"showview\": view \"NoSuchPanel\": no view has this id"},
        {"action=comboaction*id=resetAndStpe",
         "Action \"comboaction\": id \"resetAndStpe\": no combo action or script has this id"},
        {"action=comboaction*id=stepper*step=5",
         "Action \"comboaction\": step \"5\": unknown parameter, not read (comboaction reads id, steps)"},
        {"action=setdh*dh=Score*vaule=3",
         "Action \"setdh\": vaule \"3\": unknown parameter, not read (setdh reads idvalue, dataholder, dh, "
         "group, value, replacein, replaceout, sigfigs)"},
        {"actoin=setdh*dh=Score*value=3", "An action without \"action=\" is not performed: actoin=setdh*dh=Score*value=3"},
        // Refused with its own line by the path check: the console has it
        // once, the action log gets it as well.
        {"action=textfile*path=/etc/hostname*readdh=Host",
         "textfile: refused the path \"/etc/hostname\": it lies outside the folders actions may read."},
    };
    QString script = "<Lab><ComboAction><Id>stepper</Id><Argument>steps</Argument>"
                     "<Action>action=debugprint*n=#steps#</Action></ComboAction>"
                     "<Script><Id>mistyped</Id>";
    for (const MistypedLine& c : lines)
        script += QString("<Action>%1</Action>").arg(QString(c.line).toHtmlEscaped());
    script += "</Script></Lab>";
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(kelString::fromQString(script), false, false));
    ASSERT_NE(root, nullptr);
    kelComboAction::loadAll(root.get());
    nuvelo::Script::loadAll(root.get());

    WarningLines warnings;
    EXPECT_EQ(ActionManager::performActionStatic("action=comboaction*id=mistyped"), 0);
    ASSERT_FALSE(ActionManager::existing()->activeScriptQueue) << "the script ran to its end";

    const QString log = actionLog();
    for (const MistypedLine& c : lines) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(warnings.lines.count(c.reason), 1) << warnings.lines.join('\n').toStdString();
        // "[yyyy-MM-dd_hh.mm.ss] " and the line, for the line with the path
        // in the form the action log gives every failure.
        const QString logged = QString(c.reason).startsWith("textfile: ")
                                   ? "Action \"textfile\": " + QString(c.reason).mid(10)
                                   : QString(c.reason);
        EXPECT_EQ(log.count("] " + logged + "\n"), 1) << log.toStdString();
    }
    // Nothing else was said about the script's actions: one line for each
    // mistyped line (Qt may warn of its own matters meanwhile).
    const QStringList aboutActions = warnings.lines.filter(QRegularExpression("^(Action \"|An action|textfile: )"));
    EXPECT_EQ(aboutActions.size(), int(lines.size())) << warnings.lines.join('\n').toStdString();
}

// Outside the graphical application (the command-line runner prints the
// reasons itself) nothing goes to the console; the action log still has it.
TEST_F(ScriptReasons, TheConsoleLineIsTheGraphicalApplicationsOnly)
{
    kelTools::setGuiMode(false);
    WarningLines warnings;
    EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=rn"), 1);
    EXPECT_EQ(warnings.lines, QStringList());
    EXPECT_EQ(ActionManager::existing()->lastFailure(),
              "Action \"runsimulation\": mode \"rn\": unknown mode (run, stop, step or reset)");
    EXPECT_EQ(actionLog().count("] Action \"runsimulation\": mode \"rn\": unknown mode"), 1);
}

// A file action that cannot use its file names it and says why: a model-file
// action in its own line on screen (on the console without a window), and
// that line, or the text file's, is the action's failure: the action log has
// it and the command-line runner prints it beside the code.
TEST_F(ScriptReasons, AFileThatCannotBeUsedIsTheActionsFailure)
{
    kelTools::setGuiMode(false);
    // The lab's own files.
    const QDir folder(module.toQString());
    const QString broken = folder.filePath("broken.xml");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<FenwoldModel><Species></FenwoldModel>");
    file.close();
    // The lab's folder, where a lab's text files may be written.
    const QString plain = nuvelo::NuveloApp::currentModulePath().toQString() + "/plain.txt";
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QString blocked = plain + "/inner.txt";
    struct Row
    {
        QString action;
        QString starts; // how the failure line begins
        QString holds;  // and what it names
    };
    const std::vector<Row> rows = {
        {"action=savemodelxml*path=/etc/nuvelo-model.xml",
         "Action \"savemodelxml\": path \"/etc/nuvelo-model.xml\": Model file could not be written: "
         "/etc/nuvelo-model.xml (",
         "it lies outside the folders this action may write"},
        {"action=loadmodelxml*path=" + broken, "Action \"loadmodelxml\": path \"" + broken + "\": ",
         "Mismatched XML tags"},
        {"action=loadsimfile*simfile=" + folder.filePath("none.sim"),
         "Action \"loadsimfile\": simfile \"" + folder.filePath("none.sim") + "\": ", "none.sim"},
        // A text file below a file, where no folder can be made.
        {"action=textfile*path=" + blocked + "*writetext=x",
         "Action \"textfile\": path \"" + blocked + "\": could not be written: " + blocked + " (", ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action.toStdString());
        EXPECT_EQ(ActionManager::performActionStatic(kelString::fromQString(row.action)), 1);
        const QString failure = ActionManager::existing()->lastFailure().toQString();
        EXPECT_TRUE(failure.startsWith(row.starts)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(row.holds)) << failure.toStdString();
        EXPECT_TRUE(actionLog().contains("] " + failure.section('\n', 0, 0))) << actionLog().toStdString();
    }
}

} // namespace
