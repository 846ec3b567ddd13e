/*
 * Shows one page at a time next to a strip of toggle buttons. The configuration stores templates;
 * a click on the add button turns one into a page through addPage, and addPageView gives it a tab,
 * lays out the strip and brings it to the front. pages_, tabButtons_ and deleteButtons_ run in
 * parallel: one index means the same page in all three, so they must grow and shrink together.
 * Button events and context menu choices come back to this view, which finds the page by the
 * button's pointer.
 */
#include "toolkit/views/keltabview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelnotesarchive.h"
#include "toolkit/views/kelpixel.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/keltextedit.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <algorithm>
#include <cctype>

using nuvelo::Button;

namespace {

// Shared by all tab views and raised before use, so the first page gets 0. It is not lowered when
// a page is deleted, so the tab ids made from it do not repeat.
int sPageCounter = -1;

const char* const kAddButtonId = "__add-tab__";
// All delete buttons carry this same id. It tells only the kind of button; the page is found by
// the button's place in deleteButtons_.
const char* const kDeleteButtonId = "__delete__";
const char* const kDeleteQuestion = "Do you really want to delete this page?";

// "Top", "TOP" and "t" all give 't'. The cast is needed because tolower is undefined for negative
// values other than EOF, which a plain char may hold. Empty text gives a null character, which
// matches no placement and so keeps the present one.
char firstLetter(const kelString& text)
{
    return text.isEmpty() ? '\0' : char(std::tolower(static_cast<unsigned char>(text.at(0))));
}

} // namespace

kelTabView::kelTabView(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool, true)
{
    addType("TabView");
}

kelTabView::~kelTabView() = default;

int kelTabView::pageCounter()
{
    return sPageCounter;
}

void kelTabView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    if (element->getChild("TabPlacement")) {
        switch (firstLetter(element->getChildText("TabPlacement"))) {
        case 't': placement_ = kTop; break;
        case 'b': placement_ = kBottom; break;
        case 'l': placement_ = kLeft; break;
        case 'r': placement_ = kRight; break;
        default: break;
        }
    }
    if (const kelXMLElement* e = element->getChild("TabHeight"))
        tabHeight_ = e->getIntValue();
    if (const kelXMLElement* e = element->getChild("TabWidth"))
        tabWidth_ = e->getIntValue();
    if (const kelXMLElement* e = element->getChild("TabPad"))
        tabPad_ = e->getIntValue();
    if (element->getChild("TabFont"))
        tabFont_ = element->getChildText("TabFont");
    if (element->getChild("TabJustify")) {
        const char j = firstLetter(element->getChildText("TabJustify"));
        // Any text that starts with neither "l" nor "r", empty text included, centres the label.
        tabJustify_ = j == 'l' ? Button::kLeft : j == 'r' ? Button::kRight : Button::kCentred;
    }
    if (const kelXMLElement* e = element->getChild("TabLimit"))
        tabLimit_ = e->getIntValue();
    if (const kelXMLElement* e = element->getChild("DeleteButtonOnTabs"))
        deleteOnTabs_ = e->getBoolValue();
    tabOn_.loadFromChild(element, "TabOnColor");
    tabOff_.loadFromChild(element, "TabOffColor");
    tabHot_.loadFromChild(element, "TabHotColor");

    kelGraphicsTool* tool = getGraphicsTool();
    if (element->getChild("TabOnImage")) {
        const kelString name = element->getChildText("TabOnImage");
        // An image that is found sets the tab size, overriding TabWidth and TabHeight, so this
        // must come after they are read. A name that gives no image changes nothing.
        if (QImage* image = tool ? tool->getImage(name) : nullptr) {
            tabOnImage_ = name;
            tabWidth_ = image->width();
            tabHeight_ = image->height();
        }
    }
    if (element->getChild("TabOffImage"))
        tabOffImage_ = element->getChildText("TabOffImage");
    else if (!tabOnImage_.isEmpty())
        tabOffImage_ = tabOnImage_;
    if (element->getChild("TabHotImage"))
        tabHotImage_ = element->getChildText("TabHotImage");
    if (element->getChild("TabLabelPrefix"))
        labelPrefix_ = element->getChildText("TabLabelPrefix");

    kelXMLElementVector templates;
    element->getChildrenWithTags(templates, "ViewTemplate");
    for (const kelXMLElement* entry : templates) {
        kelXMLElementVector inner;
        entry->getAllChildren(inner);
        if (inner.empty())
            continue;
        const kelString id = entry->getAttribute("id");
        // The clone lets the template outlive the configuration element. Only the first inner
        // element counts, and an entry without one is skipped above.
        templates_[id].reset(inner.front()->clone());
        templateIds_.push_back(id);
    }

    const kelXMLElement* show = element->getChild("ShowAddButton");
    // The add button is shown unless switched off, but never without a template, as it would have
    // nothing to make.
    if ((!show || show->getBoolValue()) && !templates_.empty())
        makeAddButton(element);
    if (const kelXMLElement* e = element->getChild("CanDeleteTabs"))
        canDelete_ = e->getBoolValue();
    if (element->getChild("ActiveTabTextEdit"))
        activeTabEdit_ = element->getChildText("ActiveTabTextEdit");

    // The base class runs after the tab settings are read, so any call it makes back into this
    // view already finds them.
    kelView::configureWithXML(element);
}

void kelTabView::makeAddButton(kelXMLElement* element)
{
    addButton_ = new Button(this, getGraphicsTool(), kAddButtonId, Button::kPush, this);
    kelGraphicsTool* tool = getGraphicsTool();
    const kelString on = element->getChildText("AddButtonOnImage");
    QImage* onImage = tool && element->getChild("AddButtonOnImage") ? tool->getImage(on) : nullptr;
    // An image fixes the button's size, and missing off and hot images fall back to the on image.
    // When no image is found, the button becomes a plain "+" whose size may come from the XML.
    if (onImage) {
        const kelString off =
            element->getChild("AddButtonOffImage") ? element->getChildText("AddButtonOffImage") : on;
        const kelString hot =
            element->getChild("AddButtonHotImage") ? element->getChildText("AddButtonHotImage") : on;
        addButton_->setImages(off, on, "", "", hot, false);
        addWidth_ = float(onImage->width());
        addHeight_ = float(onImage->height());
    } else {
        addButton_->setLabel("+", "", Button::kCentred);
        addButton_->setColors(addUp_, addDown_, addHot_);
        if (const kelXMLElement* w = element->getChild("AddTabButtonWidth"))
            addWidth_ = float(w->getIntValue());
        if (const kelXMLElement* h = element->getChild("AddTabButtonHeight"))
            addHeight_ = float(h->getIntValue());
    }
    if (element->getChild("AddButtonTextTip"))
        addTip_ = element->getChildText("AddButtonTextTip");
    addButton_->setTextTip(addTip_);
}

void kelTabView::setScreenRect(const kelRect& rect)
{
    kelView::setScreenRect(rect);
    const float w = rect.max.x - rect.min.x;
    const float h = rect.max.y - rect.min.y;
    // The strip is as thick as a tab plus a pad on both sides, and the page area starts one unit
    // beyond it, in coordinates that begin at this view's own corner. At the bottom, with height
    // 300, tab height 20 and pad 4, the strip runs from 272 to 300 and the page from 0 to 271.
    const float th = float(tabHeight_), tw = float(tabWidth_), p = float(tabPad_);
    switch (placement_) {
    case kBottom:
        stripRect_ = kelRect(0.f, w, h - th - 2 * p, h, false);
        pageArea_ = kelRect(0.f, w, 0.f, stripRect_.min.y - 1, false);
        break;
    case kLeft:
        stripRect_ = kelRect(0.f, tw + 2 * p, 0.f, h, false);
        pageArea_ = kelRect(stripRect_.max.x + 1, w, 0.f, h, false);
        break;
    case kRight:
        stripRect_ = kelRect(w - tw - 2 * p, w, 0.f, h, false);
        pageArea_ = kelRect(0.f, stripRect_.min.x - 1, 0.f, h, false);
        break;
    default:
        stripRect_ = kelRect(0.f, w, 0.f, th + 2 * p, false);
        pageArea_ = kelRect(0.f, w, stripRect_.max.y + 1, h, false);
        break;
    }
    layoutTabs();
    for (kelViewable* page : pages_)
        page->setScreenRect(pageArea_);
}

void kelTabView::layoutTabs()
{
    const int n = int(tabButtons_.size());
    const float p = float(tabPad_);
    const kelRect& s = stripRect_;
    const bool adds = addButton_ != nullptr;
    // Null views are passed over because deleteButtons_ holds null for a tab that has no delete
    // button.
    auto place = [](kelViewable* view, float x0, float x1, float y0, float y1) {
        if (view)
            view->setScreenRect(kelRect(x0, x1, y0, y1, false));
    };
    if (placement_ == kTop || placement_ == kBottom) {
        int available = kelPixel((s.max.x - s.min.x) - float(n - 1) * p);
        if (adds)
            available = kelPixel(float(available) - (2 * p + addWidth_));
        // A positive tabWidth_ is used as it is; otherwise the tabs share the space. With a strip
        // of 400, pad 4, three tabs and an add button 20 wide, 400 - 8 - 28 leaves 364, so each
        // tab gets 121 and they start at 4, 129 and 254. The test for n avoids a division by zero.
        const int w = tabWidth_ > 0 ? tabWidth_ : (n > 0 ? available / n : 0);
        for (int i = 0; i < n; ++i) {
            const float x = p + float(i) * (float(w) + p);
            place(tabButtons_[size_t(i)], x, x + float(w), s.min.y + p, s.max.y - p);
            // The delete button is a child of its tab, so its place is counted from the tab's
            // corner: for a tab 121 wide with pad 4 it spans 109 to 117.
            place(deleteButtons_[size_t(i)], float(w) - p - 8, float(w) - p, p, p + 8);
        }
        if (adds) {
            // The add button sits at the right end of the strip however many tabs there are.
            const float x0 = float(kelPixel(s.max.x - s.min.x - p - addWidth_));
            place(addButton_, x0, x0 + addWidth_, s.min.y + p, s.max.y - p);
        }
        return;
    }
    if (adds)
        place(addButton_, s.min.x + p, s.max.x - p, p, p + addHeight_);
    int available = kelPixel((s.max.y - s.min.y) - float(n - 1) * p);
    if (adds)
        available = kelPixel(float(available) - (addHeight_ + 2 * p));
    const int h = tabHeight_ > 0 ? tabHeight_ : (n > 0 ? available / n : 0);
    // In a vertical strip the add button comes first and the tabs follow below it. With pad 4 and
    // button height 20 it spans 4 to 24, and the first tab starts at 28.
    const float y0 = adds ? p + float(kelPixel(p + addHeight_)) : p;
    for (int i = 0; i < n; ++i) {
        const float y = y0 + float(i) * (float(h) + p);
        Button* tab = tabButtons_[size_t(i)];
        place(tab, s.min.x + p, s.max.x - p, y, y + float(h));
        // The tab has to be placed before this, since its new width decides where the delete
        // button goes.
        const float width = float(tab->width());
        place(deleteButtons_[size_t(i)], width - p - 8, width - p, p, p + 8);
    }
}

bool kelTabView::addPageView(kelViewable* page, const kelString& label)
{
    if (!page)
        return false;
    // A negative limit means no limit; a limit of 3 refuses the fourth page. The refusals come
    // before any change, so the caller still has the page as it was.
    if (tabLimit_ >= 0 && int(pages_.size()) >= tabLimit_)
        return false;
    // A page listed twice would leave a dangling pointer behind when one of its tabs is deleted.
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end())
        return false;
    const int c = ++sPageCounter;
    const kelString count = kelString::fromInt(c);
    // A page without an id gets one from the counter, such as "__TabView__7"; an existing id is
    // kept.
    if (page->getViewId().isEmpty())
        kelViewable::addToViewMap("__TabView__" + count, page, true);
    // A view moved in from elsewhere brings its widget along, so that it is
    // shown in the page area rather than where it stood.
    if (page->getParentViewable() != this)
        page->setParentViewable(this);
    page->setScreenRect(pageArea_);
    pages_.push_back(page);

    auto* tab = new Button(this, getGraphicsTool(), count, Button::kToggle, this);
    kelString text = label;
    // An empty answer falls through to the numbered label below.
    if (text == "PROMPT")
        text = kelTools::promptText("", "Label for New Page:", "");
    // An empty font name keeps the button's own font and justification.
    if (!text.isEmpty())
        tab->setLabel(text, tabFont_, tabJustify_);
    tab->addContextMenuItem("Rename", this);
    if (canDelete_)
        tab->addContextMenuItem("Delete", this);
    tabButtons_.push_back(tab);
    if (!tabOnImage_.isEmpty())
        tab->setImages(tabOffImage_, tabOnImage_, "", "", tabHotImage_, false);
    else
        tab->setColors(tabOff_, tabOn_, tabHot_);
    if (text.isEmpty()) {
        // With the prefix "Page " and counter 3 the label is "Page 3".
        text = labelPrefix_ + count;
        tab->setLabel(text, "", Button::kCentred);
    }
    Button* remover = nullptr;
    if (canDelete_ && deleteOnTabs_) {
        remover = new Button(tab, getGraphicsTool(), kDeleteButtonId, Button::kPush, this);
        remover->setLabel("x", "", Button::kCentred);
        const kelColor grey(0.5f, 0.5f, 0.5f, 1.f);
        remover->setColors(grey, grey, grey);
    }
    // Null is stored too, so that the index still matches those of pages_ and tabButtons_.
    deleteButtons_.push_back(remover);
    layoutTabs();
    setActivePage(int(pages_.size()) - 1);
    return true;
}

kelViewable* kelTabView::addPage(const kelString& templateId, const kelString& label,
                                 const kelString& viewId)
{
    const auto found = templates_.find(templateId);
    if (found == templates_.end() || !found->second)
        return nullptr;
    // Working on a copy keeps the view id set below out of the template, from which later pages
    // are made.
    std::unique_ptr<kelXMLElement> copy(found->second->clone());
    if (!viewId.isEmpty()) {
        kelXMLElement* id = copy->getChild("ViewId");
        if (!id) {
            id = new kelXMLElement("ViewId");
            copy->addChild(id);
        }
        id->setText(viewId);
    }
    kelViewable* page = createPageView(copy.get());
    copy.reset();
    if (!page)
        return nullptr;
    // addPageView leaves a refused page to its caller, for example at the tab limit, so it is
    // deleted here.
    if (!addPageView(page, label)) {
        delete page;
        return nullptr;
    }
    return page;
}

// Goes through all pages, showing the one at the index and hiding the others. An index that
// matches none hides every page and returns false, while activeIndex_ stays as it was.
bool kelTabView::setActivePage(int index)
{
    kelTextEdit* edit = nullptr;
    if (!activeTabEdit_.isEmpty()) {
        edit = kelViewable::findViewableAs<kelTextEdit>(activeTabEdit_, "kelTextEdit");
        // Cleared first, so the field ends up empty when no page matches.
        if (edit)
            edit->setText(kelString());
    }
    bool matched = false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const bool active = int(i) == index;
        tabButtons_[i]->setUp(!active);
        pages_[i]->setVisible(active);
        if (!active)
            continue;
        matched = true;
        activeIndex_ = index;
        if (edit)
            edit->setText(tabButtons_[i]->getLabel());
        // Notes lying directly on the page are switched on one by one as the page comes to the
        // front, whatever their state was.
        for (kelViewable* child : pages_[i]->getChildren())
            if (child->isType("NoteType"))
                child->setVisible(true);
    }
    return matched;
}

bool kelTabView::setActivePageByLabel(const kelString& text)
{
    // The id of a tab is its counter number as text, so "3" can match either a label or an id; the
    // first tab that fits wins.
    for (size_t i = 0; i < tabButtons_.size(); ++i)
        if (tabButtons_[i]->getLabel() == text || tabButtons_[i]->getViewId() == text)
            return setActivePage(int(i));
    return false;
}

bool kelTabView::deletePage(int index, const kelString& question)
{
    if (index < 0 || index >= int(tabButtons_.size()))
        return false;
    // An empty question means delete without asking.
    if (!question.isEmpty() && !kelTools::promptYesNo("Delete?", question, false))
        return false;
    kelViewable* page = pages_[size_t(index)];
    // The page leaves the list before it is deleted, so code run by the deletion does not meet a
    // dangling pointer in pages_.
    pages_.erase(pages_.begin() + index);
    delete page;
    Button* tab = tabButtons_[size_t(index)];
    // The tab is hidden and not deleted, because this call can come from an event of its own
    // delete button, which is its child.
    tab->kelViewable::setVisible(false);
    kelViewable::addToViewMap("", tab, false);
    tabButtons_.erase(tabButtons_.begin() + index);
    deleteButtons_.erase(deleteButtons_.begin() + index);
    layoutTabs();
    if (index == activeIndex_) {
        // The index stays, so the next page moves into view, unless the last one was deleted. Of
        // three pages with 2 active, deleting 2 shows page 1; deleting the only page leaves -1.
        if (activeIndex_ >= int(pages_.size()))
            --activeIndex_;
        setActivePage(activeIndex_);
    } else if (index < activeIndex_) {
        // The shown page moved down one place with the pages after it.
        --activeIndex_;
    }
    return true;
}

bool kelTabView::deleteActivePage(const kelString& question)
{
    if (activeIndex_ < 0 || activeIndex_ >= int(pages_.size()))
        return false;
    return deletePage(activeIndex_, question);
}

void kelTabView::clearPages(const kelString& question)
{
    if (!question.isEmpty() && !kelTools::promptYesNo("Clear?", question, false))
        return;
    // The front page goes each time until none is left. The empty question keeps deletePage from
    // asking again for every page.
    while (!pages_.empty())
        deletePage(0, "");
}

void kelTabView::onButtonEvent(Button* button)
{
    if (!button)
        return;
    if (button == addButton_) {
        if (templateIds_.empty())
            return;
        kelString type = templateIds_.front();
        // A single template is used without a question; with several, the first is passed along as
        // the preset choice.
        if (templateIds_.size() >= 2)
            type = kelTools::promptChoice(false, "Choose type of new page:",
                                          kelString::joinWithCommaSpace(templateIds_), type, false);
        if (type.isEmpty())
            return;
        const kelString name = kelTools::promptText("", "New page name: ", "New Page");
        if (!name.isEmpty())
            addPage(type, name, "");
        return;
    }
    // Handled before the tab lookup and left with a return, so a click on a delete button does not
    // also activate a page.
    if (button->getViewId() == kDeleteButtonId) {
        const auto it = std::find(deleteButtons_.begin(), deleteButtons_.end(), button);
        if (it != deleteButtons_.end())
            deletePage(int(it - deleteButtons_.begin()), kDeleteQuestion);
        return;
    }
    const int index = indexOfTabButton(button);
    if (index >= 0)
        setActivePage(index);
}

void kelTabView::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    const int index = indexOfTabButton(source);
    // Choices made on anything but a tab button belong to the base class.
    if (index < 0) {
        kelView::contextMenuItemChosen(text, source);
        return;
    }
    if (text == "Delete") {
        deletePage(index, kDeleteQuestion);
    } else if (text == "Rename") {
        Button* tab = tabButtons_[size_t(index)];
        const kelString answer = kelTools::promptText("Rename", "New Label: ", tab->getLabel());
        // Only the label changes. The tab keeps its numeric id, so setActivePageByLabel still
        // finds it by that number.
        if (!answer.isEmpty())
            tab->setLabel(answer, "", Button::kCentred);
    }
}

// Compares pointers, so the add button, the delete buttons and null all give -1.
int kelTabView::indexOfTabButton(const kelViewable* button) const
{
    for (size_t i = 0; i < tabButtons_.size(); ++i)
        if (tabButtons_[i] == button)
            return int(i);
    return -1;
}

kelViewable* kelTabView::getPage(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

Button* kelTabView::getTabButton(int index) const
{
    return index >= 0 && index < int(tabButtons_.size()) ? tabButtons_[size_t(index)] : nullptr;
}

// Null means either an index out of range or a tab without a delete button.
Button* kelTabView::getDeleteButton(int index) const
{
    return index >= 0 && index < int(deleteButtons_.size()) ? deleteButtons_[size_t(index)] : nullptr;
}

kelString kelTabView::getTabLabel(int index) const
{
    const Button* tab = getTabButton(index);
    return tab ? tab->getLabel() : kelString();
}

bool kelTabView::saveNotesArchive(const kelString& fileName, kelString* reason)
{
    return kelNotesArchive::save(*this, fileName, reason);
}

bool kelTabView::loadNotesArchive(const kelString& fileName)
{
    return kelNotesArchive::load(*this, fileName);
}
