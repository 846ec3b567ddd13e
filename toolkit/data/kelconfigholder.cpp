/*
 * Drops text given to setData, leaving assign() as kelProperty's way to store.
 */
#include "toolkit/data/kelconfigholder.h"

kelConfigHolder::kelConfigHolder(const kelString& name, const kelString& group)
    : kelDataHolderImp(name, group, ConfigStore{})
{
}

void kelConfigHolder::setData(const kelString&) {}
