// A REST call's Id, its XML form read and written, and its time-outs.
#include "app/web/htmlqtbridge.h"
#include "app/web/restcall.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using nuvelo::RestCall;

// An Id is checked by position: '_' stands at index 12 and a decimal counter starts at index 13.
// The two calls are made back to back, since an Id drawn in between would make the difference more
// than 1.
TEST(RestCallTest, IdsDifferByTheirCounter)
{
    RestCall a(nullptr);
    RestCall b(nullptr);
    EXPECT_EQ(a.Id.indexOf('_'), 12);
    EXPECT_EQ(b.Id.mid(13).toInt(), a.Id.mid(13).toInt() + 1);
}

TEST(RestCallTest, XmlFormRoundTrip)
{
    RestCall call(nullptr);
    call.Path = "/restservices/a&b";
    call.Verb = "post";
    call.Callback = "cb";
    call.Params.insert("cacheResponse", true);
    call.Params.insert("count", 1);
    call.Status = 500;
    // The text holds "]]>", which ends a CDATA section, and a tag that is not closed, so it comes
    // back whole only if the writing escapes it.
    call.Response = "<not>xml]]> at all";

    // The caller owns the returned tree. With false the Response set above is left out; Body is
    // missing because none is set yet, while an unset Timestamp still gives an empty element.
    std::unique_ptr<kelXMLElement> bare(call.toXML(false));
    EXPECT_EQ(bare->getChild("Response"), nullptr);
    EXPECT_EQ(bare->getChild("Body"), nullptr);
    ASSERT_NE(bare->getChild("Timestamp"), nullptr);
    EXPECT_EQ(bare->getChildText("Timestamp"), "");

    call.Body = R"({"x": "<y>"})";
    call.Timestamp = QDateTime::currentDateTimeUtc();
    std::unique_ptr<RestCall> back(RestCall::fromXML(call.toXMLText(true), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Path, call.Path);
    EXPECT_EQ(back->Verb, "post");
    EXPECT_EQ(back->Id, call.Id);
    EXPECT_EQ(back->Status, 500);
    EXPECT_EQ(back->Response, call.Response);
    EXPECT_EQ(back->Body, call.Body);
    // QDateTime compares to the millisecond, so the XML text has to keep the fraction of the
    // second.
    EXPECT_EQ(back->Timestamp, call.Timestamp);
    // Params are compared as text, so it does not matter whether reading restores the bool and the
    // int or leaves strings.
    EXPECT_EQ(back->Params.value("cacheResponse").toString(), "true");
    EXPECT_EQ(back->Params.value("count").toString(), "1");
    EXPECT_TRUE(back->paramFlag("cacheResponse"));
}

TEST(RestCallTest, FlagsAndMissingElementsWhenRead)
{
    struct Case
    {
        const char* noAuth;
        bool expected;
    };
    for (const Case& c : {Case{"yes", true}, Case{"Y", true}, Case{"no", false}, Case{"", false}, Case{"true", true}}) {
        const kelString text = kelString("<RestCall><Path>/p</Path><Verb>GET</Verb><NoAuth>") + c.noAuth +
                               "</NoAuth></RestCall>";
        std::unique_ptr<RestCall> call(RestCall::fromXML(text, nullptr));
        ASSERT_NE(call, nullptr) << c.noAuth;
        EXPECT_EQ(call->NoAuth, c.expected) << c.noAuth;
        // The Verb is put in lower case while it is read. The elements missing from the text leave
        // -1 in both codes and an invalid time.
        EXPECT_EQ(call->Verb, "get");
        EXPECT_EQ(call->QtError, -1);
        EXPECT_EQ(call->Status, -1);
        EXPECT_FALSE(call->Timestamp.isValid());
        EXPECT_FALSE(call->Id.isEmpty()); // the drawn Id stays
    }
    EXPECT_EQ(RestCall::fromXML("<RestCall><Path>", nullptr), nullptr);
    EXPECT_EQ(RestCall::fromXML("<Other/>", nullptr), nullptr);
}

TEST(RestCallTest, TimeOutsKeepCachedAndCompleteAnswers)
{
    auto* session = nuvelo::HtmlQtBridge::noAuthStudent();
    // No student is set here. That is what separates this call from `fresh` below, which is also
    // unsent but has a student and ends with 479.
    RestCall never(nullptr);
    never.onTimeout();
    EXPECT_EQ(never.Status, -1); // never sent: nothing happens
    EXPECT_EQ(never.state, nuvelo::RestCallNew);

    RestCall waiting(nullptr);
    waiting.student = session;
    waiting.state = nuvelo::RestCallWaiting;
    waiting.onTimeout();
    EXPECT_EQ(waiting.Status, 478);
    EXPECT_EQ(waiting.error, "No response from server.");
    EXPECT_EQ(waiting.state, nuvelo::RestCallTimedOut);

    RestCall fresh(nullptr);
    fresh.student = session;
    fresh.onTimeout();
    EXPECT_EQ(fresh.Status, 479);
    EXPECT_EQ(fresh.error, "Unknown timeout error");

    RestCall complete(nullptr);
    complete.student = session;
    complete.state = nuvelo::RestCallComplete;
    complete.onTimeout();
    EXPECT_EQ(complete.Status, -1);
    EXPECT_EQ(complete.state, nuvelo::RestCallComplete);

    // An answer from the cache keeps its Status of 200, although the state still moves to timed
    // out.
    RestCall cached(nullptr);
    cached.student = session;
    cached.state = nuvelo::RestCallWaiting;
    cached.source = "cache";
    cached.Status = 200;
    cached.onTimeout();
    EXPECT_EQ(cached.Status, 200);
    EXPECT_EQ(cached.state, nuvelo::RestCallTimedOut);
}
