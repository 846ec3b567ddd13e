/*
 * Keeps a holder's text in one member and hands it back unchanged; the constructors differ just in
 * the base constructor they pass their arguments to.
 */
#include "toolkit/data/keldataholderimp.h"

kelDataHolderImp::kelDataHolderImp(const kelString& name, const kelString& group, bool ownedByRegistry)
    : kelDataHolder(name, group, ownedByRegistry)
{
}

kelDataHolderImp::kelDataHolderImp(const kelString& name, const kelString& group, ConfigStore store)
    : kelDataHolder(name, group, store)
{
}

kelDataHolderImp::kelDataHolderImp(const kelString& name, ProgramStore store) : kelDataHolder(name, store) {}

kelString kelDataHolderImp::getData() { return mValue; }

void kelDataHolderImp::setData(const kelString& text) { mValue = text; }
