// ViewStatLoader: the statistic loader a view hands to what it builds from
// its element (graph renderers, stat table entries, statistic images). It is
// the view's model's own loader with one addition: what the model says about
// a statistic it cannot make as written (a species, site or trait the lab
// does not have, a statistic kind it does not know) is said to the lab's
// author through the interface loader, naming the view, once per load. The
// things built from the statistic say nothing of it themselves.
//
// It holds no model: it asks its model user each time, so it follows the
// view to another model and never keeps a deleted one. It lives as long as
// the view that owns it (a member). Main thread only.
#pragma once

#include "toolkit/data/kelstatloader.h"

#include <functional>

namespace nuvelo {

class ModelUser;

class ViewStatLoader : public kelStatLoader
{
public:
    // `viewWords` names the view to the author ("The graph 'g'").
    ViewStatLoader(const ModelUser& user, std::function<kelString()> viewWords);

    // The model's loader; null while the view has no model (a view naming a
    // model the lab lacks says so itself).
    kelStatLoader* modelLoader() const;

    // The model's statistic, its problems appended to errors and said.
    kelStat* loadStatistic(kelXMLElement* element, kelStringVector* errors) override;

private:
    const ModelUser& user_;
    std::function<kelString()> viewWords_;
};

} // namespace nuvelo
