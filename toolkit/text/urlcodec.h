// UrlCodec: the URL encoding of the text codec (kelTextCodec type 2 and the
// URL branch of type 4).
//
// The only texts that pass through it are cloud-store object names, so any
// standard percent-encoding that round-trips with its own decoder serves. It
// is kept behind this one class so the encoder can be swapped without
// touching the codec. Stateless and thread-safe.
#pragma once

#include "toolkit/text/kelstring.h"

class UrlCodec
{
public:
    // Percent-encodes every byte outside the unreserved set A-Z a-z 0-9 - . _ ~
    // (RFC 3986), with uppercase hexadecimal digits.
    static kelString encode(const kelString& text);
    // Turns every "%XY" escape back into its byte; other bytes pass unchanged.
    static kelString decode(const kelString& text);
};
