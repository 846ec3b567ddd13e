// The bodies a REST server sends back, read by the session as they arrive:
// the first line of the input names the answer and the rest is its body.
//   "token"  the answer to a token request ("access_token", "expires_in"):
//            a token read must expire between now and an int's seconds from now;
//   "ids"    the answer to the user-id call of the user "fuzzer" (id 7): an
//            id taken must read back as a whole number;
//   "call"   the answer to any call, kept as the session stores a call and
//            read back from that text.
// The parsers are driven from the bytes: no network is needed. A server on
// loopback https would reach the same functions after the transfer, which is
// tested elsewhere; here the fuzzer spends its time on the reading itself.
#include "app/web/restcall.h"
#include "app/web/student.h"

#include "tests/fuzz/appfuzz.h"

#include <QDateTime>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    nuvelo::Student* user = appfuzz::sessionUser();
    kelString kind;
    kelString body;
    if (!appfuzz::firstLine(data, size, &kind, &body))
        return 0;

    if (kind == "token") {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const nuvelo::Student::TokenAnswer answer = nuvelo::Student::parseTokenAnswer(body);
        const QDateTime after = QDateTime::currentDateTimeUtc();
        if (answer.parsed && (!answer.expiry.isValid() || answer.expiry < before ||
                              answer.expiry > after.addSecs(INT_MAX)))
            std::abort();
    } else if (kind == "ids" || kind == "call") {
        nuvelo::RestCall call(nullptr);
        call.Path = kind == "ids" ? "/restservices/users/ids/fuzzer" : "/restservices/x";
        call.Verb = "get";
        call.Status = 200;
        call.QtError = 0;
        call.source = "server";
        call.state = nuvelo::RestCallComplete;
        call.Response = body;
        if (kind == "ids") {
            if (user->handleUserIdAnswer(&call)) {
                bool whole = false;
                user->getUserId().toQString().toLongLong(&whole);
                if (!whole)
                    std::abort();
            }
            user->setUserId("7", nullptr);
        } else {
            std::unique_ptr<nuvelo::RestCall> stored(nuvelo::RestCall::fromXML(call.toXMLText(true), nullptr));
            if (!stored || stored->Status != 200)
                std::abort();
        }
    }
    appfuzz::finishInput();
    return 0;
}
