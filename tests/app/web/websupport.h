// What the web-view tests share: the lab folders they load pages from (a
// download and a base labs folder under one temporary folder, published
// through the data holders the application object sets), bounded waits on
// the event loop, script results, a recorder of performed actions and a
// capture of log lines.
#pragma once

#include "app/core/action.h"
#include "app/actions/actionperformer.h"
#include "toolkit/text/kelstring.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWebEnginePage;
class kelXMLElement;

namespace nuvelo {
class ActionManager;
class HtmlView;
class HtmlViewWebEngine;
}

namespace webtest {

// The lab folders; made on first use and kept for the whole run.
struct Labs
{
    QString root;
    QString download; // .../dl/labs
    QString base;     // .../base/labs

    static const Labs& get();
    // Writes a page under the download (or base) labs folder: a coloured
    // body whose title is the given text.
    static QString writePage(const QString& relative, const QString& title, const QString& colour,
                             bool inBase = false);
    // Copies a fixture of tests/data/html there.
    static QString copyFixture(const char* fixture, const QString& relative);
};

// A zip archive of one folder named `top` holding "version.xml" with the
// version as its root text (empty when it cannot be made).
QByteArray moduleArchive(const QString& top, const QString& version);
// A zip archive of these files (path inside the archive, content).
QByteArray zipOfFiles(const std::vector<std::pair<QString, QByteArray>>& files);

// An interface element from its XML text (null when it does not parse).
std::unique_ptr<kelXMLElement> element(const QString& xml);

// A shown top-level web-engine view configured from an element of that
// name with the ViewId, a screen rectangle of w by h and the extra keys.
std::unique_ptr<nuvelo::HtmlViewWebEngine> newView(const QString& viewId, int w = 400, int h = 300,
                                                   const QString& extraKeys = QString(),
                                                   const QString& elementName = "HtmlView");

// Runs what starts a load and waits for the view's load to finish; false
// when it did not within the bound.
bool waitForLoad(nuvelo::HtmlViewWebEngine* view, const std::function<void()>& start);

// Runs the event loop until done() holds or the bound passes; done()'s last answer.
bool waitUntil(const std::function<bool()>& done, int boundMs = 20000);

// The script's result, waited for (an invalid value when none came).
QVariant evaluate(QWebEnginePage* page, const QString& script);

// A real click of the pointer button at the global point (xdotool); false
// when xdotool failed.
bool clickAt(const QPoint& at, int button = 1);

struct Performed
{
    kelString name;
    kelString htmlView;
    nuvelo::Action::Origin origin;
};

// A performer for one action name on the real action manager, in place of
// the one that performs it (whose grant it keeps).
class ActionRecorder : public nuvelo::ActionPerformer
{
public:
    explicit ActionRecorder(const char* name);
    ~ActionRecorder() override;
    int perform(nuvelo::Action& action) override;
    kelStringVector actionNames() const override { return {name_}; }
    const nuvelo::Capability* capabilityOf(const kelString& name) const override
    {
        return previous_ ? previous_->capabilityOf(name) : nullptr;
    }

    std::vector<Performed> performed;

private:
    kelString name_;
    nuvelo::ActionPerformer* previous_ = nullptr;
};

// A fresh action manager of the graphical application (the interface
// actions are registered only there) while it lives; the one before and the
// mode go back afterwards.
class GuiActionManager
{
public:
    GuiActionManager();
    ~GuiActionManager();
    nuvelo::ActionManager* manager = nullptr;

private:
    bool wasGui_ = false;
};

// Log lines (qWarning and friends) written while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    bool contains(const QString& part) const;
    QStringList lines;
};

} // namespace webtest
