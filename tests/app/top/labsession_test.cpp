// The lab session: one call forgets what a lab left in the process-wide
// tables and runs what objects with lab state of their own registered.
#include "app/core/labsession.h"

#include "app/ui/population/zuveerorotemplates.h"
#include "app/web/htmlpages.h"
#include "toolkit/base/kellabstate.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using nuvelo::LabSession;

namespace {

TEST(LabSession, ForgetEmptiesTheLabsTables)
{
    QTemporaryDir module;
    ASSERT_TRUE(module.isValid());
    QFile tags(module.path() + "/tag-filename_map.xml");
    ASSERT_TRUE(tags.open(QIODevice::WriteOnly));
    tags.write("<TagFiles><TagFile><Tag>intro</Tag><File>intro.html</File></TagFile></TagFiles>");
    tags.close();
    nuvelo::HtmlPages::loadTagFilenameMap(true, kelString::fromQString(module.path()));
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(
        "<Interface><ZuveREroroTemplate><Species>Frog</Species></ZuveREroroTemplate></Interface>", false,
        false));
    ASSERT_NE(root, nullptr);
    nuvelo::ZuveREroroTemplates::loadTemplates(root.get());
    ASSERT_EQ(nuvelo::HtmlPages::tagTable().size(), 1u);
    ASSERT_EQ(nuvelo::ZuveREroroTemplates::count(), 1u);

    LabSession::instance().forget();
    EXPECT_TRUE(nuvelo::HtmlPages::tagTable().empty());
    EXPECT_EQ(nuvelo::ZuveREroroTemplates::count(), 0u);
}

TEST(LabSession, RegisteredForgettersRunOnceAndMayLeaveWhileTheyRun)
{
    LabSession& session = LabSession::instance();
    int first = 0, second = 0, gone = 0;
    int keys[3];
    session.add(&keys[0], [&] {
        ++first;
        session.remove(&keys[1]); // the next one leaves before its turn
    });
    session.add(&keys[1], [&] { ++gone; });
    session.add(&keys[2], [&] {
        ++second;
        session.remove(&keys[2]);
    });
    session.forget();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(second, 1);
    session.forget();
    EXPECT_EQ(first, 2) << "a registration stays until removed";
    EXPECT_EQ(second, 1);
    // Registering again under a key replaces what it registered.
    session.add(&keys[0], [&] { first += 10; });
    session.forget();
    EXPECT_EQ(first, 12);
    session.remove(&keys[0]);
    session.forget();
    EXPECT_EQ(first, 12);
}

// A table below the application enters itself with the toolkit; the
// session forgets it with the views, in order of stage, and then puts back
// what outlives the lab.
TEST(LabSession, StagesRunInOrderWithTheToolkitsTablesAfterTheViews)
{
    LabSession& session = LabSession::instance();
    std::vector<std::string> order;
    int keys[6];
    session.add(&keys[0], [&] { order.push_back("content"); });
    session.add(&keys[1], [&] { order.push_back("models"); }, LabSession::Stage::Models);
    session.addCleared(&keys[2], [&] { order.push_back("cleared"); });
    kelLabState::add(&keys[3], [&] { order.push_back("toolkit"); });
    session.add(&keys[4], [&] { order.push_back("views"); }, LabSession::Stage::Views);
    session.add(&keys[5], [&] { order.push_back("actions"); }, LabSession::Stage::Actions);
    session.settings().spawnSpecies = "Frog";
    session.forget();
    EXPECT_EQ(order, (std::vector<std::string>{"actions", "views", "toolkit", "cleared", "models", "content"}));
    EXPECT_EQ(session.settings().spawnSpecies, kelString());
    for (const int& key : keys)
        session.remove(&key);
    kelLabState::remove(&keys[3]);
}

TEST(LabSession, ALoadIsUnderWayForTheLifeOfItsMark)
{
    EXPECT_FALSE(LabSession::instance().isLoading());
    {
        const LabSession::Load outer;
        EXPECT_TRUE(LabSession::instance().isLoading());
        {
            const LabSession::Load inner;
            EXPECT_TRUE(LabSession::instance().isLoading());
        }
        EXPECT_TRUE(LabSession::instance().isLoading());
    }
    EXPECT_FALSE(LabSession::instance().isLoading());
}

} // namespace
