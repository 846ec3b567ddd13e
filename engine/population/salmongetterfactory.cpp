#include "engine/population/salmongetterfactory.h"

namespace Vantor {

const InfoGetterFactory::Table& SalmonGetterFactory::kinds()
{
    static const InfoGetterFactory::Table table({{"Base Plus Trait", nullptr}},
                                                InfoGetterFactory::kUnknownFormat,
                                                kelKindMatch::Exact,
                                                InfoGetterFactory::kNotYetFormat);
    return table;
}

InfoGetter* makeInfoGetterSalmon(const kelString& name, const kelString& nickname, VisibleModel* model)
{
    const InfoGetterFactory::Maker* maker = SalmonGetterFactory::kinds().makerFor(name);
    return maker ? (*maker)(name, nickname, model) : nullptr;
}

} // namespace Vantor
