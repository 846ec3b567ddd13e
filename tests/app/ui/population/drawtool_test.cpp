// The drawing tool's choice of pictures for individuals of the real engine
// model: species and selected names, trait codes (plain and overlay, nested,
// half-open bounds), nucleotide pictures, orientation and draw orders.
#include "app/ui/population/uiindividual.h"
#include "tests/app/ui/population/populationtestsupport.h"

using nuvelo::DrawTool;
using nuvelo::UIIndividual;

namespace {

using Names = std::vector<kelString>;

class DrawToolTest : public PopulationTest
{
protected:
    // Adds a frog at a fixed place and gives it the two traits that the trait codes below test.
    Vantor::Individual* frog(const char* color, float size)
    {
        // The engine answers false when the value is already the one asked.
        Vantor::Individual* individual = add("Frog", 10.f, 10.f);
        constructable->setIndivDiscreteTraitValue(site(), individual, "Color", color);
        constructable->setIndivQuantTraitValue(site(), individual, "Size", size);
        // The setters' results say nothing about success when the value was already there, so the
        // values are read back instead.
        EXPECT_EQ(individual->getDiscreteTraitValue("Color"), color);
        EXPECT_EQ(individual->getQuantTraitValue("Size"), size);
        return individual;
    }
    // Wraps the given codes in a configuration for the species "Frog" and adds it to what is
    // already loaded. Nothing is cleared here, so a test that needs a fresh start has to clear
    // first.
    void loadCodes(const kelString& codes, const char* modelId = "Lands")
    {
        auto element = parseXml("<DrawTraitCodes><ModelId>" + kelString(modelId) +
                                "</ModelId><Species><Name>Frog</Name><TraitCodes>" + codes +
                                "</TraitCodes></Species></DrawTraitCodes>");
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(DrawTool::instance()->loadDrawTraitCodes(element.get()));
    }
};

// Matches a discrete trait by its value and adds "_br" to the picture's name.
const char* const kBrown =
    "<TraitCode><TraitName>Color</TraitName><TraitCodeID>br</TraitCodeID><Value>brown</Value>"
    "</TraitCode>";
// Matches a quantitative trait by range, so a size of 3 adds "_big" and a size of 1 does not.
const char* const kBig = "<TraitCode><TraitName>Size</TraitName><TraitCodeID>big</TraitCodeID>"
                         "<MinVal>2</MinVal><MaxVal>10</MaxVal></TraitCode>";
// Tests the same trait and value as the brown code, but as an overlay it adds a picture of its own
// to the list and leaves the name of the first one alone.
const char* const kSpots =
    "<TraitCode><TraitName>Color</TraitName><TraitCodeID>spots</TraitCodeID><Value>brown</Value>"
    "<Overlay>true</Overlay></TraitCode>";

TEST_F(DrawToolTest, PictureNamesFromSpeciesKeyAndTraitCodes)
{
    struct Case
    {
        const char* codes;
        const char* color;
        float size;
        char key;
        Names normal;
        Names selected;
    };
    // The inner size code covers 0 up to but not including 5. Size 3 therefore adds "_small" and
    // size 5 does not, whatever the colour.
    const kelString nested =
        "<TraitCode><TraitName>Color</TraitName><TraitCodeID>br</TraitCodeID><Value>brown</Value>"
        "<TraitCode><TraitName>Size</TraitName><TraitCodeID>small</TraitCodeID><MinVal>0</MinVal>"
        "<MaxVal>5</MaxVal></TraitCode></TraitCode>";
    // The lower bound belongs to the range and the upper one does not: 2 and 3.999 match, 4 does
    // not.
    const kelString bounds = "<TraitCode><TraitName>Size</TraitName><TraitCodeID>mid</TraitCodeID>"
                             "<MinVal>2</MinVal><MaxVal>4</MaxVal></TraitCode>";
    const kelString all = kelString(kBrown) + kBig + kSpots;
    // A name is the species, the key and then the ids of the matching codes in loading order; the
    // selected form has an "S" after the key. Brown with size 3 and key 1 gives "Frog_1_br_big"
    // and "Frog_1S_br_big", and the overlay adds "spots_1" and "spots_1_1". The rows point into
    // the strings above, which must outlive the table.
    const Case cases[] = {
        {"", "brown", 3.f, '1', {"Frog_1"}, {"Frog_1S"}},
        {all.constData(), "brown", 3.f, '1', {"Frog_1_br_big", "spots_1"},
         {"Frog_1S_br_big", "spots_1_1"}},
        {all.constData(), "white", 1.f, '2', {"Frog_2"}, {"Frog_2S"}},
        {bounds.constData(), "brown", 2.f, '0', {"Frog_0_mid"}, {"Frog_0S_mid"}},
        {bounds.constData(), "brown", 3.999f, '0', {"Frog_0_mid"}, {"Frog_0S_mid"}},
        {bounds.constData(), "brown", 4.f, '0', {"Frog_0"}, {"Frog_0S"}},
        // The nested code is tested even when the outer one fails.
        {nested.constData(), "brown", 3.f, '0', {"Frog_0_br_small"}, {"Frog_0S_br_small"}},
        {nested.constData(), "white", 3.f, '0', {"Frog_0_small"}, {"Frog_0S_small"}},
        {nested.constData(), "brown", 5.f, '0', {"Frog_0_br"}, {"Frog_0S_br"}},
        {nested.constData(), "white", 5.f, '0', {"Frog_0"}, {"Frog_0S"}},
    };
    for (const Case& c : cases) {
        // Loaded codes add up, so those of the previous row have to go before the next row is
        // tested.
        forgetLab();
        // An empty string stands for a species without any trait codes, so nothing is loaded for
        // it.
        if (*c.codes)
            loadCodes(c.codes);
        UIIndividual record(frog(c.color, c.size), model, "");
        record.updateImage(c.key);
        EXPECT_EQ(record.normalList(c.key), c.normal) << c.codes << " " << c.color << c.size;
        EXPECT_EQ(record.selectedList(c.key), c.selected) << c.codes << " " << c.color << c.size;
    }
}

TEST_F(DrawToolTest, CodesApplyOnlyToTheirModelAndLoadingTwiceAppendsTwice)
{
    UIIndividual record(frog("brown", 3.f), model, "");
    // The frog is brown and would match, so only the foreign model id keeps the code from
    // applying.
    loadCodes(kBrown, "NoSuchModel");
    record.updateImage('1');
    EXPECT_EQ(record.normalList('1'), Names{"Frog_1"});

    loadCodes(kBrown);
    // A second load does not replace a code with the same id. Both copies match, hence "_br_br"
    // below.
    loadCodes(kBrown);
    // The record keeps its lists until updateImage builds them again, so each change of the
    // configuration is followed by such a call.
    record.updateImage('1');
    EXPECT_EQ(record.normalList('1'), Names{"Frog_1_br_br"});

    DrawTool::instance()->clearSpeciesConfigurations();
    record.updateImage('1');
    EXPECT_EQ(record.normalList('1'), Names{"Frog_1"});
}

TEST_F(DrawToolTest, OrientationTraitTurnsByTheTraitInRadiansAndIsClearedWithTheCodes)
{
    auto element = parseXml("<DrawTraitCodes><ModelId>Lands</ModelId><Species><Name>Rabbit</Name>"
                            "<OrientationTrait>Heading</OrientationTrait></Species>"
                            "</DrawTraitCodes>");
    DrawTool::instance()->loadDrawTraitCodes(element.get());
    Vantor::Individual* rabbit = add("Rabbit", 5.f, 5.f);
    // The trait holds half of pi in radians, which is 90 degrees on the record. The comparison
    // allows a small tolerance because the value goes through float.
    ASSERT_TRUE(constructable->setIndivQuantTraitValue(site(), rabbit, "Heading",
                                                       float(3.1415926538 / 2.0)));
    UIIndividual turned(rabbit, model, "");
    turned.updateImage('0');
    EXPECT_NEAR(turned.angle, 90.f, 1e-4f);

    UIIndividual upright(frog("brown", 1.f), model, "");
    // Starts from an angle other than zero, to show that updateImage writes 0 for a species
    // without an orientation trait and does not just leave the angle alone.
    upright.angle = 33.f;
    upright.updateImage('0');
    EXPECT_EQ(upright.angle, 0.f);

    // A reload forgets the trait: the next model under this id draws upright.
    DrawTool::instance()->clearSpeciesConfigurations();
    turned.updateImage('0');
    EXPECT_EQ(turned.angle, 0.f);
}

TEST_F(DrawToolTest, DrawingUsesTheSelectedListAndKeepsTheLargestSize)
{
    DrawTool* tool = DrawTool::instance();
    // The tool is a shared instance that remembers the largest picture drawn, so a size from
    // earlier drawing could hide the 5 by 5 expected below.
    tool->resetMaxImageSize();
    UIIndividual record(add("Rabbit", 5.f, 5.f), model, "");
    record.updateImage('0');
    record.screenPosition = kelPosition(10.f, 10.f);
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    ASSERT_TRUE(tool->beginPainting(&canvas));
    EXPECT_TRUE(tool->drawIndividual(&record, '0'));
    // updateImage is not called again: it filled both lists, and drawIndividual chooses between
    // them by this flag at the time of drawing.
    record.selected = true;
    record.screenPosition = kelPosition(3.f, 3.f);
    EXPECT_TRUE(tool->drawIndividual(&record, '0'));
    EXPECT_EQ(record.lastDrawnKey, '0');
    EXPECT_FALSE(tool->drawIndividual(&record, '7')); // no pictures for that key
    // A failed draw sets the key to '-', so the '0' of the last successful draw does not remain.
    EXPECT_EQ(record.lastDrawnKey, '-');
    EXPECT_FALSE(tool->drawIndividual(nullptr, '0'));
    tool->endPainting();
    EXPECT_EQ(QColor(canvas.pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(canvas.pixel(3, 3)), QColor(Qt::yellow));
    // A picture 5 pixels wide drawn at 10 cannot reach 16, so this pixel must still have the
    // background colour.
    EXPECT_EQ(QColor(canvas.pixel(16, 16)), QColor(Qt::white));
    EXPECT_EQ(tool->getMaxImageSize().x, 5.f);
    EXPECT_EQ(tool->getMaxImageSize().y, 5.f);
}

TEST_F(DrawToolTest, SpeciesDrawOrdersByModelIdElseForAnyModel)
{
    DrawTool* tool = DrawTool::instance();
    // The first order names no model and so serves any model without one of its own. The second is
    // for "Elsewhere" and must not be chosen for "Lands".
    auto any = parseXml("<Lab><SpeciesDrawOrder><Species>Fox</Species><Species>Rabbit</Species>"
                        "</SpeciesDrawOrder><SpeciesDrawOrder><ModelId>Elsewhere</ModelId>"
                        "<Species>Frog</Species></SpeciesDrawOrder></Lab>");
    tool->configureWithXML(any.get());
    ASSERT_TRUE(tool->getSpeciesDrawOrder("Lands"));
    EXPECT_EQ(*tool->getSpeciesDrawOrder("Lands"), (kelStringVector{"Fox", "Rabbit"}));
    auto own = parseXml("<Lab><SpeciesDrawOrder><ModelId>Lands</ModelId><Species>Frog</Species>"
                        "</SpeciesDrawOrder></Lab>");
    // This adds to the earlier configuration instead of replacing it: "Lands" now gets its own
    // order, while "Other" still falls back to the general one.
    tool->configureWithXML(own.get());
    EXPECT_EQ(*tool->getSpeciesDrawOrder("Lands"), kelStringVector{"Frog"});
    EXPECT_EQ(*tool->getSpeciesDrawOrder("Other"), (kelStringVector{"Fox", "Rabbit"}));
}

} // namespace

namespace {

TEST_F(DrawToolTest, NucleotidePicturesReplaceSpeciesPicturesWhenSwitchedOn)
{
    nuvelo::Landscape* landscape =
        makeLandscape("<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    // Another landscape named: nothing changes here.
    Broadcaster::broadcastGlobal("ConfigureNucleotideDrawing", "Lands",
                                 {{"Landscape", "other"}, {"Species", "Frog"}, {"Index", "2"},
                                  {"SequenceName", "COI"}, {"NucleotidesOn", "true"}});
    EXPECT_FALSE(landscape->isNucleotideDrawingOn(model->getSpecies("Frog")));
    // "all" in any case names every landscape.
    Broadcaster::broadcastGlobal("ConfigureNucleotideDrawing", "Lands",
                                 {{"Landscape", "all"}, {"Species", "Frog"}, {"Index", "2"},
                                  {"SequenceName", "COI"}, {"NucleotidesOn", "yes"}});
    // Besides "all", this also shows that "yes" is accepted for switching on. The drawing is asked
    // for by species, which matters for the rabbit below.
    ASSERT_TRUE(landscape->isNucleotideDrawingOn(model->getSpecies("Frog")));
    EXPECT_EQ(sink.actions.back(), "action=updatedosteppers*stepper=land");

    // Built with the landscape instead of the model, since the nucleotide setting is kept there.
    UIIndividual record(frog("brown", 3.f), landscape);
    loadCodes(kBrown); // trait codes do not apply to nucleotide pictures
    record.updateImage('0');
    // Neither the species, the key nor the matching brown code appears in the name.
    EXPECT_EQ(record.normalList('0'), Names{"NucleoG"});
    EXPECT_EQ(record.selectedList('0'), Names{"NucleoG_sel"});
    // Here the flag is set before updateImage, so it goes into the names themselves: the normal
    // name already gets "_sel", and the selected one gets it a second time.
    record.selected = true;
    record.updateImage('0');
    EXPECT_EQ(record.normalList('0'), Names{"NucleoG_sel"});
    EXPECT_EQ(record.selectedList('0'), Names{"NucleoG_sel_sel"});

    // Other species keep their own pictures.
    UIIndividual rabbit(add("Rabbit", 5.f, 5.f), landscape);
    rabbit.updateImage('0');
    EXPECT_EQ(rabbit.normalList('0'), Names{"Rabbit_0"});
}

} // namespace
