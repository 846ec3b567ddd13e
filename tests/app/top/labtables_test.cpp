// The lab's tables on every floor go with the lab: one call to the lab
// session forgets what a lab left in them.
#include "app/core/labsession.h"

#include "app/ui/population/zuveerorotemplates.h"
#include "app/web/htmlpages.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using nuvelo::LabSession;

namespace {

// Fills two process-wide tables, the tag table from a map file in a temporary folder and the
// templates from parsed XML text, then has a single forget call empty both.
TEST(LabSession, ForgetEmptiesTheLabsTables)
{
    QTemporaryDir module;
    ASSERT_TRUE(module.isValid());
    QFile tags(module.path() + "/tag-filename_map.xml");
    ASSERT_TRUE(tags.open(QIODevice::WriteOnly));
    tags.write("<TagFiles><TagFile><Tag>intro</Tag><File>intro.html</File></TagFile></TagFiles>");
    // Closing flushes the text to disk; the loader opens the file by its folder and could
    // otherwise find it empty.
    tags.close();
    nuvelo::HtmlPages::loadTagFilenameMap(true, kelString::fromQString(module.path()));
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(
        "<Interface><ZuveREroroTemplate><Species>Frog</Species></ZuveREroroTemplate></Interface>", false,
        false));
    ASSERT_NE(root, nullptr);
    nuvelo::ZuveREroroTemplates::loadTemplates(root.get());
    // Each table must hold its one entry first, or being empty after forget would prove nothing.
    ASSERT_EQ(nuvelo::HtmlPages::tagTable().size(), 1u);
    ASSERT_EQ(nuvelo::ZuveREroroTemplates::count(), 1u);

    LabSession::instance().forget();
    EXPECT_TRUE(nuvelo::HtmlPages::tagTable().empty());
    EXPECT_EQ(nuvelo::ZuveREroroTemplates::count(), 0u);
}

} // namespace
