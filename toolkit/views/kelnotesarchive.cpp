#include "toolkit/views/kelnotesarchive.h"

#include "toolkit/base/alert.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/kelziparchive.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/keltabview.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace kelNotesArchive {

namespace {

constexpr const char* kRoot = "TabViews";
constexpr const char* kActiveTab = "ActiveTab";
constexpr const char* kLabelAttribute = "tabLabel";

kelString workPath(const QTemporaryDir& dir)
{
    return kelString::fromQString(dir.path());
}

// Whether the disk that holds the path has no byte left. The pages are built
// in a temporary folder before they go into the archive: a full disk under
// either is said as such, not as the temporary file that could not be made.
bool diskFull(const QString& path)
{
    QFileInfo place(path);
    while (!place.exists() && !place.isRoot() && place.absolutePath() != place.absoluteFilePath())
        place = QFileInfo(place.absolutePath());
    const QStorageInfo disk(place.absoluteFilePath());
    return disk.isValid() && disk.isReady() && disk.bytesAvailable() <= 0;
}

} // namespace

bool save(kelTabView& view, const kelString& fileName, kelString* reason)
{
    const auto fail = [reason, &fileName](const kelString& why) {
        if (reason)
            *reason = diskFull(fileName.toQString()) || diskFull(QDir::tempPath()) ? kelString("the disk is full")
                                                                                   : why;
        return false;
    };
    if (view.pageCount() == 0) {
        if (reason)
            *reason = "there are no notes to save";
        return false;
    }
    QTemporaryDir work;
    if (!work.isValid())
        return fail("no temporary folder could be made: " + kelString::fromQString(work.errorString()));
    const kelString folder = workPath(work);
    const kelString images = folder + "/images";
    if (!kelFileUtils::makePath(images))
        return fail("the temporary folder " + images + " could not be made");

    kelXMLElement root(kRoot);
    root.addChild(new kelXMLElement(kActiveTab, kelString::fromInt(view.getActivePageIndex())));
    for (int i = 0; i < view.pageCount(); ++i) {
        kelXMLElement* page = view.getPage(i)->saveToXML(images, nullptr);
        if (!page)
            continue; // a page without a type name is left out with its tab
        page->setAttribute(kLabelAttribute, kelXMLElement::escapeEntities(view.getTabLabel(i)));
        root.addChild(page);
    }
    kelString why;
    if (!root.write(folder + "/tabs.xml", "", &why))
        return fail(why);

    kelZipArchive zip;
    if (!zip.newZip(fileName) || !zip.appendFiles(folder, true) || !zip.writeZipAndClose())
        return fail(zip.lastErrorText());
    return true;
}

bool load(kelTabView& view, const kelString& fileName)
{
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    const kelString folder = workPath(work);
    kelZipArchive zip;
    // Refused as a whole when any entry would land outside the folder.
    if (!zip.openZip(fileName) || zip.unzip(folder) <= 0)
        return false;

    const kelString xmlPath = folder + "/tabs.xml";
    kelXMLDocument document;
    if (!kelFileUtils::fileExists(xmlPath) || !document.load(xmlPath, false) ||
        !document.getRootElement()) {
        kelTools::alert("Load Error", "Error loading XML from: " + xmlPath);
        return false;
    }
    const kelString imagesPath = folder + "/images";
    std::map<kelString, QImage*> images;
    const bool imagesRead = !kelFileUtils::isFolder(imagesPath) ||
                            kelGraphicsTool::loadImagesFromFolder(imagesPath, "jpg", images, nullptr);
    if (!imagesRead) {
        for (auto& entry : images)
            delete entry.second;
        kelTools::alert("Load Error", "Error loading images from: " + imagesPath);
        return false;
    }
    kelXMLElement* root = document.getRootElement();
    if (root->getName() != kRoot) {
        for (auto& entry : images)
            delete entry.second;
        return false;
    }

    // Handed to the graphics tool (which owns them from now on) so that the
    // pages find them by name; pages built from them keep drawing them.
    kelGraphicsTool* tool = view.getGraphicsTool();
    for (auto& entry : images) {
        if (tool)
            tool->addImage(entry.first, entry.second);
        else
            delete entry.second;
    }

    view.clearPages("");
    kelXMLElementVector children;
    root->getAllChildren(children);
    for (kelXMLElement* child : children) {
        kelViewable* page = view.createPageView(child);
        if (!page)
            continue;
        const kelString label = kelXMLElement::decodeEntities(child->getAttribute(kLabelAttribute));
        // A page the tab limit refuses is not kept either.
        if (!view.addPageView(page, label))
            delete page;
    }
    const kelXMLElement* active = root->getChild(kActiveTab);
    view.setActivePage(active ? active->getIntValue() : 0);
    return true;
}

} // namespace kelNotesArchive
