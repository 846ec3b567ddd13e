// A main-window test fixture with a plain top-level view to build controls
// in through the interface loader.
#pragma once

#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"

class HostedUiTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(400, 300);
    }
    void TearDown() override
    {
        host.reset();
        UiTest::TearDown();
    }
    // The view the loader builds for the XML text inside the host.
    template <typename View>
    View* build(const kelString& xml)
    {
        auto element = parseXml(xml);
        return dynamic_cast<View*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    }
    std::unique_ptr<kelView> host;
};
