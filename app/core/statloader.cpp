/*
 * Turns the "Stat" children of an element into Stat objects, in document order, and hands each to
 * the owner, which then deletes it.
 */
#include "app/core/statloader.h"

#include "app/core/modelmanager.h"
#include "app/core/statowner.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

void StatLoader::loadStats(StatOwner* owner, kelXMLElement* element)
{
    if (!owner || !element)
        return;
    kelXMLElementVector stats;
    element->getChildren(stats, {"Stat"});
    for (kelXMLElement* statElement : stats) {
        const kelString id = statElement->getChildText("Model");
        ModelManager* manager = ModelManager::instance();
        Vantor::VisibleModel* model = manager ? manager->getModel(id) : nullptr;
        if (!model) {
            // A model whose file failed has been named already.
            if (!manager || !manager->modelFailedToLoad(id))
                kelTools::alert("Error", "StatLoader::loadStats: No model with ID '" + id + "'");
            continue;
        }
        // The model itself acts as the statistic loader. A Stat whose building failed is still
        // added, so users of the list must expect getStat to return null.
        owner->addStat(new Stat(model, statElement));
    }
}

} // namespace nuvelo
