// MateView: a landscape of the crossing tool that shows a site of its own,
// added to the model when the view is built, and holds at most one parent.
// MateOffspringView shows the crossing tool's offspring and takes no drops.
//
// The view completes its own element before the landscape reads it: the
// screen rectangle gives the new site's size (one model unit per pixel), and
// a draw scale, a start site and the site's data are added. The view remembers
// the site's name; the crossing tool removes the site when it is deleted.
// The panel that holds a view is found among its ancestors at each drag, so
// no pointer to it is kept. Main thread only.
#pragma once

#include "app/ui/population/landscape.h"

namespace nuvelo {

class ZuveREroro;

class MateView : public Landscape
{
    Q_OBJECT
public:
    MateView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    kelString getTypeName() override { return "MateView"; }

    const kelString& getOwnSiteName() const { return ownSite_; }
    const kelRect& getModelRect() const { return modelRect_; }
    // The panel among the view's ancestors, or null.
    ZuveREroro* panel() const;
    // The site's individuals of the panel's species (all of them without a
    // species).
    std::vector<Vantor::Individual*> individualsOfSpecies() const;

    bool canAcceptDrag() override;
    bool acceptsDragAt(const kelPosition& p) override;
    bool dropAt(const kelPosition& p) override;

protected:
    // Whether the payload is one individual the view may take.
    virtual bool acceptsPayload();

private:
    // Adds the site to the element's model and the landscape keys naming it
    // to the element; gives the element back for the base to read. Runs
    // before the view's own members exist.
    static kelXMLElement* completeElement(kelXMLElement* element);

    kelString ownSite_;
    kelRect modelRect_;
};

class MateOffspringView : public MateView
{
    Q_OBJECT
public:
    MateOffspringView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    kelString getTypeName() override { return "MateOffspringView"; }

protected:
    bool acceptsPayload() override;
};

} // namespace nuvelo
