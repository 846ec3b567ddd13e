// Printing into a PDF, read back as a picture with pdftoppm: a wide view
// turns the page to landscape and is fitted and centred on it.
#include "tests/toolkit/views/viewtestsupport.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Prints a red view twice as wide as high to an A4 PDF, turns the page into a small picture and
// measures the red area in it. The steps depend on each other: finishPrinting must have written
// the PDF before pdftoppm reads it, and the converter must have ended before the PNG is loaded.
// The files live in a temporary directory that goes when the test ends.
class PrintTest : public ViewTest
{
};

// Red blended half with white at an edge has green and blue near 127 and is left out.
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

TEST_F(PrintTest, WideViewComesOutLandscapeAndFitted)
{
    auto view = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>800</Width><Height>400</Height>"
                         "</ScreenRect><BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor></View>",
                         &tool);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("view.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Portrait is set on purpose, so that landscape afterwards can only come from finishPrinting.
    printer.setPageOrientation(QPageLayout::Portrait);
    view->finishPrinting(&printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    QProcess convert;
    // At 30 dots per inch landscape A4 is about 351 x 248 pixels. With -singlefile the output is
    // page.png, without a page number.
    convert.start(pdftoppm, {"-r", "30", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(convert.waitForFinished(30000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // The kept copy goes to the general temporary directory, since `dir` is removed at the end of
    // the test.
    if (qEnvironmentVariableIsSet("KEL_KEEP_PICTURES"))
        page.save(QDir::temp().filePath("view_print_page.png"));
    EXPECT_GT(page.width(), page.height());

    // Red spans the printable width (width-limited fit) and half of it in
    // height, centred; white margins lie above and below.
    int top = -1, bottom = -1, left = -1, right = -1;
    // The middle column gives the first and last red row, and the middle row does the same for
    // columns; -1 means that none was found.
    for (int y = 0; y < page.height(); ++y)
        if (isRed(page.pixelColor(page.width() / 2, y))) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    for (int x = 0; x < page.width(); ++x)
        if (isRed(page.pixelColor(x, page.height() / 2))) {
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GE(top, 0);
    const int redWidth = right - left + 1, redHeight = bottom - top + 1;
    EXPECT_NEAR(double(redWidth) / redHeight, 2.0, 0.1);
    EXPECT_GT(redWidth, page.width() * 8 / 10);
    EXPECT_NEAR(top, page.height() - 1 - bottom, 3);
    EXPECT_NEAR(left, page.width() - 1 - right, 3);
    // Even at the full width of 351 the red is only about 175 high, which leaves some 36 rows
    // above it, more than a tenth of 248.
    EXPECT_GT(top, page.height() / 10);
}

} // namespace
