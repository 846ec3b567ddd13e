// kelTabView: a view of pages, each a child viewable with a toggle tab button
// in a strip along one edge; only the active page is shown. Pages are built
// from the view templates the element holds, by the page factory a subclass
// supplies (createPageView). Users add pages with the add button, delete them
// with delete buttons or the tabs' context menus and rename them there; tab
// actions drive the same operations from action strings.
//
// The whole set of pages can be kept in one notes archive (a zip holding
// "tabs.xml" and an "images" folder of JPEG files) and loaded back. Both
// operations work in a fresh temporary folder, never in one named after the
// archive, so nothing of the user's beside it is touched. Loading refuses an
// archive that is not a zip, is damaged, or holds an entry that would land
// outside its work folder, and then keeps the pages shown. While saving,
// each page is handed the images folder: a view that shows an image of its
// own writes it there as name + ".jpg" and refers to it by that name; the
// images are lent to the graphics tool by name while the pages are rebuilt.
//
// A process-wide page counter makes tab-button ViewIds, fallback page
// ViewIds and generated labels unique across all tab views.
//
// Ownership: the view owns its templates; pages and buttons are Qt children
// of its widget. A deleted page is gone; its tab button stays as a hidden
// child. Main thread only.
#pragma once

#include "toolkit/views/button.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <map>
#include <memory>
#include <vector>

class kelTabView : public kelView, public nuvelo::ButtonDelegate
{
    Q_OBJECT
public:
    enum Placement { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

    kelTabView(kelViewable* parent, kelGraphicsTool* tool);
    ~kelTabView() override;

    // The page view of the element, or null; the new page's widget has this
    // view's widget as its parent.
    virtual kelViewable* createPageView(kelXMLElement* element) = 0;

    void configureWithXML(kelXMLElement* element) override;
    void setScreenRect(const kelRect& rect) override;

    kelViewable* addPage(const kelString& templateId, const kelString& label, const kelString& viewId);
    bool addPageView(kelViewable* page, const kelString& label);
    bool setActivePage(int index);
    bool setActivePageByLabel(const kelString& text);
    bool deletePage(int index, const kelString& question);
    bool deleteActivePage(const kelString& question);
    void clearPages(const kelString& question);
    void layoutTabs();

    // False when nothing was written; then `reason`, when given, says why.
    bool saveNotesArchive(const kelString& fileName, kelString* reason = nullptr);
    bool loadNotesArchive(const kelString& fileName);

    void onButtonEvent(nuvelo::Button* button) override;
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    int getActivePageIndex() const { return activeIndex_; }
    int pageCount() const { return int(pages_.size()); }
    kelViewable* getPage(int index) const;
    nuvelo::Button* getTabButton(int index) const;
    nuvelo::Button* getDeleteButton(int index) const;
    nuvelo::Button* getAddButton() const { return addButton_; }
    kelString getTabLabel(int index) const;
    kelGraphicsTool* getGraphicsTool() const { return kelView::getGraphicsTool(); }
    const kelRect& getTabStripRect() const { return stripRect_; }
    const kelRect& getPageArea() const { return pageArea_; }
    int getPlacement() const { return placement_; }
    const kelStringVector& getTemplateIds() const { return templateIds_; }

    static int pageCounter();

private:
    void makeAddButton(kelXMLElement* element);
    int indexOfTabButton(const kelViewable* button) const;

    std::vector<nuvelo::Button*> tabButtons_;
    std::vector<kelViewable*> pages_;
    std::vector<nuvelo::Button*> deleteButtons_;
    nuvelo::Button* addButton_ = nullptr;
    float addWidth_ = 20.f;
    float addHeight_ = 20.f;
    bool canDelete_ = true;
    kelRect stripRect_;
    kelRect pageArea_;
    bool deleteOnTabs_ = false;
    int placement_ = kTop;
    int tabHeight_ = -1;
    int tabWidth_ = -1;
    int tabPad_ = 2;
    kelString tabFont_;
    int tabJustify_ = 0;
    int tabLimit_ = -1;
    int activeIndex_ = -1;
    kelString tabOnImage_, tabOffImage_, tabHotImage_;
    kelColor tabOn_{0.95f, 0.95f, 0.95f, 1.f};
    kelColor tabOff_{0.4f, 0.4f, 0.4f, 1.f};
    kelColor tabHot_{0.f, 0.f, 0.f, 1.f};
    kelColor addUp_{0.9f, 0.7f, 0.7f, 1.f};
    kelColor addDown_{0.2f, 0.4f, 0.2f, 1.f};
    kelColor addHot_{0.f, 0.f, 0.f, 1.f};
    kelString labelPrefix_;
    kelString activeTabEdit_;
    kelString addTip_ = "Add Tab";
    std::map<kelString, std::unique_ptr<kelXMLElement>> templates_;
    kelStringVector templateIds_;
};
