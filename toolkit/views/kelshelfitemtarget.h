// kelShelfItemTarget: the part of a window (or view) that can be put on a
// shelf, from which a click on its shelf item brings it back.
//
// The shelf widgets own the items; a target only points at its item while it
// is shelved. kelShelfItem is what a target needs of an item: show or hide
// the item's button again.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

class kelShelfItem
{
public:
    virtual ~kelShelfItem() = default;
    // Makes the item's button active again; on also shows it.
    virtual void showTarget(bool on) = 0;
};

class kelShelfItemTarget
{
public:
    virtual ~kelShelfItemTarget() = default;

    // Reads "TargetShelf", "ShelfTemplate", "ShelfLabel".
    void loadFromXML(const kelXMLElement* element);
    // The shelf item was clicked; true when the target came back.
    virtual bool onShelfItemClicked() = 0;

    kelShelfItem* getShelfItem() const { return shelfItem_; }
    void setShelfItem(kelShelfItem* item) { shelfItem_ = item; }
    const kelString& getTargetShelf() const { return targetShelf_; }
    const kelString& getShelfTemplate() const { return shelfTemplate_; }
    const kelString& getShelfLabel() const { return shelfLabel_; }

protected:
    kelShelfItem* shelfItem_ = nullptr;

private:
    kelString targetShelf_;
    kelString shelfTemplate_;
    kelString shelfLabel_;
};
