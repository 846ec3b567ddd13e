/*
 * Passes each request to the loader of the user's current model and reports that model's
 * complaints both as one message and as entries in the caller's list.
 */
#include "app/ui/graphs/viewstatloader.h"

#include "app/ui/interfaceloader.h"
#include "toolkit/views/modeluser.h"

namespace nuvelo {

ViewStatLoader::ViewStatLoader(const ModelUser& user, std::function<kelString()> viewWords)
    : user_(user), viewWords_(std::move(viewWords))
{
}

kelStatLoader* ViewStatLoader::modelLoader() const { return dynamic_cast<kelStatLoader*>(user_.getModel()); }

kelStat* ViewStatLoader::loadStatistic(kelXMLElement* element, kelStringVector* errors)
{
    kelStatLoader* model = modelLoader();
    if (!model || !element)
        return nullptr;
    kelStringVector said;
    // Collected in a local list first, so entries the caller already holds are not said again.
    kelStat* stat = model->loadStatistic(element, &said);
    if (!said.empty())
        InterfaceLoader::say(viewWords_() + " names a statistic that this lab cannot make as given: " +
                             kelString::joinWithCommaSpace(said));
    if (errors)
        errors->insert(errors->end(), said.begin(), said.end());
    return stat;
}

} // namespace nuvelo
