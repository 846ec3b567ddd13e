/*
 * Keeps a shared table from names to live data owners, so that selectData can hand selectors to an
 * owner known only by name. Construction and registerOwner fill the table, the destructor clears
 * it.
 */
#include "app/ui/charts/chartdataowner.h"

#include <map>

namespace nuvelo {

namespace {

std::map<kelString, ChartDataOwner*>& owners()
{
    static std::map<kelString, ChartDataOwner*> map;
    return map;
}

} // namespace

// The static map is built on first use, here or in a lookup.
ChartDataOwner::ChartDataOwner(const kelString& name)
{
    registerOwner(name);
}

ChartDataOwner::~ChartDataOwner()
{
    // Every entry naming this owner goes: one registered under a second name
    // must not leave a dangling entry behind.
    auto& map = owners();
    // Comparing pointers, not names, spares an entry that a later owner has taken over.
    for (auto it = map.begin(); it != map.end();)
        it = it->second == this ? map.erase(it) : std::next(it);
}

void ChartDataOwner::registerOwner(const kelString& name)
{
    if (!name.isEmpty())
        owners()[name] = this;
}

ChartDataOwner* ChartDataOwner::find(const kelString& name)
{
    auto it = owners().find(name);
    return it == owners().end() ? nullptr : it->second;
}

void ChartDataOwner::setSelections(const kelString& text)
{
    selections_ = text.isEmpty() ? kelStringVector() : kelString::split(text, ',');
}

int ChartDataOwner::selectData(const kelString& source, const kelString& selections)
{
    ChartDataOwner* owner = find(source);
    if (!owner)
        return 1;
    owner->setSelections(selections);
    return 0;
}

} // namespace nuvelo
