// Interface files (a lab's description of its panels, buttons, graphs,
// tabs and drawers): the input is parsed as XML and its root built into
// views by the interface loader, inside a host view, on the offscreen
// platform; the events the new views post are delivered before they go.
// Inputs naming a web view are passed over (see appfuzzui.h).
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/appfuzzui.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    const kelString text = fuzzText(data, size);
    if (appfuzz::namesWebView(text))
        return 0;
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(text, false, false));
    if (!root)
        return 0;
    {
        appfuzz::UiHost host;
        nuvelo::InterfaceLoader loader(host.view(), nuvelo::DrawTool::instance());
        if (!loader.createView(root.get()))
            loader.createChildViews(root.get(), {});
        QCoreApplication::processEvents();
    }
    appfuzz::finishInput();
    return 0;
}
