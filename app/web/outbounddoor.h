// OutboundDoor: the one door what the program sends passes before it
// leaves, as HtmlQtBridge::handleCallback is the one door of answers to
// pages. Every request's address, headers and body (REST calls, the cloud
// store, downloads, update checks: kelNetworkUtils::sendRequest) and every
// address a web view navigates to (HtmlViewWebEngine's navigation filter)
// are checked here, and a part that carries a secret (SecretRecord: a secret
// setting's value, a user's bearer token) is refused, with one logged line
// that names what was refused but never the text. A secret is found as it
// is, in any case, percent-encoded, JSON-escaped or base64-encoded.
//
// Only the program's own credentials pass with a secret, and only to where
// they belong: a user's bearer token in the Authorization header of a
// request to the REST server's origin (scheme, host and port), and a body
// the caller marks as its credentials (the cloud identity request's key).
// Outside text takes part in every other part (a page's path, content type
// and body, content's addresses, a server's names), and the expansion of
// outside text never yields a secret in the first place (kelDataHolder);
// this door is where a chain nobody foresaw still ends.
//
// The header list is "Name=value;Name=value": a value that would hold ";" or
// a line break is another header in disguise, so outside text becomes a
// header value only when isHeaderValue allows it, and a list that names a
// header twice or holds a line break is refused whole.
//
// Threads: the secrets are read on the main thread; checks on other threads
// (the cloud transfers) use the list last taken there (noteSecrets, which
// every main-thread check and every cloud task's creation calls).
#pragma once

#include "toolkit/text/kelstring.h"

class QUrl;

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

// Whether Basic credentials and tokens may go to this server address, and
// what the program fetches for itself may come from it: https, or plain http
// to a loopback host.
bool allowsCredentials(const kelString& server);
// Whether outside text may be one value of the header list: no ";", line
// break or other control character.
bool isHeaderValue(const kelString& value);
// Whether both name one origin: scheme, host and port alike (the scheme's
// own port counting as given), and a host at all.
bool sameOrigin(const QUrl& a, const QUrl& b);
// Whether url is at base's origin (scheme, host and port, the scheme's own
// port counting as given) without user info, and its path is base's path
// or continues it with further segments.
bool liesWithin(const QUrl& url, const QUrl& base);
// Whether text carries the secret in any of the forms the door knows.
bool carriesSecret(const kelString& text, const kelString& secret);

} // namespace OutboundDoor

} // namespace nuvelo
