#include "engine/population/salmongetterfactory.h"

namespace Vantor {

const std::vector<InfoGetterFactory::Entry>& SalmonGetterFactory::table()
{
    static const std::vector<InfoGetterFactory::Entry> entries = {
        {"Base Plus Trait", nullptr},
    };
    return entries;
}

InfoGetter* makeInfoGetterSalmon(const kelString& name, const kelString& nickname, VisibleModel* model)
{
    const InfoGetterFactory::Entry* entry = InfoGetterFactory::find(SalmonGetterFactory::table(), name);
    if (!entry || !entry->make)
        return nullptr;
    return entry->make(name, nickname, model);
}

} // namespace Vantor
