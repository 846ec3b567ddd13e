/*
 * Keeps the named fonts and images and the single painter through which drawing goes. A view
 * brackets its drawing with beginPainting and endPainting; fonts, sizes and images can also be
 * used outside that. An image request goes from the store to a file search, and storeChanged then
 * drops the remembered size and the last image drawn. Stored images belong to the tool, and
 * pointers to them hold until clearImages or the tool's end.
 */
#include "toolkit/views/kelgraphicstool.h"

#include "toolkit/base/kellabstate.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace {
// Points to the default tool without owning it; sMadeDefault below owns the one that
// getDefaultTool makes on demand.
kelGraphicsTool* sDefaultTool = nullptr;
std::unique_ptr<kelGraphicsTool> sMadeDefault;

int truncKelgraphicstool(float v) { return int(v); }
} // namespace

kelImageStore::~kelImageStore()
{
    for (auto& entry : images_)
        delete entry.second;
}

kelGraphicsTool::kelGraphicsTool() : painter_(new QPainter), brush_(Qt::black)
{
    addDefaultFonts();
    // The newest tool becomes the default, whoever makes it.
    sDefaultTool = this;
    // The images a lab loaded into the default tool go with it.
    kelLabState::add(&sDefaultTool, [] {
        // Reads the pointer when the reset runs instead of capturing this, so it stays valid after
        // this tool is destroyed.
        if (sDefaultTool)
            sDefaultTool->clearImages();
    });
}

kelGraphicsTool::~kelGraphicsTool()
{
    // The painter must let go of its device before it is deleted.
    if (painter_->isActive())
        painter_->end();
    // Another tool may have become the default since; that one is left in place.
    if (sDefaultTool == this)
        sDefaultTool = nullptr;
}

kelGraphicsTool* kelGraphicsTool::getDefaultTool()
{
    // A tool made here is kept for the rest of the run and reused whenever
    // no other tool is the default, so nobody's pointer to it goes stale.
    if (!sDefaultTool) {
        if (!sMadeDefault)
            sMadeDefault.reset(new kelGraphicsTool);
        // The constructor has already done this for a new tool; the line matters when the kept one
        // is taken up again.
        sDefaultTool = sMadeDefault.get();
    }
    return sDefaultTool;
}

bool kelGraphicsTool::isPainting() const { return painter_->isActive(); }

bool kelGraphicsTool::isPaintingOn(const QPaintDevice* device) const
{
    return painter_->isActive() && painter_->device() == device;
}

// A second call for the same device keeps the running painter with its pen, font and transform, so
// nested drawing can call this freely. Another device ends the painting in progress first.
bool kelGraphicsTool::beginPainting(QPaintDevice* device)
{
    if (isPaintingOn(device))
        return true;
    if (painter_->isActive())
        painter_->end();
    return painter_->begin(device);
}

void kelGraphicsTool::endPainting()
{
    if (painter_->isActive())
        painter_->end();
}

void kelGraphicsTool::setBrush(const QBrush& brush)
{
    // Kept even while not painting, because the fills read brush_ and not just the painter's
    // brush.
    brush_ = brush;
    if (painter_->isActive())
        painter_->setBrush(brush_);
}

void kelGraphicsTool::addDefaultFonts()
{
    // "normal" must be among these: setFont and getTextSize fall back to it for an unknown name.
    static const std::pair<const char*, float> kDefaults[] = {
        {"xlarge", 16.f}, {"large", 14.f}, {"normal", 12.f}, {"label1", 10.f}, {"small", 10.f}};
    for (const auto& entry : kDefaults) {
        kelFont f;
        f.family = "Helvetica";
        f.pointSize = entry.second;
        fonts_[entry.first] = f;
    }
    defaultFontName_ = "normal";
}

void kelGraphicsTool::loadFontFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "Font");
    for (const kelXMLElement* child : children) {
        kelFont f;
        const kelString name = kelFont::loadFromXML(child, f);
        if (name.isEmpty())
            continue;
        // A lab font with the name of a default, such as "normal", replaces it. A font without an
        // exact match is kept all the same; the warning is optional.
        fonts_[name] = f;
        if (kelProperty::getBoolProperty("font.warnings") && !QFontInfo(f.toQFont()).exactMatch())
            kelTools::alert("Font Warning", "No exact match found for font: " + f.describe());
    }
}

bool kelGraphicsTool::getFont(const kelString& name, kelFont& font) const
{
    auto it = fonts_.find(name);
    if (it == fonts_.end())
        return false;
    font = it->second;
    return true;
}

// An empty or unknown name selects "normal". The font's colour is noted even outside painting, for
// the next drawText without a colour. The result is defaultFontName_, not the font that was in use
// before.
kelString kelGraphicsTool::setFont(const kelString& name)
{
    auto it = name.isEmpty() ? fonts_.end() : fonts_.find(name);
    if (it == fonts_.end())
        it = fonts_.find("normal");
    if (it != fonts_.end()) {
        if (painter_->isActive())
            painter_->setFont(it->second.toQFont());
        textColor_ = it->second.color;
    }
    return defaultFontName_;
}

// Measured from the font record rather than the painter, so it works outside painting too. Without
// even a "normal" font, Qt's default font is measured.
kelPosition kelGraphicsTool::getTextSize(const kelString& text, const kelString& fontName) const
{
    if (text.isEmpty())
        return {0.f, 0.f};
    auto it = fonts_.find(fontName);
    if (it == fonts_.end())
        it = fonts_.find("normal");
    const QFontMetricsF metrics(it != fonts_.end() ? it->second.toQFont() : QFont());
    return {float(metrics.horizontalAdvance(text.toQString())), float(metrics.height())};
}

// position is the point the text is aligned to: hAlign 1 is left, 2 right, anything else centred;
// vAlign 3 is top, 4 bottom, anything else centred. A text of 40 x 10 at (100, 50) with hAlign 2
// and vAlign 4 has its top left corner at (60, 40).
void kelGraphicsTool::drawText(const kelString& text, const kelString& fontName, int hAlign,
                               int vAlign, bool vertical, const kelColor* color,
                               const kelPosition& position)
{
    if (text.isEmpty())
        return;
    kelString font = fontName;
    if (!font.isEmpty())
        setFont(font);
    else
        font = "normal";
    const kelPosition size = getTextSize(text, font);
    const float w = size.x, h = size.y;
    int flags = 0;
    if (hAlign == 1)
        flags |= Qt::AlignLeft | Qt::TextDontClip | Qt::TextExpandTabs;
    else if (hAlign == 2)
        flags |= Qt::AlignRight | Qt::TextDontClip | Qt::TextExpandTabs;
    else
        flags |= Qt::AlignHCenter;
    flags |= vAlign == 3 ? Qt::AlignTop : vAlign == 4 ? Qt::AlignBottom : Qt::AlignVCenter;
    // A negative red means "no colour given", like a null pointer; the colour of the font set last
    // is used then.
    setColor(color && color->red >= 0.f ? *color : textColor_);
    if (!painter_->isActive())
        return;
    if (!vertical) {
        const float x = hAlign == 1 ? position.x : hAlign == 2 ? position.x - w : position.x - w / 2;
        const float y = vAlign == 3 ? position.y : vAlign == 4 ? position.y - h : position.y - h / 2;
        // A QRect built from two corners includes both, hence the -1: x = 60 and w = 40 cover the
        // pixels 60 to 99.
        const QRect r(QPoint(truncKelgraphicstool(x), truncKelgraphicstool(y)), QPoint(truncKelgraphicstool(x + w) - 1, truncKelgraphicstool(y + h) - 1));
        painter_->drawText(r, flags, text.toQString());
        return;
    }
    // Upright text reads from bottom to top, so its height counts across and its width downwards.
    // The origin is moved to the middle of the text, and the rectangle is then laid around it.
    const float dx = hAlign == 1 ? h / 2 : hAlign == 2 ? -h / 2 : 0.f;
    const float dy = vAlign == 3 ? w / 2 : vAlign == 4 ? -w / 2 : 0.f;
    painter_->save();
    painter_->translate(double(position.x - dx), double(position.y - dy));
    painter_->rotate(-90.0);
    const QRect r(QPoint(truncKelgraphicstool(-w / 2), truncKelgraphicstool(-h / 2)),
                  QPoint(truncKelgraphicstool(w - w / 2) - 1, truncKelgraphicstool(h - h / 2) - 1));
    painter_->drawText(r, flags, text.toQString());
    painter_->restore();
}

// The name is tried as a path first, then in the module's images folder, then in its shared one,
// so a module's own image hides a shared one of the same name. Folders do not count, and an empty
// result means not found.
kelString kelGraphicsTool::findImageFile(const kelString& name) const
{
    if (name.isEmpty())
        return kelString();
    if (kelFileUtils::fileExists(name) && !kelFileUtils::isFolder(name))
        return name;
    const auto& folderOf = kelViewServices::instance().currentModuleFolder;
    const kelString module = folderOf ? folderOf() : kelString();
    if (module.isEmpty())
        return kelString();
    for (const char* sub : {"/images/", "/images/shared/"}) {
        const kelString path = module + sub + name;
        if (kelFileUtils::fileExists(path) && !kelFileUtils::isFolder(path))
            return path;
    }
    return kelString();
}

void kelGraphicsTool::storeChanged()
{
    sizeCached_ = false;
    drawCacheInvalid_ = true;
}

// Takes over image. Under a name already in use the new picture is moved into the stored object
// and the passed one is deleted, so pointers handed out earlier stay valid and show the new
// picture. Callers must go on with the returned pointer.
QImage* kelGraphicsTool::storeImage(const kelString& name, QImage* image)
{
    storeChanged();
    auto it = images_.find(name);
    if (it == images_.end()) {
        images_[name] = image;
        return image;
    }
    if (it->second != image) {
        *it->second = std::move(*image);
        delete image;
    }
    return it->second;
}

QImage* kelGraphicsTool::loadImage(const kelString& fileName, const kelString& imageName)
{
    const kelString path = findImageFile(fileName);
    if (path.isEmpty())
        return nullptr;
    const QImage read(path.toQString());
    // A file that does not read leaves an image stored under the name as it was.
    if (read.isNull())
        return nullptr;
    // The image is stored in ARGB32 so that it has an alpha channel, under the file name when no
    // other name is given.
    const kelString name = imageName.isEmpty() ? fileName : imageName;
    QImage* stored = storeImage(name, new QImage(read.convertToFormat(QImage::Format_ARGB32)));
    imageFiles_[name] = path;
    return stored;
}

QImage* kelGraphicsTool::getImage(const kelString& name)
{
    auto it = images_.find(name);
    if (it != images_.end())
        return it->second;
    // A failed load is not remembered, so a missing image is searched for on disk at each call.
    return loadImage(name, name);
}

// The tool takes over the image, and the caller's pointer may be deleted at once when the name is
// already stored. Use getImage to reach it afterwards.
void kelGraphicsTool::addImage(const kelString& name, QImage* image)
{
    if (!image)
        return;
    if (image->format() != QImage::Format_ARGB32)
        *image = image->convertToFormat(QImage::Format_ARGB32);
    storeImage(name, image);
}

kelString kelGraphicsTool::getImageFile(const kelString& name) const
{
    auto it = imageFiles_.find(name);
    return it == imageFiles_.end() ? kelString() : it->second;
}

// Remembers one name at a time. A missing image gives (0, 0), and that answer is kept as well
// until the store changes or another name is asked for.
kelPosition kelGraphicsTool::getImageSize(const kelString& name)
{
    if (sizeCached_ && sizeName_ == name)
        return size_;
    const kelPosition size = sizeOfImage(getImage(name));
    // The lookup may itself have loaded (and so changed) the store.
    sizeName_ = name;
    size_ = size;
    sizeCached_ = true;
    return size_;
}

kelPosition kelGraphicsTool::sizeOfImage(const QImage* image)
{
    if (!image)
        return {0.f, 0.f};
    return {float(image->width()), float(image->height())};
}

// The caller owns the copy; a null image gives null.
QImage* kelGraphicsTool::copyImage(const QImage* image)
{
    return image ? new QImage(image->convertToFormat(QImage::Format_ARGB32)) : nullptr;
}

bool kelGraphicsTool::overlayImage(QImage* target, const QImage* image)
{
    if (!target || !image || target->isNull())
        return false;
    QPainter painter(target);
    // Centred on the target, which keeps its size: 10 wide under 4 wide starts at 3. A larger
    // image starts at a negative offset and is cropped on both sides.
    painter.drawImage((target->width() - image->width()) / 2,
                      (target->height() - image->height()) / 2, *image);
    return true;
}

// The first image found sets the size, and later ones are laid centred on top in the order of the
// names. Names without an image are skipped; if none is found the result is null. The caller owns
// the composite, and the stored images are not changed.
QImage* kelGraphicsTool::getCompositeImage(const kelStringVector& names)
{
    QImage* composite = nullptr;
    for (const kelString& name : names) {
        const QImage* image = getImage(name);
        if (!image)
            continue;
        if (!composite)
            composite = copyImage(image);
        else
            overlayImage(composite, image);
    }
    return composite;
}

void kelGraphicsTool::clearImages()
{
    for (auto& entry : images_)
        delete entry.second;
    images_.clear();
    imageFiles_.clear();
    // Done before the broadcast, so that a listener that asks for an image again cannot be served
    // a deleted one.
    storeChanged();
    // Views keep pointers to images they drew; they drop them on this event.
    Broadcaster::broadcastGlobal("ImagesCleared", Broadcaster::kAllModels);
}

bool kelGraphicsTool::saveImagesToFolder(const kelString& folder, const kelString& extension,
                                         const std::map<kelString, QImage*>& images,
                                         kelOutputStream* out)
{
    if (!kelFileUtils::makePath(folder))
        return false;
    bool allSaved = true;
    for (const auto& entry : images) {
        const kelString path = folder + "/" + entry.first + "." + extension;
        // A failure, a null image included, is reported and the rest are still saved; the result
        // is true only when all were.
        if (entry.second && entry.second->save(path.toQString()))
            continue;
        if (out)
            out->write("ERROR: Failed to save: " + path + "\n");
        allSaved = false;
    }
    return allSaved;
}

bool kelGraphicsTool::loadImagesFromFolder(const kelString& folder, const kelString& extensions,
                                           std::map<kelString, QImage*>& images,
                                           kelOutputStream* out)
{
    bool allLoaded = true;
    for (const kelString& file : kelFileUtils::listFiles(folder, true, extensions, false)) {
        const kelString path = folder + "/" + file;
        // "cat.png" is stored as "cat", so files that differ only in their extension share a name
        // and the one read last stays.
        const kelString name = file.beforeChar('.', false);
        QImage read(path.toQString());
        if (read.isNull()) {
            if (out)
                out->write("\tERROR: Image failed to load: " + path + "\n");
            allLoaded = false;
            continue;
        }
        auto it = images.find(name);
        // The map owns its images. Unlike storeImage this deletes the former object, so pointers
        // to it must not be kept across the call. A file that fails to load leaves the former
        // entry alone.
        if (it != images.end())
            delete it->second;
        images[name] = new QImage(read.convertToFormat(QImage::Format_ARGB32));
        if (out)
            out->write("Image loaded: " + path + "\n");
    }
    return allLoaded;
}

namespace kelTools {

kelPosition getScreenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0.f, 0.f};
    const QRect g = screen->geometry();
    // QRect's right and bottom are the last pixels inside it, hence the + 1: 0 to 1919 is 1920
    // wide.
    return {float(g.right() - g.left() + 1), float(g.bottom() - g.top() + 1)};
}

kelPosition getScreenCenter()
{
    const kelPosition s = getScreenSize();
    return {s.x / 2, s.y / 2};
}

} // namespace kelTools
