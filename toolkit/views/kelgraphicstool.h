// kelGraphicsTool: the painting context shared by the views of a lab.
//
// It owns one painter, the lab's named fonts and the named image store. A view
// begins the painter on itself at the start of its paint and ends it after,
// so the drawing operations here only draw while a paint is in progress
// (otherwise the painter is not active and they do nothing).
//
// Images are decoded once into ARGB and kept by name until clearImages; an
// image name is looked up as a file path, then in the current module's
// "images" and "images/shared" folders (the module folder comes from
// kelViewServices::currentModuleFolder, which the application installs).
// Images handed to addImage belong to the store. An image replaced under its
// name keeps its address (the new picture is moved into the stored object),
// so views that cached the pointer never hold a deleted image; only
// clearImages deletes images, and it broadcasts "ImagesCleared" so that
// those caches are dropped. The one-entry size and draw caches are emptied on
// every change of the store.
//
// Every constructed tool becomes the process-wide default tool (the last one
// wins); `getDefaultTool` makes one on first use when none exists.
//
// Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelfont.h"

#include <QBrush>
#include <QTransform>

#include <map>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;
class kelOutputStream;
class kelView;
class kelXMLElement;

class kelImageStore
{
public:
    virtual ~kelImageStore();

protected:
    std::map<kelString, QImage*> images_;
    std::map<kelString, kelString> imageFiles_;
};

class kelGraphicsTool : public kelImageStore
{
public:
    kelGraphicsTool();
    ~kelGraphicsTool() override;
    kelGraphicsTool(const kelGraphicsTool&) = delete;
    kelGraphicsTool& operator=(const kelGraphicsTool&) = delete;

    static kelGraphicsTool* getDefaultTool();

    // Painting.
    bool isPainting() const;
    bool isPaintingOn(const QPaintDevice* device) const;
    bool beginPainting(QPaintDevice* device);
    void endPainting();
    QPainter* getPainter() const { return painter_.get(); }
    const QBrush& getBrush() const { return brush_; }
    void setBrush(const QBrush& brush);

    // Fonts.
    void addDefaultFonts();
    void loadFontFromXML(const kelXMLElement* element);
    bool getFont(const kelString& name, kelFont& font) const;
    void addFont(const kelString& name, const kelFont& font) { fonts_[name] = font; }
    // Makes the named font (else "normal") current; gives the default font name.
    kelString setFont(const kelString& name);
    kelPosition getTextSize(const kelString& text, const kelString& fontName) const;
    kelPosition measureText(int unused, const kelString& text, const kelString& fontName) const
    {
        return getTextSize(text, fontName);
    }
    // Horizontal codes 1 left, 2 right, else centred; vertical 3 top, 4
    // bottom, else centred. A null colour (or negative red) uses the current
    // text colour.
    void drawText(const kelString& text, const kelString& fontName, int hAlign, int vAlign,
                  bool vertical, const kelColor* color, const kelPosition& position);

    // Painter state and shapes.
    kelColor setColor(float r, float g, float b, float a);
    kelColor setColor(const kelColor& c) { return setColor(c.red, c.green, c.blue, c.alpha); }
    int setPenWidth(float width);
    void drawLine(const kelPosition& from, const kelPosition& to);
    void drawRect(const kelRect& rect, float cornerRadius = 0.f);
    void fillRect(const kelRect& rect, float cornerRadius = 0.f);
    void fillCircle(int radius, const kelPosition& centre);
    void drawCircle(const kelPosition& centre, int radius);
    void fillPolygon(const std::vector<kelPosition>& points, bool filled);

    // Arrows. The thin arrow's head is `headFraction` of the line long and as
    // wide as long. The wide arrow's head is a triangle twice as wide as long
    // (a negative head length is a fraction of the arrow). The arc arrow
    // bulges by curvature/2 chord lengths; below 0.01 it is the thin arrow.
    void drawArrow(const kelPosition& from, const kelPosition& to, bool filled, float headFraction);
    void drawWideArrow(const kelPosition& from, const kelPosition& to, float headLength,
                       float startGap, float endGap, bool filled, bool headOnly, float bodyWidth);
    void drawArcArrow(const kelPosition& from, const kelPosition& to, float penWidth,
                      float headSize, float startGap, float endGap, float curvature);

    // Images.
    kelString findImageFile(const kelString& name) const;
    QImage* loadImage(const kelString& fileName, const kelString& imageName);
    QImage* getImage(const kelString& name);
    void addImage(const kelString& name, QImage* image);
    kelString getImageFile(const kelString& name) const;
    kelPosition getImageSize(const kelString& name);
    static kelPosition sizeOfImage(const QImage* image);
    static QImage* copyImage(const QImage* image);
    // Draws image onto target, centres coinciding; false when either is null.
    static bool overlayImage(QImage* target, const QImage* image);
    // The found images of the names overlaid centred on a copy of the first;
    // null when none is found. The caller owns the result.
    QImage* getCompositeImage(const kelStringVector& names);
    void clearImages();
    // Writes each image as folder/name.extension; failures are reported on
    // the stream and make the result false.
    static bool saveImagesToFolder(const kelString& folder, const kelString& extension,
                                   const std::map<kelString, QImage*>& images,
                                   kelOutputStream* out);
    // Reads the folder's files (of the comma-separated extensions; all when
    // empty) into the map under the file name up to its first '.'. The map
    // owns what it receives (an image replaced there is deleted).
    static bool loadImagesFromFolder(const kelString& folder, const kelString& extensions,
                                     std::map<kelString, QImage*>& images, kelOutputStream* out);
    // Draws a stored image by name (the view's cached lookup first when a
    // view is given; no loading from files); false when there is none.
    bool drawImage(const kelString& name, kelView* view, bool centred, float angle,
                   const kelPosition& position);
    bool drawImageInRect(const QImage* image, const kelRect& rect);
    bool drawRotatedImage(const QImage* image, bool centred, float angle,
                          const kelPosition& position);
    // Where an image drawn centred (or from its corner) and turned by the
    // angle (degrees, counter-clockwise on the screen) at the position lies:
    // the map from image pixels to view pixels that drawing and hit testing
    // share.
    static QTransform imagePlacement(const QImage& image, bool centred, float angle,
                                     const kelPosition& position);
    // Whether the image, centred on `centre` and turned by the angle, has an
    // opaque pixel drawn where the point lies.
    static bool isOpaqueAt(const kelPosition& point, const kelPosition& centre, const QImage* image,
                           float angle = 0.f);
    bool hitTestImage(const kelPosition& point, const kelString& name, const kelPosition& centre,
                      float angle = 0.f);

private:
    // Puts an image under a name: into the stored object when there is one.
    QImage* storeImage(const kelString& name, QImage* image);
    void storeChanged();

    std::unique_ptr<QPainter> painter_;
    std::map<kelString, kelFont> fonts_;
    kelString defaultFontName_ = "normal";
    kelColor textColor_;
    QBrush brush_;
    // One-entry caches of getImageSize and drawImage.
    bool sizeCached_ = false;
    kelString sizeName_;
    kelPosition size_{0.f, 0.f};
    bool drawCacheInvalid_ = true;
    kelString drawName_;
    QImage* drawImage_ = nullptr;
};

namespace kelTools {
// Size of the primary screen and its centre (half the size).
kelPosition getScreenSize();
kelPosition getScreenCenter();
} // namespace kelTools
