// ValueById: a value found by its id in a model's values, kept for a rule
// that writes it for every individual. It is looked up again only when the
// id's text is another (in other storage: compared once), the manager is
// another, or the manager's ids changed since, so a value that left the
// model is never handed out.
#pragma once

#include "engine/core/textreading.h"
#include "engine/parameters/valuewriter.h"
#include "toolkit/values/kelvaluemanager.h"

#include <cstdint>

namespace Vantor {

class ValueById
{
public:
    // The value the id leads to in manager, or null (null manager: null).
    kelValue* find(kelValueManager* manager, const kelString& id)
    {
        if (!manager)
            return nullptr;
        const uint64_t stamp = manager->getIdsStamp();
        const bool sameId = mId.recognises(id);
        if (manager != mManager || stamp != mStamp || !sameId) {
            mManager = manager;
            mStamp = stamp;
            mValue = manager->getValueForId(id);
        }
        return mValue;
    }

private:
    kelValueManager* mManager = nullptr;
    uint64_t mStamp = 0;
    KnownText mId;
    kelValue* mValue = nullptr;
};

// A write of a T into the value an id names, both found once: for a rule
// that writes a value its author named for every individual.
template <typename T>
class WriteById
{
public:
    // What the write answers; false when the id leads to no value.
    bool write(kelValueManager* manager, const kelString& id, const T& v)
    {
        mWriter.follow(mFound.find(manager, id));
        return mWriter.write(v);
    }

private:
    ValueById mFound;
    ValueWriter<T> mWriter;
};

} // namespace Vantor
