/*
 * Keeps a one-entry table from display name to a function that makes the getter, and looks names
 * up in it for makeInfoGetterSalmon.
 */
#include "engine/population/salmongetterfactory.h"

#include "engine/rules/salmon/salmonbaseplustraitgetter.h"

namespace Vantor {

const InfoGetterFactory::Table& SalmonGetterFactory::kinds()
{
    // Built on the first call and shared by all later ones, so the returned reference and the
    // makers found through it stay valid until the program ends.
    static const InfoGetterFactory::Table table({{"Base Plus Trait",
                                                  [](kelString name, kelString nickname,
                                                     VisibleModel* model) -> InfoGetter* {
                                                      return new SalmonBasePlusTraitGetter(
                                                          std::move(name), std::move(nickname),
                                                          model);
                                                  }}},
                                                InfoGetterFactory::kUnknownFormat,
                                                kelKindMatch::Exact,
                                                InfoGetterFactory::kNotYetFormat);
    return table;
}

InfoGetter* makeInfoGetterSalmon(const kelString& name, const kelString& nickname, VisibleModel* model)
{
    // The lookup gives null for a name outside the table, so the pointer is tested before the
    // maker is called.
    const InfoGetterFactory::Maker* maker = SalmonGetterFactory::kinds().makerFor(name);
    return maker ? (*maker)(name, nickname, model) : nullptr;
}

} // namespace Vantor
