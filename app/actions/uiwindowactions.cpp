// The interface actions on containers: tab pages and their notes archives,
// labels and sticky notes on views, drawers, tool windows, the main window's
// magnifier and the version box.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/core/contentfolders.h"
#include "app/actions/uiactionsupport.h"
#include "app/core/nuveloapp.h"
#include "app/ui/drawer.h"
#include "app/ui/loupe.h"
#include "app/ui/mainframe.h"
#include "app/web/webinspector.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelshelf.h"
#include "toolkit/views/kelshelfitemtarget.h"
#include "toolkit/views/keltabview.h"
#include "toolkit/views/kelviewable.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace nuvelo {

using namespace UiReadings;

namespace {

// The name checks compare this with the last eight characters of a path, so a change of length
// here must also change the right(8) calls in saveNotes and loadTabs.
const char* const kNotesExtension = ".kelnote";

// Gives null when the action names no tab view of the right type; callers test for that before
// use.
kelTabView* tabViewOf(const Action& action)
{
    return UiReadings::viewNamed<kelTabView>(action, "tabview", "TabView");
}

// In spite of its name the result is used as a word in the save question and as the suggested file
// name: folder=lab suggests "lab.kelnote", and no folder suggests "tabs.kelnote".
kelString notesFolderName(const Action& action)
{
    const kelString folder = action.getParam("folder", true);
    return folder.isEmpty() ? kelString("tabs") : folder;
}

// The archive path the action names: a given "filename" must lie where the
// action may write it (writablePath) or, to load, read it; "CHOOSE_..." or none asks the user. "" for a refused or
// cancelled name.
kelString notesPath(const Action& action, bool save)
{
    const kelString name = action.getParam("filename", true);
    if (!name.isEmpty() && !name.startsWith("CHOOSE_"))
        return save ? writablePath(action, name)
                    : ContentFolders::allowedPath(action, name, ContentFolders::Use::Read, downloadFolder());
    // A save dialog opens with a suggested file name, an open dialog just with a start folder.
    const kelString start = save ? kelTools::dialogStartPath(notesFolderName(action) + kNotesExtension)
                                 : kelTools::dialogStartFolder();
    const kelString chosen = kelTools::promptFile(save, save ? "Save" : "Open", start,
                                                  kelString("*") + kNotesExtension, false, false);
    // Several answers come back joined by ','; only one file counts.
    return chosen.indexOf(',') >= 0 ? kelString() : chosen;
}

// Shared by saveTabs and loadTabs. False means a refused name, a cancelled dialog or a failed
// write; only the failed write is reported from here.
bool saveNotes(const Action& action, kelTabView& tabs)
{
    kelString path = notesPath(action, true);
    if (path.isEmpty())
        return false;
    // The comparison ignores case, so "Week1.KELNOTE" stays as it is while "week1" becomes
    // "week1.kelnote".
    if (path.right(8).toLower() != kNotesExtension)
        path.append(kNotesExtension);
    // The folder part is created first, since the archive may be the first file to go there.
    kelFileUtils::makePath(path.beforeLastChar('/', false));
    kelString why;
    if (!tabs.saveNotesArchive(path, &why)) {
        // The file and the reason, so the notes can be saved elsewhere.
        const kelString where = path + " (" + why + ")";
        kelTools::alert("Save Error", "The notes could not be written to " + where);
        const kelString line = "the notes could not be written to " + where;
        // The alert has told the user; this passes the same text to the action, tied to its
        // "filename" parameter.
        action.failAlerted("filename", line);
        return false;
    }
    return true;
}

} // namespace

// A given index wins and the label is then ignored. With neither of them, the action returns 1.
int UIActionPerformer::activateTab(Action& action)
{
    kelTabView* tabs = tabViewOf(action);
    if (!tabs)
        return 1;
    const kelString index = action.getParam("index", true);
    if (!index.isEmpty()) {
        // Actions count tabs from 1 and the tab view from 0, so index=3 activates page 2.
        tabs->setActivePage(truncated(index) - 1);
        return 0;
    }
    const kelString label = action.getParam("label", true);
    return !label.isEmpty() && tabs->setActivePageByLabel(label) ? 0 : 1;
}

// The tab view builds the page from the template; the result is 1 when it reports that no page was
// added.
int UIActionPerformer::addTab(Action& action)
{
    kelTabView* tabs = tabViewOf(action);
    if (!tabs)
        return 1;
    return tabs->addPage(action.getParam("template", true), action.getParam("label", true),
                         action.getParam("viewid", true))
               ? 0
               : 1;
}

// No index, or "active" in any case, removes the current page. Other values count from 1 as in
// activateTab. The prompt text is handed on to the tab view, which carries out the removal.
int UIActionPerformer::removeTab(Action& action)
{
    kelTabView* tabs = tabViewOf(action);
    if (!tabs)
        return 1;
    const kelString index = action.getParam("index", true);
    const kelString prompt = action.getParam("prompt", true);
    if (index.isEmpty() || index.toLower() == "active")
        tabs->deleteActivePage(prompt);
    else
        tabs->deletePage(truncated(index) - 1, prompt);
    return 0;
}

// Puts a text label on a view or on the active page of a tab view. When the action names both, a
// tab view that has pages wins; one without pages leaves the named view as the target.
int UIActionPerformer::addLabel(Action& action)
{
    kelViewable* target = UiReadings::viewNamed(action, "view");
    if (kelTabView* tabs = tabViewOf(action))
        if (tabs->pageCount() > 0)
            target = tabs->getPage(tabs->getActivePageIndex());
    auto* view = target && target->isType("kelView") ? dynamic_cast<kelView*>(target) : nullptr;
    kelString text = action.getParam("text", true);
    if (!view || text.isEmpty())
        return 1;
    // Cleared only after the test for missing text, so an empty text reaches createTextLabel just
    // for the word PROMPT and never for a forgotten parameter.
    if (text == "PROMPT")
        text.clear();
    const kelPosition centre = view->getScreenRect().getIntegerCenter();
    const kelString x = action.getParam("x", true), y = action.getParam("y", true);
    // The two coordinates default separately: with x=40 and no y, the label lies at 40 across and
    // at the vertical centre of the view.
    const kelPosition at(x.isEmpty() ? centre.x : float(truncated(x)),
                         y.isEmpty() ? centre.y : float(truncated(y)));
    kelLabel* label = view->createTextLabel(text, at, action.getParam("font", true), true,
                                            action.getParam("locked", true).toBool());
    const kelString background = action.getParam("bgcolor", true);
    // No label may have come back, so the pointer is tested before the colour is applied. The
    // colour is three numbers separated by commas; its alpha is fixed at 1.
    if (label && !background.isEmpty()) {
        const kelStringVector parts = kelString::split(background, ',');
        label->setTransparent(false);
        label->getBackgroundRenderer()->setBackgroundColor(
            kelColor(kelString::toFloatAt(parts, 0), kelString::toFloatAt(parts, 1),
                     kelString::toFloatAt(parts, 2), 1.f));
    }
    return 0;
}

// The tab view is tested first, so no file dialog appears when there is nothing to save.
int UIActionPerformer::saveTabs(Action& action)
{
    kelTabView* tabs = tabViewOf(action);
    return tabs && saveNotes(action, *tabs) ? 0 : 1;
}

// Offers to save the current notes, then finds the archive and loads it. The order matters because
// the load comes last, after every point where the user can still back out.
int UIActionPerformer::loadTabs(Action& action)
{
    kelTabView* tabs = tabViewOf(action);
    if (!tabs)
        return 1;
    // Answering no goes straight on to loading. Answering yes and then failing or cancelling the
    // save ends the action, so the current notes are not replaced unsaved.
    if (kelTools::promptYesNo("Save Tabs?",
                              "Did you want to save current " + notesFolderName(action) +
                                  " before loading new ones?",
                              false, MainFrame::instance(true)) &&
        !saveNotes(action, *tabs))
        return 1;
    const kelString name = action.getParam("filename", true);
    kelString path;
    if (!name.isEmpty() && !name.startsWith("CHOOSE_")) {
        // A refused name comes back empty and must stay empty: with the extension added it would
        // pass the test below as a path. An accepted "week1" becomes "week1.kelnote".
        path = notesPath(action, false);
        // The name a save was given finds the archive it wrote.
        if (!path.isEmpty() && path.right(8).toLower() != kNotesExtension)
            path.append(kNotesExtension);
    } else
        path = kelTools::promptFile(false, "Open", kelTools::dialogStartFolder(),
                                    kelString("*") + kNotesExtension, false, false);
    if (path.isEmpty())
        return 1;
    if (!tabs->loadNotesArchive(path)) {
        kelTools::alert("Load Error", "Unable to load: " + path);
        return 1;
    }
    return 0;
}

// The note begins as a copy of the parent's default note, and the parameters that are given then
// override single settings.
int UIActionPerformer::createNote(Action& action)
{
    auto* parent = kelViewable::findViewableAs<kelView>(firstGiven(action, {"parentview", "parent"}), "kelView");
    if (!parent)
        return 1;
    auto* note = new kelNoteView(parent, nullptr);
    // Has to come before the settings below, which a later copy could overwrite.
    note->copyFrom(*parent->findDefaultNote());
    const kelString id = action.getParam("id", true);
    if (!id.isEmpty()) {
        // Registers the note under its id in the view map, so that other actions can name it. A
        // note without an id skips this.
        kelViewable::addToViewMap(id, note, true);
        note->setNameAndGroup(id, kelString());
    }
    const kelString rect = action.getParam("rect", true);
    if (!rect.isEmpty())
        note->setScreenRect(kelRect(rect, true));
    const kelString background = action.getParam("backgroundcolor", true);
    if (!background.isEmpty())
        note->setBackgroundColor(kelColor::fromString(background));
    const kelString font = action.getParam("font", true);
    if (!font.isEmpty())
        note->setFontName(font);
    const kelString text = action.getParam("text", true);
    if (!text.isEmpty()) {
        note->setData(text);
        // The text keeps the origin of the action that wrote it, as any holder's value does.
        note->setOrigin(kelDataHolder::readingOrigin());
    }
    const kelString cornerSize = action.getParam("resizecornersize", true);
    if (!cornerSize.isEmpty())
        note->setCornerSize(truncated(cornerSize));
    const kelString cornerColor = action.getParam("resizecornercolor", true);
    if (!cornerColor.isEmpty())
        note->setCornerColor(kelColor::fromString(cornerColor));
    const kelString cornerImage = action.getParam("resizecornerimage", true);
    if (!cornerImage.isEmpty()) {
        // An image without any extent is ignored and the corner keeps its earlier look. Otherwise
        // the larger side becomes the corner size, replacing a given resizecornersize: an image of
        // 16 by 24 gives 24.
        const kelPosition size = note->getGraphicsTool()->getImageSize(cornerImage);
        if (size.x > 0.f || size.y > 0.f) {
            note->setCornerImage(cornerImage);
            note->setCornerSize(int(std::max(size.x, size.y)));
        }
    }
    note->show();
    // Editing starts only on request; otherwise it is ended explicitly, after the note has been
    // shown.
    if (action.getParam("edit", true).toBool())
        note->beginEditing();
    else
        note->endEditing();
    return 0;
}

// Wraps an action text in a shelf item that can be pressed later. The item is placed by shelf id,
// template and label.
int UIActionPerformer::addShelfAction(Action& action)
{
    const kelString shelfId = action.getParam("shelf", true);
    kelShelf* shelf = kelShelf::findShelf(shelfId);
    kelString text = action.getParam("addaction", true);
    text.replace("#", "*");
    // The origin of the present action is stored with the text, so the stored action keeps it when
    // it is run later. An unknown shelf gives a null model.
    auto* target = new kelShelfItemTargetAction({text, action.getOrigin()}, shelf ? shelf->getModel() : nullptr);
    kelShelfItem* item =
        kelShelf::shelveTarget(shelfId, target, action.getParam("template", true), action.getParam("label", true));
    // Without an item nothing has taken over the target, so it is deleted here. On success it must
    // not be deleted, as the item needs it. The action returns 0 either way.
    if (!item) {
        delete target;
        return 0;
    }
    // Presses the new item's button at once, so the action runs through the same button as a later
    // press.
    if (action.getParam("activate", true).toBool())
        item->getButton()->press(true, true, false, false);
    return 0;
}

// Opens, closes or flips a drawer; without "visible" it opens.
int UIActionPerformer::showDrawer(Action& action)
{
    // This comes before the drawer is looked up, so the drawers are closed even if the name then
    // finds none and the result is 1. A toggle below sees the state after this closing.
    if (action.getParam("hideothers", true).toBool())
        Drawer::closeAll();
    auto* drawer = UiReadings::viewNamed<Drawer>(action, "drawer", "Drawer");
    if (!drawer)
        return 1;
    const kelString visible = action.getParam("visible", true).toLower();
    if (visible.isEmpty())
        drawer->setOpen(true);
    else if (!visible.toBool(BoolReading::NotStartingWithF))
        drawer->setOpen(false);
    else if (visible == "toggle" || visible == "switch")
        drawer->setOpen(!drawer->isOpen());
    else
        drawer->setOpen(true);
    return 0;
}

// Edges that are not given keep the drawer's present values, so an action can move a single side.
int UIActionPerformer::setDrawerRect(Action& action)
{
    auto* drawer = UiReadings::viewNamed<Drawer>(action, "drawer", "Drawer");
    if (!drawer)
        return 1;
    kelRect r = drawer->getRect();
    // Whole numbers only: "10.5" counts as 0, as labs have always had it.
    auto edge = [&](std::initializer_list<const char*> keys, float& value) {
        const kelString text = firstGiven(action, keys);
        if (!text.isEmpty())
            value = float(text.trimmed().toInt());
    };
    edge({"xmin", "minx", "left"}, r.min.x);
    edge({"xmax", "maxx", "right"}, r.max.x);
    edge({"ymin", "miny", "top"}, r.min.y);
    edge({"ymax", "maxy", "bottom"}, r.max.y);
    drawer->moveTo(r, action.getParam("closefirst", true).toBool());
    return 0;
}

// A window without a widget counts as missing, because the close request goes to the widget.
int UIActionPerformer::closeWindow(Action& action)
{
    kelViewable* window = kelViewable::findViewableAs(action.getParam("window", true), "kelWindow");
    if (!window || !window->getWidget())
        return 1;
    window->getWidget()->close();
    return 0;
}

// Closing a secondary window needs no question. With the main window active, or no window of the
// application active, the action means quitting and asks first; a no returns 1.
int UIActionPerformer::closeActiveWindow(Action&)
{
    MainFrame* frame = MainFrame::instance(true);
    QWidget* active = QApplication::activeWindow();
    if (!active || active == frame) {
        kelString name = kelProperty::getProperty("app.name");
        if (name.isEmpty())
            name = "the application";
        if (!kelTools::promptYesNo("Quit?",
                                   "Closing the main window will quit " + name +
                                       ".  Do you want to quit?",
                                   true, frame))
            return 1;
        // Quitting goes through the action sink like any other action. Without a sink nothing
        // happens and the result is still 0.
        if (ActionSink* sink = ActionSink::instance())
            sink->performAction("action=quit", nullptr, false);
        return 0;
    }
    active->close();
    return 0;
}

// Used for any window by id, and by openChiSquare for one fixed window.
int UIActionPerformer::openWindowAtCenter(Action& action)
{
    const kelString id = firstGiven(action, {"winid", "window"});
    kelViewable* window = kelViewable::findViewableAs(id, "kelWindow");
    if (!window || !window->getWidget()) {
        kelTools::alert("Error", "Unable to find window with ID: " + id);
        return 1;
    }
    // The window is centred on the main window before it is shown, so it does not appear in its
    // old place and then jump.
    window->centerOn(MainFrame::instance(true)->getScreenRect().getIntegerCenter(), false);
    const kelString visible = action.getParam("visible", true);
    // A missing "visible" means show. Showing includes raising and activating, since a window that
    // is already open may lie behind others.
    if (visible.isEmpty() || visible.toBool()) {
        window->setVisible(true);
        window->raise();
        window->getWidget()->activateWindow();
    } else {
        window->getWidget()->close();
    }
    return 0;
}

int UIActionPerformer::openChiSquare(Action& action)
{
    // Set on the action itself, replacing any winid it carried, because openWindowAtCenter reads
    // the id from there.
    action.setParam("winid", "ChiSquareCalc");
    return openWindowAtCenter(action);
}

// Either refreshes the loupe or changes whether it is shown. Turning it off when none exists does
// nothing and returns 0.
int UIActionPerformer::toggleLoupe(Action& action)
{
    MainFrame* frame = MainFrame::instance(true);
    // A refresh returns before the on/off handling, so it cannot switch the loupe; one that is off
    // stays untouched.
    if (action.getParam("updateonly", true).toBool()) {
        if (Loupe* loupe = frame->getLoupe())
            if (loupe->isOn()) {
                loupe->updateLoupe();
                loupe->repaint();
            }
        return 0;
    }
    const kelString mag = action.getParam("mag", true);
    const kelString size = action.getParam("size", true);
    // Without parameters the magnification is 2 and the side is half the main window's height, so
    // a height of 900 gives 450.
    const float magnification = mag.isEmpty() ? 2.f : number(mag);
    const int side = size.isEmpty() ? frame->height() / 2 : truncated(size);
    const kelString on = action.getParam("on", true);
    // A missing "on" flips the present state, while a given value sets it regardless of that
    // state.
    if (on.isEmpty())
        frame->toggleLoupe(magnification, side);
    else if (on.toBool())
        frame->showLoupe(magnification, side);
    else if (Loupe* loupe = frame->getLoupe())
        loupe->hideLoupe();
    return 0;
}

int UIActionPerformer::openWebInspector(Action&)
{
    WebInspector::showWebInspector(MainFrame::instance(true));
    return 0;
}

int UIActionPerformer::showVersionInfo(Action&)
{
    kelTools::alert("Version", kelProperty::getProperty("app.name") + " " + NuveloApp::clientVersion());
    return 0;
}

} // namespace nuvelo
