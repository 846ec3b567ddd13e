#include "toolkit/views/kelgraphicstool.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace {
kelGraphicsTool* sDefaultTool = nullptr;
std::unique_ptr<kelGraphicsTool> sMadeDefault;
kelString sModuleFolder;

int trunc(float v) { return int(v); }

QRectF exact(const kelRect& r)
{
    return QRectF(double(r.min.x), double(r.min.y), double(r.max.x - r.min.x),
                  double(r.max.y - r.min.y));
}

QRect whole(const kelRect& r)
{
    return QRect(trunc(r.min.x), trunc(r.min.y), trunc(r.max.x) - trunc(r.min.x),
                 trunc(r.max.y) - trunc(r.min.y));
}
} // namespace

kelImageStore::~kelImageStore()
{
    for (auto& entry : images_)
        delete entry.second;
}

kelGraphicsTool::kelGraphicsTool() : painter_(new QPainter), brush_(Qt::black)
{
    addDefaultFonts();
    sDefaultTool = this;
}

kelGraphicsTool::~kelGraphicsTool()
{
    if (painter_->isActive())
        painter_->end();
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
        sDefaultTool = sMadeDefault.get();
    }
    return sDefaultTool;
}

void kelGraphicsTool::setModuleFolder(const kelString& folder) { sModuleFolder = folder; }
const kelString& kelGraphicsTool::getModuleFolder() { return sModuleFolder; }

bool kelGraphicsTool::isPainting() const { return painter_->isActive(); }

bool kelGraphicsTool::isPaintingOn(const QPaintDevice* device) const
{
    return painter_->isActive() && painter_->device() == device;
}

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
    brush_ = brush;
    if (painter_->isActive())
        painter_->setBrush(brush_);
}

void kelGraphicsTool::addDefaultFonts()
{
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
        fonts_[name] = f;
        if (kelProperty::getBoolProperty("font.warnings") && !QFontInfo(f.toQFont()).exactMatch())
            kelTools::alert("", "No exact match found for font: " + f.describe());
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
    setColor(color && color->red >= 0.f ? *color : textColor_);
    if (!painter_->isActive())
        return;
    if (!vertical) {
        const float x = hAlign == 1 ? position.x : hAlign == 2 ? position.x - w : position.x - w / 2;
        const float y = vAlign == 3 ? position.y : vAlign == 4 ? position.y - h : position.y - h / 2;
        const QRect r(QPoint(trunc(x), trunc(y)), QPoint(trunc(x + w) - 1, trunc(y + h) - 1));
        painter_->drawText(r, flags, text.toQString());
        return;
    }
    const float dx = hAlign == 1 ? h / 2 : hAlign == 2 ? -h / 2 : 0.f;
    const float dy = vAlign == 3 ? w / 2 : vAlign == 4 ? -w / 2 : 0.f;
    painter_->save();
    painter_->translate(double(position.x - dx), double(position.y - dy));
    painter_->rotate(-90.0);
    const QRect r(QPoint(trunc(-w / 2), trunc(-h / 2)),
                  QPoint(trunc(w - w / 2) - 1, trunc(h - h / 2) - 1));
    painter_->drawText(r, flags, text.toQString());
    painter_->restore();
}

kelColor kelGraphicsTool::setColor(float r, float g, float b, float a)
{
    if (!painter_->isActive())
        return kelColor(0.f, 0.f, 0.f, 1.f);
    const kelColor previous = kelColor::fromQColor(painter_->pen().color());
    const QColor c = kelColor(r, g, b, a).toQColor();
    QPen pen = painter_->pen();
    pen.setColor(c);
    painter_->setPen(pen);
    brush_ = QBrush(c);
    painter_->setBrush(brush_);
    painter_->setOpacity(double(a));
    return previous;
}

int kelGraphicsTool::setPenWidth(float width)
{
    if (!painter_->isActive())
        return -1;
    QPen pen = painter_->pen();
    const int previous = pen.width();
    pen.setWidth(trunc(width));
    painter_->setPen(pen);
    return previous;
}

void kelGraphicsTool::drawLine(const kelPosition& from, const kelPosition& to)
{
    if (painter_->isActive())
        painter_->drawLine(trunc(from.x), trunc(from.y), trunc(to.x), trunc(to.y));
}

void kelGraphicsTool::drawRect(const kelRect& rect, float cornerRadius)
{
    if (!painter_->isActive())
        return;
    if (cornerRadius > 0.f) {
        const QBrush keep = painter_->brush();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRoundedRect(exact(rect), double(cornerRadius), double(cornerRadius));
        painter_->setBrush(keep);
        return;
    }
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(whole(rect));
}

void kelGraphicsTool::fillRect(const kelRect& rect, float cornerRadius)
{
    if (!painter_->isActive())
        return;
    if (cornerRadius > 0.f) {
        const QPen keep = painter_->pen();
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(QBrush(painter_->brush().color()));
        painter_->drawRoundedRect(exact(rect), double(cornerRadius), double(cornerRadius));
        painter_->setPen(keep);
        return;
    }
    painter_->fillRect(whole(rect), brush_);
}

kelString kelGraphicsTool::findImageFile(const kelString& name) const
{
    if (name.isEmpty())
        return kelString();
    if (kelFileUtils::fileExists(name))
        return name;
    if (sModuleFolder.isEmpty())
        return kelString();
    for (const char* sub : {"/images/", "/images/shared/"}) {
        const kelString path = sModuleFolder + sub + name;
        if (kelFileUtils::fileExists(path))
            return path;
    }
    return kelString();
}

QImage* kelGraphicsTool::loadImage(const kelString& fileName, const kelString& imageName)
{
    const kelString path = findImageFile(fileName);
    if (path.isEmpty())
        return nullptr;
    QImage read(path.toQString());
    const kelString name = imageName.isEmpty() ? fileName : imageName;
    auto it = images_.find(name);
    if (read.isNull())
        return nullptr;
    if (it != images_.end()) {
        delete it->second;
        images_.erase(it);
    }
    auto* image = new QImage(read.convertToFormat(QImage::Format_ARGB32));
    images_[name] = image;
    imageFiles_[name] = path;
    if (sizeName_ == name)
        sizeName_.clear();
    return image;
}

QImage* kelGraphicsTool::getImage(const kelString& name)
{
    auto it = images_.find(name);
    if (it != images_.end())
        return it->second;
    return loadImage(name, name);
}

void kelGraphicsTool::addImage(const kelString& name, QImage* image)
{
    auto it = images_.find(name);
    if (it != images_.end()) {
        if (it->second != image)
            delete it->second;
        it->second = image;
    } else {
        images_[name] = image;
    }
    if (sizeName_ == name)
        sizeName_.clear();
}

kelString kelGraphicsTool::getImageFile(const kelString& name) const
{
    auto it = imageFiles_.find(name);
    return it == imageFiles_.end() ? kelString() : it->second;
}

kelPosition kelGraphicsTool::getImageSize(const kelString& name)
{
    if (!sizeName_.isEmpty() && sizeName_ == name)
        return size_;
    sizeName_ = name;
    size_ = sizeOfImage(getImage(name));
    return size_;
}

kelPosition kelGraphicsTool::sizeOfImage(const QImage* image)
{
    if (!image)
        return {0.f, 0.f};
    return {float(image->width()), float(image->height())};
}

QImage* kelGraphicsTool::copyImage(const QImage* image)
{
    return image ? new QImage(image->convertToFormat(QImage::Format_ARGB32)) : nullptr;
}

void kelGraphicsTool::clearImages()
{
    for (auto& entry : images_)
        delete entry.second;
    images_.clear();
    imageFiles_.clear();
    sizeName_.clear();
}

bool kelGraphicsTool::drawImageInRect(const QImage* image, const kelRect& rect)
{
    if (!image)
        return false;
    if (painter_->isActive())
        painter_->drawImage(QRect(trunc(rect.min.x), trunc(rect.min.y),
                                  trunc(rect.max.x - rect.min.x), trunc(rect.max.y - rect.min.y)),
                            *image);
    return true;
}

bool kelGraphicsTool::drawRotatedImage(const QImage* image, bool centred, float angle,
                                       const kelPosition& position)
{
    if (!image)
        return false;
    if (!painter_->isActive())
        return true;
    const int hw = centred ? (image->width() + image->width() % 2) / 2 : 0;
    const int hh = centred ? (image->height() + image->height() % 2) / 2 : 0;
    if (std::abs(angle) > 0.001f) {
        painter_->save();
        painter_->translate(double(position.x), double(position.y));
        painter_->rotate(double(-angle));
        painter_->drawImage(-hw, -hh, *image);
        painter_->restore();
    } else {
        painter_->drawImage(trunc(position.x - float(hw)), trunc(position.y - float(hh)), *image);
    }
    return true;
}

bool kelGraphicsTool::isOpaqueAt(const kelPosition& point, const kelPosition& centre,
                                 const QImage* image)
{
    if (!image)
        return false;
    const float px = point.x - (centre.x - float(image->width()) / 2);
    const float py = point.y - (centre.y - float(image->height()) / 2);
    if (px < 0 || py < 0 || px >= float(image->width()) || py >= float(image->height()))
        return false;
    return qAlpha(image->pixel(trunc(px), trunc(py))) != 0;
}

bool kelGraphicsTool::hitTestImage(const kelPosition& point, const kelString& name,
                                   const kelPosition& centre)
{
    return isOpaqueAt(point, centre, getImage(name));
}

namespace kelTools {

kelPosition getScreenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0.f, 0.f};
    const QRect g = screen->geometry();
    return {float(g.right() - g.left() + 1), float(g.bottom() - g.top() + 1)};
}

kelPosition getScreenCenter()
{
    const kelPosition s = getScreenSize();
    return {s.x / 2, s.y / 2};
}

} // namespace kelTools
