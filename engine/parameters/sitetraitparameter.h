// SiteTraitParameter: a model site and one of its site traits ("site
// trait"), as text "Site.Trait". Removing the site clears both members;
// removing the trait from the site clears the trait and keeps the site.
#pragma once

#include "engine/parameters/pairparameter.h"

namespace Vantor {

class ModelSite;
class Trait;

using SiteTraitPair = std::pair<ModelSite*, Trait*>;

struct SiteTraitKind
{
    static constexpr const char* typeName = "site trait";
    static constexpr const char* valueTag = "SiteTraitParameterValue";
    static constexpr const char* ownerTag = "SiteName";
    static constexpr const char* partTag = "TraitName";
    static constexpr const char* ownerWord = "Site";
    static constexpr const char* partWord = "Trait";
    static constexpr bool kDefaultOwnerSaysDefault = true;
    static ModelSite* findOwner(VisibleModel* model, const kelString& name);
    static Trait* findPart(ModelSite* site, const kelString& name);
    static kelString ownerName(ModelSite* site);
    static kelString partName(Trait* trait);
};

class SiteTraitParameter : public PairParameter<ModelSite, Trait, SiteTraitKind>
{
public:
    SiteTraitParameter(const kelString& name, VisibleModel* model);

    ModelSite* getSite() const { return getOwner(); }
    Trait* getTrait() const { return getPart(); }
    void forgetSite(ModelSite* site) override;
    void forgetSiteTrait(ModelSite* site, Trait* trait) override;
};

} // namespace Vantor
