// The main window's part of building a lab: the central panel from the main
// element and every other top-level view under it.
#include "app/ui/mainframe.h"

#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/interfacepanel.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelview.h"
#include "toolkit/views/kelviewservices.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace nuvelo {

MainInterfacePanel* MainFrame::loadInterface(const kelXMLElementVector& roots, const kelStringVector& files)
{
    // Views below the panels (buttons) build their own children through the
    // same loader.
    kelViewServices::instance().loadLayoutAndChildren = [](kelView* owner, kelXMLElement* element) {
        AbstractInterfacePanel::layOutChildren(owner, element);
    };
    // What the author got wrong is said once for the whole interface, each
    // word with the file its element stands in.
    InterfaceLoader::Words words;
    const auto fileOf = [&](const kelXMLElement* element) {
        for (size_t i = 0; i < roots.size() && i < files.size(); ++i) {
            kelXMLElementVector children;
            if (roots[i])
                roots[i]->getAllChildren(children);
            if (std::find(children.begin(), children.end(), element) != children.end())
                return files[i];
        }
        return kelString();
    };
    kelXMLElementVector others;
    kelXMLElement* main = findMainPanel(roots, others);
    words.setFile(fileOf(main));
    MainInterfacePanel* panel = createMainPanel(main);
    if (!panel) {
        if (kelTools::isGuiMode())
            kelTools::alert("Interface Error", "No MainPanel found.");
        return nullptr;
    }
    const InterfaceLoader loader(panel, DrawTool::instance());
    for (kelXMLElement* element : others) {
        words.setFile(fileOf(element));
        loader.createView(element);
    }
    enableWindowItems();
    return panel;
}

kelXMLElement* MainFrame::findMainPanel(const kelXMLElementVector& roots,
                                        kelXMLElementVector& others)
{
    kelXMLElement* main = nullptr;
    for (const kelXMLElement* root : roots) {
        if (!root)
            continue;
        kelXMLElementVector children;
        root->getAllChildren(children);
        for (kelXMLElement* child : children) {
            if (child->getName() == "MainPanel") {
                kelXMLElement* id = child->getChild("ViewId");
                if (!id) {
                    id = new kelXMLElement("ViewId");
                    child->addChild(id);
                }
                id->setText("MainPanel");
                main = child;
            } else if (child->getChildText("ViewId") == "MainPanel") {
                main = child;
            } else {
                others.push_back(child);
            }
        }
    }
    return main;
}

int MainFrame::menuBarHeight() const
{
    if (!menuBar_ || menuBar_->isNativeMenuBar())
        return 0;
    return menuBar_->sizeHint().height();
}

MainInterfacePanel* MainFrame::createMainPanel(kelXMLElement* element)
{
    if (!element)
        return nullptr;
    kelXMLElement* layout = element->getChild("Layout");
    const bool hasChildLayout = layout && layout->getChild("ChildLayout");
    if (hasChildLayout && !layout->getChild("SizePolicy"))
        layout->addChild(new kelXMLElement("SizePolicy", "Expand"));

    const bool hadPanel = !centralPanel_.isNull();
    if (hadPanel) {
        MainInterfacePanel* old = centralPanel_;
        // The old panel may sit in a scroll area of its own, which goes with it.
        QWidget* oldCentral = takeCentralWidget();
        old->setParent(nullptr);
        old->deleteLater();
        if (oldCentral && oldCentral != old)
            oldCentral->deleteLater();
    }
    auto* panel = new MainInterfacePanel(this, DrawTool::instance(), element);
    connect(panel, &QObject::destroyed, this, &MainFrame::onCentralWidgetDestroyed);
    centralPanel_ = panel;

    // The menu bar and a shown status bar take their heights beside the panel.
    const int m = menuBarHeight() + (statusBar()->isHidden() ? 0 : statusBar()->sizeHint().height());
    // A full-screen panel leaves room for them: the whole window, bars and
    // panel, is the screen, and none of the panel lies below its edge.
    if (kelProperty::getBoolProperty("fullscreen")) {
        const QSize screen(panel->width(), std::max(0, panel->height() - m));
        panel->setMinimumSize(screen);
        panel->setMaximumSize(screen);
        static_cast<kelViewable*>(panel)->setScreenRect(
            kelRect(0.f, float(screen.width()), 0.f, float(screen.height()), false));
    }
    // A panel sized by its layout alone counts at the layout's minimum.
    const QSize least = panel->minimumSizeHint();
    const int w = std::max(panel->width(), least.width());
    const int h = std::max(panel->height(), least.height());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, w, h + m);
    // A panel larger than the screen's free area is shown in a scroll area
    // that fits it, so every control is on screen or reached by scrolling; a
    // panel that fits is the window's centre itself, as it always was.
    QSize whole(w, h + m);
    QSize window = whole;
    if (w > room.width() || h + m > room.height()) {
        auto* scroller = new QScrollArea();
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setWidget(panel);
        setCentralWidget(scroller);
        // A scroll bar in one direction takes its room beside the panel in
        // the other, where the screen has it.
        const int bar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
        if (h + m > room.height())
            whole.rwidth() += bar;
        if (w > room.width())
            whole.rheight() += bar;
        window = whole.boundedTo(room.size());
    } else {
        setCentralWidget(panel);
    }
    const kelPosition centre = kelTools::getScreenCenter();
    int x = hadPanel ? geometry().left() : int(centre.x) - window.width() / 2;
    int y = hadPanel ? geometry().top() : int(centre.y) - window.height() / 2;
    // The window stays on the screen: a panel as large as the screen starts
    // at its top left, with the menu bar in view.
    if (screen) {
        x = std::max(room.left(), std::min(x, room.right() + 1 - window.width()));
        y = std::max(room.top(), std::min(y, room.bottom() + 1 - window.height()));
    }
    setMinimumSize(window);
    if (hadPanel && hasChildLayout) {
        setMaximumSize(9999, 9999);
        static_cast<kelViewable*>(panel)->setScreenRect(
            kelRect(0.f, float(width()), 0.f, float(height()), false));
    } else {
        if (hasChildLayout)
            setMaximumSize(9999, 9999);
        else
            setMaximumSize(whole);
        setGeometry(x, y, window.width(), window.height());
    }
    return panel;
}

} // namespace nuvelo
