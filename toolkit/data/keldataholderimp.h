// kelDataHolderImp: the plain data holder, a text value stored as given.
// What the registry creates for a name nobody has registered yet.
#pragma once

#include "toolkit/data/keldataholder.h"

class kelDataHolderImp : public kelDataHolder
{
public:
    kelDataHolderImp(const kelString& name, const kelString& group, bool ownedByRegistry);

    kelString getData() override;
    void setData(const kelString& text) override;

protected:
    // For the configuration holders, which refuse setData.
    kelDataHolderImp(const kelString& name, const kelString& group, ConfigStore store);
    // For the program holders, which refuse setData.
    kelDataHolderImp(const kelString& name, ProgramStore store);
    void storeValue(const kelString& text) { mValue = text; }

private:
    kelString mValue;
};
