// NavigationMenuWindow: a small floating window of a lab that shows one
// level of a navigation menu tree as rows and is driven from the keyboard.
// Up and Down move the selection over the enabled entries (wrapping), Right
// and Enter perform an entry or open its level, Left goes up one level (or
// hides the window at the root), Escape hides it.
//
// The window keeps its root menus by label ("NavigationMenu" children of its
// element, or set at run time by setMenu) and always opens at the root of the
// one chosen; the selection of every level persists. Only one navigation
// window is shown at a time: showing one closes the one shown before.
//
// Ownership: the window owns its root menus and through them every node;
// the current and root menus point into them. Main (GUI) thread only.
#pragma once

#include "app/ui/floatingwindow.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"

#include <map>
#include <memory>
#include <vector>

namespace nuvelo {

class NavigationMenu;

class NavigationMenuWindow : public FloatingWindow
{
    Q_OBJECT
public:
    NavigationMenuWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~NavigationMenuWindow() override;

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads
    // (the views laid out inside it are read as views).
    static const kelStringVector& readKeys();
    kelString getTypeName() override { return "NavigationMenuWindow"; }

    // Takes ownership; stores the menu under its label (deleting a different
    // menu stored there) and makes it the root menu.
    void setMenu(NavigationMenu* menu);
    // setMenu of the stored menu of that label; false when there is none.
    bool showMenuByName(const kelString& label);
    // Runs the entry's actions, performs a leaf or opens a level; repaints.
    void activate(NavigationMenu* entry);

    NavigationMenu* rootMenu() const { return root_; }
    NavigationMenu* currentMenu() const { return current_; }
    const std::vector<kelRect>& rowRects() const { return rows_; }
    const kelColor& selectedColor() const { return selectedColor_; }

    // The navigation window shown at present, or null.
    static NavigationMenuWindow* shownWindow();

    void render() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The window takes the keyboard when it opens, since it is driven by
    // keys alone, and hands it back to the window it opened over when it
    // goes.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readNavigationKeys(kelXMLElement* element);
    void layoutRows();

    NavigationMenu* root_ = nullptr;
    NavigationMenu* current_ = nullptr;
    kelColor selectedColor_{0.5f, 0.f, 0.f, 1.f};
    kelString disabledFont_;
    std::vector<kelRect> rows_;
    kelStringVector rowLabels_;
    std::map<kelString, std::unique_ptr<NavigationMenu>> menus_;
};

} // namespace nuvelo
