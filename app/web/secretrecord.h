// SecretRecord: the secrets the program must never let out, declared by
// those who hold them. The settings keep theirs (the non-empty values of the
// secret settings, read where they are kept); each user registers its bearer
// token whenever the token changes and removes it when the token is dropped
// (a logout, the end of the user). The outbound door and the answers to
// pages check against this record, so neither needs to know who holds a
// secret or how a user signs in.
//
// One token per holder: a new one replaces the holder's old one, an empty
// one removes it. Main thread only (the door copies what it reads here for
// checks on other threads).
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace SecretRecord {

// Registers the holder's token in place of its earlier one; an empty token
// removes the holder's.
void holdToken(const void* holder, const kelString& token);
// The registered tokens, in the order their holders first registered.
kelStringVector tokens();
// Every secret as it stands: the secret settings' values, then the tokens.
kelStringVector values();

} // namespace SecretRecord

} // namespace nuvelo
