// The bridge services that reach the primary user's web storage: the values
// of several modules, value lists of one module, one value, and clearing.
// They are rows of the BridgeServices table. A page reaches only the primary
// user's own groups, through that user's storage (never another user's
// "<id>__<scope>__WEB_STORAGE" group). Every request is answered. Main
// thread only.
#pragma once

namespace nuvelo {

struct BridgeRequest;

namespace WebStorageServices {

void moduleValues(BridgeRequest& request);
void values(BridgeRequest& request);
void value(BridgeRequest& request);
void clear(BridgeRequest& request);

} // namespace WebStorageServices

} // namespace nuvelo
