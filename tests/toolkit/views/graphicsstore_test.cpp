// Colours, fonts and the image store of the graphics tool.
#include "tests/support/test_paths.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/views/kelviewservices.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Checks colour text and XML, font lookup and measuring, and the image store that answers for a
// name with an image, its file and its size. The tests built on ViewTest share its graphics tool
// and, for fonts, its record of alerts; the others call kelColor and the static folder functions
// directly. Image files come from the folder named here, and expected sizes are the pixel sizes of
// those files. Order matters within a test, since later lines read what earlier ones stored,
// reloaded or cleared.
const kelString kDataGraphicsstore = kelTest::dataPath("/views/");

// Installs a module folder for image lookups while it lives.
struct ModuleFolder
{
    explicit ModuleFolder(const kelString& folder)
    {
        // The callback holds its own copy of the folder, so it stays valid after the constructor's
        // argument has gone.
        kelViewServices::instance().currentModuleFolder = [folder] { return folder; };
    }
    // This clears the callback instead of putting an earlier one back, so two of these must not be
    // nested: the end of the inner one would leave the outer without a folder.
    ~ModuleFolder() { kelViewServices::instance().currentModuleFolder = nullptr; }
};

std::unique_ptr<kelXMLElement> xml(const char* text) { return parseXml(text); }

TEST(ColorText, ThreeOrFourNumbersAndTooFew)
{
    EXPECT_EQ(kelColor::fromString("0.5,0.25,1"), kelColor(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_EQ(kelColor::fromString("0.5, 0.25, 1, 0.5"), kelColor(0.5f, 0.25f, 1.f, 0.5f));
    // Too few numbers give zero in all four channels, alpha included, and not a partly filled
    // colour. Text that is no number throws instead.
    EXPECT_EQ(kelColor::fromString("0.5,0.25"), kelColor(0.f, 0.f, 0.f, 0.f));
    EXPECT_THROW(kelColor::fromString("0.5,x,1"), kelStringParseException);
    // The text keeps six significant digits, so 0.123456789 becomes 0.123457, and whole values
    // carry no decimal point.
    EXPECT_EQ(kelColor(0.123456789f, 1.f, 0.f, 0.5f).toString(), "0.123457,1,0,0.5");
    // Channels are truncated, not rounded: 0.5 x 255 = 127.5 gives 127 and 0.999 x 255 = 254.745
    // gives 254.
    EXPECT_EQ(kelColor(0.5f, 1.f, 0.999f, 1.f).toQColor(), QColor(127, 255, 254, 255));
}

TEST(ColorXml, MissingChannelsReadAsZeroAndAlphaAsOne)
{
    // Starting from 0.3 in every channel shows that loading overwrites absent ones too: R and B go
    // to 0 and alpha to 1, and none keeps its old value.
    kelColor c(0.3f, 0.3f, 0.3f, 0.3f);
    c.loadFromXML(xml("<Color><G>0.5</G></Color>").get());
    EXPECT_EQ(c, kelColor(0.f, 0.5f, 0.f, 1.f));
    // The caller owns the element that saveToXML returns. The four values are exact in binary and
    // short in decimal, so the round trip can be compared for equality.
    std::unique_ptr<kelXMLElement> saved(kelColor(0.25f, 0.5f, 0.75f, 0.5f).saveToXML("Tint"));
    kelColor back;
    back.loadFromXML(saved.get());
    EXPECT_EQ(saved->getName(), "Tint");
    EXPECT_EQ(back, kelColor(0.25f, 0.5f, 0.75f, 0.5f));
}

TEST_F(ViewTest, FontElementsWindowsBlockAndMissingParts)
{
    auto fonts = xml("<Fonts>"
                     "<Font><Name>win</Name><Bold>true</Bold>"
                     "<Windows><Family>Courier</Family><Point>9</Point></Windows>"
                     "<Family>Times</Family><Point>30</Point></Font>"
                     "<Font><Name>plain</Name><Family>Arial</Family><Point>11</Point>"
                     "<Color><R>1</R><G>0</G><B>0</B></Color></Font>"
                     "<Font><Name>nofamily</Name><Point>11</Point></Font>"
                     "<Font><Name>nopoint</Name><Family>Arial</Family></Font>"
                     "</Fonts>");
    tool.loadFontFromXML(fonts.get());
    kelFont win;
    ASSERT_TRUE(tool.getFont("win", win));
    // The Windows block wins over the Family and Point beside it, although those come later in the
    // element: Courier 9, not Times 30. Bold stands outside the block and still applies.
    EXPECT_EQ(win.family, "Courier");
    EXPECT_EQ(win.pointSize, 9.f);
    EXPECT_TRUE(win.bold);
    EXPECT_FALSE(win.italic);
    kelFont plain;
    ASSERT_TRUE(tool.getFont("plain", plain));
    EXPECT_EQ(plain.describe(), "Arial, size:11, bold: false, italics: false");
    EXPECT_EQ(plain.toQFont().pointSize(), 11);
    EXPECT_EQ(plain.color, kelColor(1.f, 0.f, 0.f, 1.f));
    // A failed lookup must leave the caller's font as it was, which the preset family makes
    // visible.
    kelFont untouched;
    untouched.family = "keep";
    EXPECT_FALSE(tool.getFont("nofamily", untouched));
    EXPECT_FALSE(tool.getFont("nopoint", untouched));
    EXPECT_EQ(untouched.family, "keep");
    // Each incomplete font raises one alert, in document order, and loading goes on past it; the
    // two complete fonts raise none.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second, "You must provide a Family for all fonts");
    EXPECT_EQ(alerts.alerts[1].second, "You must provide a Point for all fonts");
}

TEST_F(ViewTest, DefaultFontsAndUnknownNamesFallBackToNormal)
{
    const std::pair<const char*, float> defaults[] = {
        {"xlarge", 16.f}, {"large", 14.f}, {"normal", 12.f}, {"label1", 10.f}, {"small", 10.f}};
    for (const auto& entry : defaults) {
        kelFont f;
        ASSERT_TRUE(tool.getFont(entry.first, f)) << entry.first;
        EXPECT_EQ(f.family, "Helvetica");
        EXPECT_EQ(f.pointSize, entry.second);
    }
    kelFont red;
    tool.getFont("normal", red);
    red.color = kelColor(1.f, 0.f, 0.f, 1.f);
    // Adding under a name already in use replaces that font. Only the colour differs, so the sizes
    // measured below are still those of the default.
    tool.addFont("normal", red);
    QImage image(40, 20, QImage::Format_ARGB32);
    ASSERT_TRUE(tool.beginPainting(&image));
    // The return value names the font really used, so a caller can tell that the fallback was
    // taken.
    EXPECT_EQ(tool.setFont("no such font"), "normal");
    EXPECT_EQ(tool.getPainter()->font().pointSize(), 12);
    tool.setFont("xlarge");
    EXPECT_EQ(tool.getPainter()->font().pointSize(), 16);
    tool.endPainting();
    // Sizes come from the metrics of the font the platform resolved.
    const QFontMetricsF metrics(red.toQFont());
    // "unknown" is not stored, so the text is measured in "normal", the font the metrics above
    // were built from.
    const kelPosition size = tool.getTextSize("Wolf", "unknown");
    EXPECT_FLOAT_EQ(size.x, float(metrics.horizontalAdvance("Wolf")));
    EXPECT_FLOAT_EQ(size.y, float(metrics.height()));
    // Empty text has no height either, although its font has one.
    EXPECT_EQ(tool.getTextSize("", "normal"), kelPosition(0.f, 0.f));
    EXPECT_EQ(tool.measureText(7, "Wolf", "unknown"), size);
}

TEST_F(ViewTest, UnknownFontDrawsInNormalsColour)
{
    kelFont red;
    tool.getFont("normal", red);
    red.color = kelColor(1.f, 0.f, 0.f, 1.f);
    tool.addFont("normal", red);
    QImage image(80, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(tool.beginPainting(&image));
    tool.drawText("MMM", "no such font", 1, 3, false, nullptr, kelPosition(2.f, 2.f));
    tool.endPainting();
    int reddish = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            // White paper also has red above 200, so the green limit is what excludes it. Pale
            // glyph edges drop out as well, and the count below is a loose minimum because glyph
            // shapes depend on the platform's font.
            if (c.red() > 200 && c.green() < 100)
                ++reddish;
        }
    EXPECT_GT(reddish, 10);
}

TEST_F(ViewTest, ImageLookupOrderPathModuleShared)
{
    ModuleFolder module(kDataGraphicsstore + "module");
    // A path that exists is returned unchanged. A bare name is looked for in the module's images
    // folder and then in its shared subfolder, and one found in neither gives an empty string.
    EXPECT_EQ(tool.findImageFile(kDataGraphicsstore + "frame1.png"), kDataGraphicsstore + "frame1.png");
    EXPECT_EQ(tool.findImageFile("own.png"), kDataGraphicsstore + "module/images/own.png");
    EXPECT_EQ(tool.findImageFile("both.png"), kDataGraphicsstore + "module/images/both.png");
    EXPECT_EQ(tool.findImageFile("onlyshared.png"), kDataGraphicsstore + "module/images/shared/onlyshared.png");
    EXPECT_EQ(tool.findImageFile("missing.png"), "");
    // No load comes before this: asking for the size is enough to have the file found and read.
    EXPECT_EQ(tool.getImageSize("onlyshared.png"), kelPosition(6.f, 1.f));
    EXPECT_EQ(tool.getImageFile("onlyshared.png"), kDataGraphicsstore + "module/images/shared/onlyshared.png");
    EXPECT_EQ(tool.getImage("missing.png"), nullptr);
    EXPECT_EQ(tool.getImageSize("missing.png"), kelPosition(0.f, 0.f));
    // Stored converted to ARGB once.
    EXPECT_EQ(tool.getImage("own.png")->format(), QImage::Format_ARGB32);
}

TEST_F(ViewTest, ReloadReplacesAFailedReloadKeepsAndSizesFollow)
{
    QImage* first = tool.loadImage(kDataGraphicsstore + "frame1.png", "pic");
    ASSERT_TRUE(first);
    // Asking for the size before the reload gives the cache a 3 x 3 entry, so a reload that failed
    // to renew it would show below as a stale answer.
    EXPECT_EQ(tool.getImageSize("pic"), kelPosition(3.f, 3.f));
    QImage* second = tool.loadImage(kDataGraphicsstore + "frame2.png", "pic");
    ASSERT_TRUE(second);
    EXPECT_EQ(tool.getImage("pic")->size(), QSize(4, 4));
    EXPECT_EQ(tool.getImageSize("pic"), kelPosition(4.f, 4.f));
    EXPECT_EQ(tool.getImageFile("pic"), kDataGraphicsstore + "frame2.png");
    // A file that does not read, or is missing, leaves the image as it was.
    EXPECT_EQ(tool.loadImage(kDataGraphicsstore + "not_an_image.png", "pic"), nullptr);
    EXPECT_EQ(tool.loadImage(kDataGraphicsstore + "missing.png", "pic"), nullptr);
    EXPECT_EQ(tool.getImage("pic")->size(), QSize(4, 4));
    EXPECT_EQ(tool.getImageFile("pic"), kDataGraphicsstore + "frame2.png");
    // addImage and clearImages change what the size cache answers too.
    tool.addImage("pic", new QImage(9, 2, QImage::Format_RGB32));
    // The added image is RGB32, yet the store hands out ARGB32: images added from memory are
    // converted like those read from files.
    EXPECT_EQ(tool.getImageSize("pic"), kelPosition(9.f, 2.f));
    EXPECT_EQ(tool.getImage("pic")->format(), QImage::Format_ARGB32);
    tool.clearImages();
    EXPECT_EQ(tool.getImageSize("pic"), kelPosition(0.f, 0.f));
    EXPECT_EQ(tool.getImageFile("pic"), "");
    tool.loadImage(kDataGraphicsstore + "five_by_four.png", "pic");
    EXPECT_EQ(tool.getImageSize("pic"), kelPosition(5.f, 4.f));
    // An empty image name stores the image under the file name.
    tool.loadImage(kDataGraphicsstore + "frame1.png", "");
    EXPECT_EQ(tool.getImageFile(kDataGraphicsstore + "frame1.png"), kDataGraphicsstore + "frame1.png");
}

TEST_F(ViewTest, CopiesCompositesAndOverlays)
{
    auto* big = new QImage(6, 6, QImage::Format_ARGB32);
    big->fill(Qt::white);
    auto* dot = new QImage(2, 2, QImage::Format_ARGB32);
    dot->fill(Qt::black);
    tool.addImage("big", big);
    tool.addImage("dot", dot);
    // Names not in the store are skipped, so "big" becomes the base and sets the size. "dot" is
    // centred on it: (6 - 2) / 2 = 2, hence black at 2 and 3 and white at 1. The caller owns the
    // result.
    std::unique_ptr<QImage> composite(tool.getCompositeImage({"missing", "big", "dot"}));
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->size(), QSize(6, 6));
    EXPECT_EQ(pixel(*composite, 2, 2), QColor(Qt::black));
    EXPECT_EQ(pixel(*composite, 3, 3), QColor(Qt::black));
    EXPECT_EQ(pixel(*composite, 1, 1), QColor(Qt::white));
    // The composite is drawn on a copy, so the stored base must still be white where the dot went.
    EXPECT_EQ(pixel(*tool.getImage("big"), 2, 2), QColor(Qt::white));
    EXPECT_EQ(tool.getCompositeImage({"missing"}), nullptr);
    EXPECT_FALSE(kelGraphicsTool::overlayImage(nullptr, dot));
    EXPECT_EQ(kelGraphicsTool::copyImage(nullptr), nullptr);
}

TEST(ImageFolders, LoadUnderTheNameBeforeTheFirstDotAndSaveBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString folder = kelString::fromQString(dir.path());
    ASSERT_TRUE(QFile::copy(kelString(kDataGraphicsstore + "frame1.png").toQString(), dir.filePath("a.b.png")));
    ASSERT_TRUE(QFile::copy(kelString(kDataGraphicsstore + "not_an_image.png").toQString(), dir.filePath("broken.png")));
    // Only the extension passed to the loader counts, so this readable picture must appear neither
    // in the map nor in the report.
    ASSERT_TRUE(QFile::copy(kelString(kDataGraphicsstore + "frame2.png").toQString(), dir.filePath("other.jpg")));
    std::map<kelString, QImage*> images;
    kelString report;
    kelStringOutputStream out(&report);
    // One unreadable file makes the result false, but the files that can be read are still loaded.
    EXPECT_FALSE(kelGraphicsTool::loadImagesFromFolder(folder, "png", images, &out));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.begin()->first, "a");
    EXPECT_EQ(images["a"]->size(), QSize(3, 3));
    EXPECT_EQ(report, "Image loaded: " + folder + "/a.b.png\n\tERROR: Image failed to load: " +
                          folder + "/broken.png\n");
    // Neither "out" nor "deeper" exists yet; saving has to create the whole path.
    const kelString target = folder + "/out/deeper";
    EXPECT_TRUE(kelGraphicsTool::saveImagesToFolder(target, "png", images, &out));
    EXPECT_EQ(QImage(kelString(target + "/a.png").toQString()).size(), QSize(3, 3));
    // The map holds plain pointers that belong to the caller, so they are deleted here.
    for (auto& entry : images)
        delete entry.second;
}

} // namespace
