// kelGraphicsTool: the painting context shared by the views of a lab.
//
// It owns one painter, the lab's named fonts and the named image store. A view
// begins the painter on itself at the start of its paint and ends it after,
// so the drawing operations here only draw while a paint is in progress
// (otherwise the painter is not active and they do nothing).
//
// Images are decoded once into ARGB and kept by name until clearImages; an
// image name is looked up as a file path, then in the current module's
// "images" and "images/shared" folders (the application sets the module
// folder when a module loads). Images handed to addImage belong to the store.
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

#include <map>
#include <memory>

class QImage;
class QPainter;
class QPaintDevice;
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

    // The folder of the module whose images are looked up ("" for none).
    static void setModuleFolder(const kelString& folder);
    static const kelString& getModuleFolder();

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

    // Images.
    kelString findImageFile(const kelString& name) const;
    QImage* loadImage(const kelString& fileName, const kelString& imageName);
    QImage* getImage(const kelString& name);
    void addImage(const kelString& name, QImage* image);
    kelString getImageFile(const kelString& name) const;
    kelPosition getImageSize(const kelString& name);
    static kelPosition sizeOfImage(const QImage* image);
    static QImage* copyImage(const QImage* image);
    void clearImages();
    bool drawImageInRect(const QImage* image, const kelRect& rect);
    bool drawRotatedImage(const QImage* image, bool centred, float angle,
                          const kelPosition& position);
    static bool isOpaqueAt(const kelPosition& point, const kelPosition& centre,
                           const QImage* image);
    bool hitTestImage(const kelPosition& point, const kelString& name, const kelPosition& centre);

private:
    std::unique_ptr<QPainter> painter_;
    std::map<kelString, kelFont> fonts_;
    kelString defaultFontName_ = "normal";
    kelColor textColor_;
    QBrush brush_;
    // One-entry size cache of getImageSize.
    kelString sizeName_;
    kelPosition size_{0.f, 0.f};
};

namespace kelTools {
// Size of the primary screen and its centre (half the size).
kelPosition getScreenSize();
kelPosition getScreenCenter();
} // namespace kelTools
