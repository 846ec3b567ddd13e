// kelShelfItemTarget: everything that can be put on a shelf (the windows,
// and actions through kelShelfItemTargetAction). A click on its shelf item's
// button activates it: the window comes back, or the action runs.
//
// The target and its item refer to each other: the item deletes its target
// with itself, and a target that dies first clears its item's reference, so
// neither ever calls the other after its death. Main thread only.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/text/kelstring.h"

class kelShelfItem;
class kelXMLElement;

namespace nuvelo {
class ActionQueueKey;
}

class kelShelfItemTarget
{
public:
    kelShelfItemTarget() = default;
    kelShelfItemTarget(const kelShelfItemTarget&) = delete;
    kelShelfItemTarget& operator=(const kelShelfItemTarget&) = delete;
    virtual ~kelShelfItemTarget();

    // The item's button was clicked.
    virtual bool activate() = 0;

    // Shelves the target on the shelf named by "TargetShelf" (when not
    // empty) with "ShelfTemplate" and "ShelfLabel".
    void loadFromXML(const kelXMLElement* element);
    // The children loadFromXML reads.
    static const kelStringVector& readKeys();

    kelShelfItem* getShelfItem() const { return shelfItem_; }
    void setShelfItem(kelShelfItem* item) { shelfItem_ = item; }

protected:
    kelShelfItem* shelfItem_ = nullptr;
};

// A shelf item that performs an action string for a model when clicked, with
// the origin of whoever shelved it.
class kelShelfItemTargetAction : public kelShelfItemTarget
{
public:
    kelShelfItemTargetAction(const nuvelo::OriginText& action, nuvelo::ActionQueueKey* model)
        : action_(action), model_(model)
    {
    }
    // Hands the action to the action sink when there is one; true.
    bool activate() override;
    const kelString& getAction() const { return action_.text; }

private:
    nuvelo::OriginText action_;
    nuvelo::ActionQueueKey* model_;
};
