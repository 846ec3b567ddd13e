// OutboundDoor: the one door what the program sends passes before it
// leaves, as HtmlQtBridge::handleCallback is the one door of answers to
// pages. Every request's address, headers and body (REST calls, the cloud
// store, downloads, update checks: kelNetworkUtils::sendRequest) and every
// address a web view navigates to (HtmlViewWebEngine's navigation filter)
// are checked here, and a part that carries a secret (PageAccess: a secret
// setting's value, a user's bearer token) is refused, with one logged line
// that names what was refused but never the text.
//
// Only the program's own credentials pass with a secret: the Authorization
// and X-Auth-Token headers it sets, and a body it marks as its credentials
// (the cloud identity request's key). Outside text takes part in every other
// part (a page's path and body, content's addresses, a server's names), and
// the expansion of outside text never yields a secret in the first place
// (kelDataHolder); this door is where a chain nobody foresaw still ends.
//
// Threads: the secrets are read on the main thread; checks on other threads
// (the cloud transfers) use the list last taken there (noteSecrets, which
// every main-thread check and every cloud task's creation calls).
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace OutboundDoor {

enum class Body { Content, OwnCredentials };

// Whether a request may leave: what names it in the log ("REST request"),
// headers as "Name=value;Name=value".
bool admitsRequest(const char* what, const kelString& address, const kelString& headers, const kelString& body,
                   Body kind = Body::Content);
// Whether a web view may go to this address.
bool admitsAddress(const char* what, const kelString& address);
// Takes the secrets as they stand for checks on other threads (main thread).
void noteSecrets();

} // namespace OutboundDoor

} // namespace nuvelo
