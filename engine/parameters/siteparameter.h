// SiteParameter: a reference to one of the model's sites ("site"), chosen by
// name; cleared when the model removes that site.
#pragma once

#include "engine/parameters/objectparameter.h"

namespace Vantor {

class ModelSite;

struct SiteKind
{
    static constexpr const char* typeName = "site";
    static ModelSite* find(VisibleModel* model, const kelString& name);
    static kelString nameOf(ModelSite* site);
};

class SiteParameter : public ObjectParameter<ModelSite, SiteKind>
{
public:
    SiteParameter(const kelString& name, VisibleModel* model);

    ModelSite* getSite() const { return getObject(); }
    void forgetSite(ModelSite* site) override;
};

} // namespace Vantor
