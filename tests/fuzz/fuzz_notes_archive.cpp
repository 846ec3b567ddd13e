// Notes archives (".kelnote": a zip of "tabs.xml" and JPEG images) as a
// user loads one into the lab window's tab view: the input is the archive,
// loaded into a tab view that has a note template and one page. Whatever
// loads, the tab view must keep at least one page or the pages it had.
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/labtabview.h"
#include "toolkit/io/zipfiles.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/appfuzzui.h"

#include <cstdlib>
#include <memory>

namespace {

const char* const kTabView =
    "<TabView><TabHeight>20</TabHeight>"
    "<ViewTemplate id=\"note\"><InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
    "<Width>50</Width><Height>50</Height></ScreenRect></InterfacePanel></ViewTemplate>"
    "<Tab><TemplateId>note</TemplateId><Label>first</Label></Tab>"
    "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>300</Height></ScreenRect></TabView>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const appfuzz::Folders& folders = appfuzz::setUp();
    const kelString archive = folders.download + "/in.kelnote";
    if (!appfuzz::writeBytes(archive, QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    // Pages naming a web view are passed over (see appfuzzui.h).
    const kelString scratch = folders.root + "/notes-scratch";
    kelFileUtils::removeFolder(scratch);
    kelString pages;
    if (kelFileUtils::unzipFile(archive, scratch) && kelTextFile::readTextFile(scratch + "/tabs.xml", pages) &&
        appfuzz::namesWebView(pages))
        return 0;
    {
        appfuzz::UiHost host;
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(kTabView, false, false));
        auto* tabs = dynamic_cast<nuvelo::TabView*>(
            nuvelo::InterfaceLoader(host.view(), nuvelo::DrawTool::instance()).createView(element.get()));
        if (!tabs || tabs->pageCount() != 1)
            std::abort();
        const bool loaded = tabs->loadNotesArchive(archive);
        // A refused archive leaves the pages as they were.
        if (!loaded && (tabs->pageCount() != 1 || tabs->getTabLabel(0) != "first"))
            std::abort();
        QCoreApplication::processEvents();
    }
    appfuzz::finishInput();
    return 0;
}
