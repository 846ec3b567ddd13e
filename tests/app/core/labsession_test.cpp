// The lab session: one call runs what objects with lab state of their own
// registered, stage by stage, and destroys the tables the session owns.
#include "app/core/labsession.h"

#include "toolkit/base/kellabstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nuvelo::LabSession;

namespace {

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

// What the session owns goes with the lab at its stage, after that stage's
// forgetters; the next use finds a fresh one.
std::vector<std::string>* gDestroyed = nullptr;

struct OwnedByViews
{
    std::vector<int> values;
    ~OwnedByViews()
    {
        if (gDestroyed)
            gDestroyed->push_back("owned views");
    }
};

struct OwnedByContent
{
    std::vector<int> values;
    ~OwnedByContent()
    {
        if (gDestroyed)
            gDestroyed->push_back("owned content");
        // A destructor may use the session's tables again.
        LabSession::owned<OwnedByViews>(LabSession::Stage::Views).values.push_back(99);
    }
};

TEST(LabSession, OwnedTablesAreDestroyedAtTheirStageAndMadeAfreshOnUse)
{
    LabSession& session = LabSession::instance();
    std::vector<std::string> order;
    gDestroyed = &order;
    int keys[2];
    session.add(&keys[0], [&] { order.push_back("views"); }, LabSession::Stage::Views);
    session.add(&keys[1], [&] { order.push_back("models"); }, LabSession::Stage::Models);
    LabSession::owned<OwnedByViews>(LabSession::Stage::Views).values.push_back(1);
    LabSession::owned<OwnedByContent>().values.push_back(2);
    EXPECT_EQ(&LabSession::owned<OwnedByViews>(LabSession::Stage::Views), &LabSession::owned<OwnedByViews>())
        << "one table per type";
    EXPECT_EQ(LabSession::owned<OwnedByViews>().values, std::vector<int>{1});

    session.forget();
    EXPECT_EQ(order, (std::vector<std::string>{"views", "owned views", "models", "owned content"}));
    EXPECT_TRUE(LabSession::owned<OwnedByContent>().values.empty());
    EXPECT_EQ(LabSession::owned<OwnedByViews>().values, std::vector<int>{99})
        << "made again by the content table's destructor, after the views went";

    order.clear();
    session.forget();
    EXPECT_EQ(order, (std::vector<std::string>{"views", "owned views", "models", "owned content"}));
    for (const int& key : keys)
        session.remove(&key);
    order.clear();
    session.forget();
    EXPECT_EQ(order, std::vector<std::string>{"owned views"})
        << "what a destructor made after its stage goes with the next lab";
    gDestroyed = nullptr;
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
