// The crossing tool's templates: keys, the order in which stored templates
// serve a species and trait, and the template file, which must stay inside
// the labs folders.
#include "app/ui/population/zuveerorotemplates.h"
#include "tests/app/core/fresh_session.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using nuvelo::ZuveREroroTemplates;

namespace {

// Checks template lookup by comparing the Label of the element that comes back with the one
// expected. One test fills the static store from parsed XML and queries it, the other writes files
// under a temporary folder and reads them by relative path. The store outlives a single test, so
// the lab is forgotten before and after each one; the count of 3 relies on an empty start.
class ZuveREroroTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override { forgetLab(); }
    void TearDown() override { forgetLab(); }

    // Creates missing parent folders first, since opening a file for writing does not. The file is
    // closed on return, so the text is on disk for the next read. A failed assertion ends only
    // this helper, not the calling test.
    static void write(const QString& path, const char* text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A null element becomes "none", so refusals and found labels fit in one table of cases.
    static kelString labelOf(const std::unique_ptr<kelXMLElement>& element)
    {
        return element ? element->getChildText("Label") : kelString("none");
    }
};

const char* const kTemplateFile =
    "<Interface><ZuveREroro><Label>from file</Label></ZuveREroro></Interface>";

TEST_F(ZuveREroroTemplatesTest, StoredTemplatesServeByTheMostSpecificKey)
{
    // Four templates but three keys: Frog with Color, Frog alone (b, then b2) and Size alone.
    auto root = parseXml(
        "<Interface>"
        "<ZuveREroroTemplate><Species>Frog</Species><Trait>Color</Trait><Label>a</Label>"
        "</ZuveREroroTemplate>"
        "<ZuveREroroTemplate><Species>Frog</Species><Label>b</Label></ZuveREroroTemplate>"
        "<ZuveREroroTemplate><Trait>Size</Trait><Label>c</Label></ZuveREroroTemplate>"
        "<ZuveREroroTemplate><Species>Frog</Species><Label>b2</Label></ZuveREroroTemplate>"
        "</Interface>");
    ZuveREroroTemplates::loadTemplates(root.get());
    EXPECT_EQ(ZuveREroroTemplates::count(), 3u);
    struct Case
    {
        const char* species;
        const char* trait;
        const char* label;
    };
    // A later template of the same key replaces the earlier one.
    for (const Case& c : {Case{"Frog", "Color", "a"}, Case{"Frog", "Size", "b2"},
                          Case{"Toad", "Size", "c"}, Case{"Frog", "", "b2"}}) {
        // Frog with Size matches both b2 by species and c by trait, and the species wins; Toad has
        // only the trait to go by.
        EXPECT_EQ(labelOf(ZuveREroroTemplates::findTemplate(c.species, c.trait)), c.label)
            << c.species << "-" << c.trait;
    }
    // The whole template element is the panel's configuration, a copy each time.
    auto first = ZuveREroroTemplates::findTemplate("Frog", "Color");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "ZuveREroroTemplate");
    EXPECT_EQ(first->getChildText("Trait"), "Color");
    first->getChild("Label")->setText("changed");
    EXPECT_EQ(labelOf(ZuveREroroTemplates::findTemplate("Frog", "Color")), "a");
    ZuveREroroTemplates::clearTemplates();
    EXPECT_EQ(ZuveREroroTemplates::count(), 0u);
}

TEST_F(ZuveREroroTemplatesTest, TemplateFileStaysInsideTheLabsFolders)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString labs = scratch.path() + "/download/labs";
    const QString baseLabs = scratch.path() + "/base/labs";
    write(baseLabs + "/" + ZuveREroroTemplates::kDefaultPath, kTemplateFile);
    // A valid template, so "none" for the paths leading here comes from the path and not from the
    // content.
    write(scratch.path() + "/outside/ZuveREroro.xml", kTemplateFile);
    write(labs + "/broken.xml", "<Interface><ZuveREroro>");
    write(labs + "/other.xml", "<Interface><Landscape/></Interface>");
    QDir().mkpath(labs);
    // A path through this link has no dot-dot step, yet ends outside the labs folder.
    ASSERT_TRUE(QFile::link(scratch.path() + "/outside", labs + "/escape"));
    const kelString l = kelString::fromQString(labs), b = kelString::fromQString(baseLabs);
    struct Case
    {
        kelString path;
        const char* label;
    };
    const kelString outside = kelString::fromQString(scratch.path()) + "/outside/ZuveREroro.xml";
    // Both labs folders lie two levels below the scratch folder, so two steps up from either reach
    // the outside file. The path through common/templates never climbs above its start, but is
    // expected to give "none" as well.
    for (const Case& c : {Case{ZuveREroroTemplates::kDefaultPath, "from file"},
                          Case{"../../outside/ZuveREroro.xml", "none"},
                          Case{"common/../../../outside/ZuveREroro.xml", "none"},
                          Case{"common/templates/../templates/ZuveREroro.xml", "none"},
                          Case{outside, "none"},
                          Case{"escape/ZuveREroro.xml", "none"},
                          Case{"broken.xml", "none"},
                          Case{"other.xml", "none"},
                          Case{"missing.xml", "none"},
                          Case{"", "none"}}) {
        EXPECT_EQ(labelOf(ZuveREroroTemplates::templateFromFile(c.path, l, b)), c.label)
            << c.path.constData();
    }
    // The labs folder is looked in first.
    write(labs + "/" + ZuveREroroTemplates::kDefaultPath,
          "<Interface><ZuveREroro><Label>labs</Label></ZuveREroro></Interface>");
    // The same path gave "from file" while only the base folder held it, so an earlier answer must
    // not be kept.
    EXPECT_EQ(labelOf(ZuveREroroTemplates::templateFromFile(ZuveREroroTemplates::kDefaultPath, l, b)),
              "labs");
}

} // namespace
