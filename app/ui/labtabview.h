// TabView: the lab window's tab view. Its pages are built by the interface
// loader from the view templates of its element (or from page elements of a
// notes archive), and its element can name the first pages ("Tab": a template,
// a label and a ViewId; a ViewId naming an existing view moves that view in)
// and the page to show ("ActiveTab": an index, or a label or tab ViewId).
// Ownership as for kelTabView. Main thread only.
#pragma once

#include "toolkit/views/keltabview.h"

namespace nuvelo {

class TabView : public kelTabView
{
    Q_OBJECT
public:
    TabView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    kelViewable* createPageView(kelXMLElement* element) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "TabView"; }
};

} // namespace nuvelo
