/*
 * Gives each key object a serial and records it by address in a locked table, from construction to
 * destruction. A handle consults that table before it gives out its pointer, so it never reads
 * through a dead key. The lock ends with get(), so the caller must keep the key alive while using
 * it.
 */
#include "toolkit/base/actionqueuekey.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace nuvelo {

namespace {

std::atomic<int> sNextKeyId{1};
std::atomic<uint64_t> sNextLife{1};

// The living keys and their lives. Never destroyed: keys may die during the
// process's exit, after the static objects.
struct Lives
{
    std::mutex mutex;
    std::unordered_map<const ActionQueueKey*, uint64_t> living;
};

Lives& lives()
{
    static auto* table = new Lives();
    return *table;
}

uint64_t begin(const ActionQueueKey* key)
{
    const uint64_t life = sNextLife.fetch_add(1);
    Lives& l = lives();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.living[key] = life;
    return life;
}

} // namespace

ActionQueueKey::ActionQueueKey() : id(sNextKeyId.fetch_add(1)), life_(begin(this)) {}

ActionQueueKey::ActionQueueKey(const ActionQueueKey& other) : id(other.id), life_(begin(this)) {}

ActionQueueKey& ActionQueueKey::operator=(const ActionQueueKey& other)
{
    id = other.id;
    return *this;
}

ActionQueueKey::~ActionQueueKey()
{
    Lives& l = lives();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.living.erase(this);
}

ActionQueueKey* ActionQueueKey::Handle::get() const
{
    if (!key_)
        return nullptr;
    Lives& l = lives();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto found = l.living.find(key_);
    // The address alone isn't enough: if a key with life 5 dies and one with life 6 takes its
    // address, a handle holding 5 gets null.
    return found != l.living.end() && found->second == life_ ? key_ : nullptr;
}

} // namespace nuvelo
