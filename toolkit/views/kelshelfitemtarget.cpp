/*
 * Ties a target to its shelf item: XML settings put it on a shelf, its destructor detaches it from
 * the item, and a click on the action variant reaches the action sink.
 */
#include "toolkit/views/kelshelfitemtarget.h"

#include "toolkit/base/actionsink.h"
#include "toolkit/views/kelshelf.h"
#include "toolkit/xml/kelxmlelement.h"

kelShelfItemTarget::~kelShelfItemTarget()
{
    if (shelfItem_)
        shelfItem_->forgetTarget();
}

const kelStringVector& kelShelfItemTarget::readKeys()
{
    static const kelStringVector keys = {"TargetShelf", "ShelfTemplate", "ShelfLabel"};
    return keys;
}

void kelShelfItemTarget::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    const kelString shelf = element->getChildText("TargetShelf");
    if (!shelf.isEmpty())
        kelShelf::shelveTarget(shelf, this, element->getChildText("ShelfTemplate"),
                               element->getChildText("ShelfLabel"));
}

bool kelShelfItemTargetAction::activate()
{
    // The sink is looked up at each click, so one set up after shelving still gets the action.
    if (nuvelo::ActionSink* sink = nuvelo::ActionSink::instance())
        sink->performAction(action_, model_);
    return true;
}
