// kelConfigHolder: a holder of the configuration store, the groups
// "appsettings" and "properties" of the data-holder registry.
//
// Always owned by the registry. Its value changes only through kelProperty's
// operations (properties, application settings and their file): setData from
// content, pages or actions is ignored, so a lab page cannot redirect the
// server address or switch on developer mode by writing a data holder.
#pragma once

#include "toolkit/data/keldataholderimp.h"

class kelConfigHolder : public kelDataHolderImp
{
public:
    kelConfigHolder(const kelString& name, const kelString& group);

    // Refused: see above.
    void setData(const kelString& text) override;

private:
    friend class kelProperty;
    void assign(const kelString& text) { storeValue(text); }
};
