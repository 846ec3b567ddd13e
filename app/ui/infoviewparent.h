// InfoViewParent: the mix-in of views that keep info-view templates (small
// HTML pop-ups opened at a point over the view) read from their element.
//
// The table owns a deep copy of each template, keyed by every "TemplateId"
// the template names (a repeated id takes the later one). The class that
// mixes it in calls deleteInfoViewTemplates from its destructor; the mix-in's
// own destructor deletes whatever is left, so nothing leaks either way.
//
// The info view itself is a web view, which this floor cannot make: the web
// floor installs the maker (setViewMaker) when the program starts.
//
// Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <functional>
#include <map>
#include <memory>

class QWidget;
class kelGraphicsTool;
class kelViewable;
class kelXMLElement;

namespace nuvelo {

class InfoViewParent
{
public:
    InfoViewParent();
    virtual ~InfoViewParent();
    InfoViewParent(const InfoViewParent&) = delete;
    InfoViewParent& operator=(const InfoViewParent&) = delete;

    void loadInfoViewTemplates(kelXMLElement* element);
    void deleteInfoViewTemplates();
    bool hasInfoViewTemplate(const kelString& templateId) const;

    // Builds, places and shows an info view from the template under parent;
    // its widget, or null when the table lacks the id or no maker is
    // installed.
    QWidget* createInfoView(kelViewable* parent, kelPosition position, const kelString& templateId);

    // The number the next info view's ViewId gets (counts for the whole run).
    static int nextInfoViewNumber();

    // Makes the view from its prepared template (ViewId set, sources and
    // macros filled in), configured, placed at `position` of `parent` and
    // shown; returns its widget.
    using ViewMaker = std::function<QWidget*(kelViewable* parent, kelGraphicsTool* tool,
                                             kelXMLElement* config, const kelPosition& position)>;
    static void setViewMaker(ViewMaker maker);

private:
    std::map<kelString, std::unique_ptr<kelXMLElement>> templates_;
};

// Hides every child of the view whose kinds hold "InfoView".
void hideInfoViews(kelViewable* view);

} // namespace nuvelo
