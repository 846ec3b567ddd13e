// The bridge services that reach the user sessions: login and logout, REST
// forwarding (every path beginning "/restservices/"), the list of failed
// requests, resubmitting one, and clearing the calls that wait for another.
// They are rows of the BridgeServices table; the session answers REST calls
// later through the bridge. Main thread only.
#pragma once

namespace nuvelo {

struct BridgeRequest;

namespace RestServices {

// The table key every path beginning with it is served under.
constexpr const char* kRestPrefix = "/restservices/";

void login(BridgeRequest& request);
void logout(BridgeRequest& request);
void forward(BridgeRequest& request);
void failedRequests(BridgeRequest& request);
void resubmitRequest(BridgeRequest& request);
void clearConditionalCalls(BridgeRequest& request);

} // namespace RestServices

} // namespace nuvelo
