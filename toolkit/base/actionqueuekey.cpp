#include "toolkit/base/actionqueuekey.h"

#include <atomic>

namespace nuvelo {

namespace {

std::atomic<int> sNextKeyId{1};

} // namespace

ActionQueueKey::ActionQueueKey() : id(sNextKeyId.fetch_add(1)) {}

ActionQueueKey::~ActionQueueKey() = default;

} // namespace nuvelo
