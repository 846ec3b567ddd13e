// The landscape on the real engine model: configuration, scales and the
// transform, the pictures it paints (site gradients and smart images on the
// site among them), its child views, hits, the environment image, records
// across steps, drops and bad configuration.
#include "app/core/action.h"
#include "app/actions/uiactionperformer.h"
#include "app/ui/population/landscaperenderer.h"
#include "app/ui/population/landscapesmartimage.h"
#include "toolkit/views/keltextimageinfo.h"
#include "tests/app/ui/population/populationtestsupport.h"

using nuvelo::DragSource;
using nuvelo::Landscape;
using nuvelo::UIIndividual;

namespace {

// The record gives a name and no colours, so what shows outside the cells and the animals is the
// black default background. The site becomes the shown one through StartSite; a SiteData record
// alone does not do that.
const char* const kMeadow = "<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>";

// Colour channels run from 0 to 1, so B 1 is read back as Qt::blue and G 1 as Qt::green. A state
// with no entry here gets no style of its own.
const char* const kTerrain =
    "<Environment><Name>Terrain</Name>"
    "<State><Name>Water</Name><Color><R>0</R><G>0</G><B>1</B></Color></State>"
    "<State><Name>Grass</Name><Color><R>0</R><G>1</G><B>0</B></Color></State></Environment>";

using LandscapeTest = PopulationTest;

// Matches by serial, the key a record shares with its engine individual. The landscape owns the
// result and rebuilds its records on a refresh or a step, so look the record up again afterwards
// instead of keeping the pointer.
UIIndividual* recordOf(Landscape* landscape, Vantor::Individual* individual)
{
    for (UIIndividual* record : landscape->getUIIndividualList()) {
        if (record->getSerial() == individual->getSerial())
            return record;
    }
    // Null means the landscape has no record of the individual, which is normal for one added
    // after the last rebuild.
    return nullptr;
}

TEST_F(LandscapeTest, PaintsIndividualsOverTheGridCellsAndTheBackgroundElsewhere)
{
    // One rabbit stands on each side of x 50, so one is over grass and the other over water. Both
    // must come out red, which shows that the individuals are painted after the grid.
    Vantor::Individual* a = add("Rabbit", 75.f, 25.f);
    Vantor::Individual* b = add("Rabbit", 20.f, 80.f);
    Landscape* landscape = makeLandscape(kelString(kTerrain) + kMeadow);
    ASSERT_TRUE(landscape);
    landscape->refresh();
    const QImage picture = pictureOf(*landscape);
    // Each position goes through modelToScreen rather than a fixed pixel, so the check holds for
    // whatever scale the view has.
    for (Vantor::Individual* individual : {a, b}) {
        const kelPosition at = landscape->modelToScreen(individual->getPosition());
        EXPECT_EQ(pixel(picture, int(at.x), int(at.y)), QColor(Qt::red));
    }
    // Water left of x 50, grass right of it; outside the site the black
    // background of the site record.
    EXPECT_EQ(pixel(picture, int(landscape->modelToScreen(kelPosition(25.f, 50.f)).x), 200),
              QColor(Qt::blue));
    EXPECT_EQ(pixel(picture, int(landscape->modelToScreen(kelPosition(60.f, 50.f)).x), 200),
              QColor(Qt::green));
    // At 0.275 units a pixel, column 3 is model x 50 - 197 * 0.275, about -4.2. That is in the
    // margin left of the site, where there is no grid cell to paint.
    EXPECT_EQ(pixel(picture, 3, 200), QColor(Qt::black));
}

TEST_F(LandscapeTest, CellsWithoutAStyleShowTheBackground)
{
    // Water is left out of the styles on purpose of the check at x 25, and the background is white
    // so that an unstyled cell can't be taken for the black default.
    Landscape* landscape = makeLandscape(
        "<Environment><Name>Terrain</Name><State><Name>Grass</Name><Color><R>0</R><G>1</G><B>0"
        "</B></Color></State></Environment><SiteData><Name>Meadow</Name><BackgroundColor><R>1</R>"
        "<G>1</G><B>1</B></BackgroundColor></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    const QImage picture = pictureOf(*landscape);
    EXPECT_EQ(pixel(picture, int(landscape->modelToScreen(kelPosition(25.f, 50.f)).x), 200),
              QColor(Qt::white));
    EXPECT_EQ(pixel(picture, int(landscape->modelToScreen(kelPosition(75.f, 50.f)).x), 200),
              QColor(Qt::green));
}

TEST_F(LandscapeTest, ScalesTransformAndFocus)
{
    // Meadow allows three draw scales and Island one. Record 0 gives neither a scale nor a
    // visibility and so takes the defaults, record 1 gives half a unit a pixel and record 2 an
    // eighth.
    Landscape* landscape = makeLandscape(
        "<DrawScales><DrawScale><Index>0</Index></DrawScale><DrawScale><Index>1</Index><Scale>0.5"
        "</Scale></DrawScale><DrawScale><Index>2</Index><Scale>0.125</Scale></DrawScale>"
        "</DrawScales><SiteData><Name>Meadow</Name><DrawScaleIndex>0</DrawScaleIndex>"
        "<DrawScaleIndex>1</DrawScaleIndex><DrawScaleIndex>2</DrawScaleIndex></SiteData>"
        "<SiteData><Name>Island</Name><DrawScaleIndex>0</DrawScaleIndex></SiteData>"
        "<StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    // The default visibility 1.1: the whole site and a tenth of margin.
    EXPECT_FLOAT_EQ(landscape->computeScale(), 100.f * 1.1f / 400.f);
    EXPECT_EQ(landscape->getFocus().x, 50.f);
    // Zoomed out past the site, the focus stays pinned to the centre.
    landscape->dragByPixels(40.f, -30.f);
    // The drag asks for 11 units at 0.275 units a pixel, but the view already shows 110 units of a
    // 100-unit site, so there is nothing to pan to.
    EXPECT_EQ(landscape->getFocus().x, 50.f);
    EXPECT_EQ(landscape->getFocus().y, 50.f);

    const kelRect& v = landscape->getVisibleRect();
    // Model y grows upwards and screen y downwards, so the top-left pixel belongs to the smallest
    // x and the largest y. Mixing up min.y and max.y here would mirror the picture.
    const kelPosition topLeft = landscape->modelToScreen(kelPosition(v.min.x, v.max.y));
    const kelPosition bottomRight = landscape->modelToScreen(kelPosition(v.max.x, v.min.y));
    EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0.f, 1e-3f);
    EXPECT_NEAR(bottomRight.x, 400.f, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 400.f, 1e-3f);
    // A round trip through both directions must return the starting pixel. The tolerance covers
    // float rounding in the two conversions.
    const kelPosition back = landscape->screenToModel(kelPosition(100.f, 300.f));
    const kelPosition again = landscape->modelToScreen(back);
    EXPECT_NEAR(again.x, 100.f, 1e-3f);
    EXPECT_NEAR(again.y, 300.f, 1e-3f);

    // "Scale" 0.5 gives half a unit per pixel, then acts as a visibility.
    landscape->setDrawScale('1', nullptr, 1, 4);
    EXPECT_FLOAT_EQ(landscape->computeScale(), 0.5f);
    // The scale given was for 400 pixels, which shows 200 units. The resize keeps those 200 units
    // in view, so 200 pixels give one unit each.
    landscape->resize(200, 200);
    EXPECT_FLOAT_EQ(landscape->computeScale(), 1.f);
    // The numbers below are for a 400-pixel view again.
    landscape->resize(400, 400);

    // Zoomed in, the point given is the left edge and the view pans.
    const kelPosition left(0.f, 50.f);
    landscape->setDrawScale('2', &left, 0, 4);
    EXPECT_FLOAT_EQ(landscape->computeScale(), 0.125f);
    // At 0.125 the view is 50 units wide, so putting x 0 on the left edge places the focus half a
    // view further in, at 25.
    EXPECT_FLOAT_EQ(landscape->getFocus().x, 25.f);
    // Dragging the content to the left moves the focus to the right: 80 pixels * 0.125 are 10
    // units, from 25 to 35.
    landscape->dragByPixels(-80.f, 0.f);
    EXPECT_FLOAT_EQ(landscape->getFocus().x, 35.f);
    landscape->dragByPixels(160.f, 0.f); // past the left edge: refused
    // The drag would have put the focus at 35 - 20 = 15, short of the smallest allowed 25. The
    // whole move is dropped; it is not cut down to the part that fits.
    EXPECT_FLOAT_EQ(landscape->getFocus().x, 35.f);
    landscape->dragByPixels(80.f, 0.f); // onto the edge: taken
    EXPECT_FLOAT_EQ(landscape->getFocus().x, 25.f);

    // Island allows only '0': asking for '1' changes nothing, not even the focus.
    landscape->setSite("Island");
    // Focus and scale are read after the change of site, so that the comparison below sees just
    // the effect of the refused request.
    const kelPosition focus = landscape->getFocus();
    const float scale = landscape->computeScale();
    const kelPosition elsewhere(10.f, 10.f);
    // The key '1' does exist in the draw scale table; it is Island's own list that rules it out.
    // The point passed along must be ignored together with the key.
    landscape->setDrawScale('1', &elsewhere, 0, 3);
    EXPECT_EQ(landscape->getFocus().x, focus.x);
    EXPECT_EQ(landscape->getFocus().y, focus.y);
    EXPECT_EQ(landscape->computeScale(), scale);
    // Meadow was last shown at '2', which Island doesn't list, so the switch of site has already
    // fallen back to '0'.
    EXPECT_EQ(landscape->currentKey(), '0');
}

TEST_F(LandscapeTest, DrawScaleRecordsReadTheirDefaults)
{
    // An Index that is present but empty and an Index that is absent are different cases: the
    // first is stored under the key '`', the second under '0'.
    auto scales = parseXml("<DrawScales><DrawScale><Index></Index><ModelVisibility>2"
                           "</ModelVisibility></DrawScale><DrawScale><Name>plain</Name>"
                           "</DrawScale></DrawScales>");
    // The table is loaded through a static call before the landscape is made. The landscape's own
    // XML has no DrawScales, so what it shows below comes from this table.
    Landscape::loadDrawScales(scales.get());
    Landscape* landscape = makeLandscape(kMeadow);
    ASSERT_TRUE(landscape);
    const auto& table = landscape->getDrawScales();
    // The size is asserted first because the lookups below need both keys to be there.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_FLOAT_EQ(table.at('`').visibility, 2.f);
    EXPECT_EQ(table.at('0').name, "plain");
    EXPECT_FLOAT_EQ(table.at('0').visibility, 1.1f);
    // The value -1 marks a record without a Scale. Such a record takes its scale from the
    // visibility, here the default 1.1.
    EXPECT_EQ(table.at('0').scale, -1.f);
    // The first allowed index is shown first.
    EXPECT_EQ(landscape->currentKey(), '0');
}

TEST_F(LandscapeTest, TheLastDrawnIsHitFirstAndGroupsStackSpecies)
{
    // Frog and fox share one point, so both the paint order and the hit order can be read off the
    // same pixel.
    Vantor::Individual* frog = add("Frog", 50.f, 50.f);
    Vantor::Individual* fox = add("Fox", 50.f, 50.f);
    Vantor::Individual* rabbit = add("Rabbit", 20.f, 20.f);
    // The comma parts the groups and the dash joins species within one: the text gives Frog as the
    // first group, then Fox with Nobody. Later groups are painted over earlier ones.
    Landscape* landscape = makeLandscape(kelString("<SpeciesDrawOrder>Frog,Fox-Nobody</SpeciesDrawOrder>") +
                                         kMeadow);
    ASSERT_TRUE(landscape);
    ASSERT_EQ(landscape->getSpeciesGroups().size(), 2u);
    const QImage picture = pictureOf(*landscape);
    const kelPosition centre = landscape->modelToScreen(kelPosition(50.f, 50.f));
    EXPECT_EQ(pixel(picture, int(centre.x), int(centre.y)), QColor(Qt::magenta));
    // The fox's group is drawn later, so it covers the frog and is hit first.
    UIIndividual* hit = landscape->individualAt(centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->getSerial(), fox->getSerial());
    // The frog is covered but still listed, so this call returns what lies at the point and not
    // just the topmost record.
    EXPECT_EQ(landscape->individualsAt(centre, false).size(), 2u);
    // Rabbits are in no group: neither drawn nor hit.
    const kelPosition r = landscape->modelToScreen(rabbit->getPosition());
    EXPECT_EQ(pixel(picture, int(r.x), int(r.y)), QColor(Qt::black));
    EXPECT_FALSE(landscape->individualAt(r));
    // Being covered does not cost the frog its record.
    EXPECT_TRUE(recordOf(landscape, frog));
}

TEST_F(LandscapeTest, WithoutGroupsTheLastInTheRebuildOrderIsOnTopAndHitFirst)
{
    add("Rabbit", 50.f, 50.f);
    add("Frog", 50.f, 50.f);
    Landscape* landscape = makeLandscape(kMeadow);
    ASSERT_TRUE(landscape);
    const QImage picture = pictureOf(*landscape);
    const kelPosition centre = landscape->modelToScreen(kelPosition(50.f, 50.f));
    // The test does not assume in which order the engine hands out its individuals. It takes the
    // last record of the list and derives the expected colour from that record's species.
    UIIndividual* last = landscape->getUIIndividualList().back();
    // Hit testing must go through the list from the back, against the paint order. Otherwise a
    // click would pick an animal hidden under the one the user sees.
    ASSERT_EQ(landscape->individualAt(centre), last);
    const QColor expected = last->getSpeciesName() == "Frog" ? QColor(Qt::cyan) : QColor(Qt::red);
    EXPECT_EQ(pixel(picture, int(centre.x), int(centre.y)), expected);
}

TEST_F(LandscapeTest, TheEnvironmentImageIsRepaintedOnlyAfterAChange)
{
    Landscape* landscape = makeLandscape(kelString(kTerrain) + kMeadow);
    ASSERT_TRUE(landscape);
    // The grid was made at the start; the rule "Slide" later turns the top
    // right cell to Rock, which has no style and so shows the background.
    model->doStep();
    // The landscape follows each model step with its own, as it does in the loop below, so the
    // environment image is up to date before the count is taken.
    landscape->doStep();
    model->doStep();
    landscape->doStep();
    pictureOf(*landscape);
    const int settled = landscape->getEnvironmentPaintCount();
    EXPECT_GE(settled, 1);
    // Nothing has changed since the last picture, so this one must reuse the stored environment
    // image and leave the count alone.
    pictureOf(*landscape);
    EXPECT_EQ(landscape->getEnvironmentPaintCount(), settled);

    const kelPosition corner = landscape->modelToScreen(kelPosition(95.f, 95.f));
    EXPECT_EQ(pixel(pictureOf(*landscape), int(corner.x), int(corner.y)), QColor(Qt::green));
    // The bound keeps the test from running forever should the cell never turn to Rock.
    int steps = 0;
    // The order of the two conditions matters: the counter goes up just when the cell isn't Rock
    // yet, so it equals the number of steps made when the loop ends on Rock.
    while (site()->getDiscreteEnvironmentValueAtPoint(model->getEnvironment("Terrain"), 95.f,
                                                      95.f) != "Rock" &&
           steps++ < 10) {
        model->doStep();
        landscape->doStep();
    }
    // Rock after nine steps or fewer passes. Rock after the tenth leaves the counter at 10, and
    // giving up leaves it at 11, so both fail here.
    ASSERT_LT(steps, 10);
    // No picture was taken since the loop began, so the repaint has come with the landscape's step
    // and does not wait for the next painting.
    EXPECT_GT(landscape->getEnvironmentPaintCount(), settled);
    EXPECT_EQ(pixel(pictureOf(*landscape), int(corner.x), int(corner.y)), QColor(Qt::black));

    int paints = landscape->getEnvironmentPaintCount();
    // The image fits one view size, so a resize makes it stale. The next picture pays for one
    // repaint.
    landscape->resize(300, 300);
    pictureOf(*landscape);
    EXPECT_EQ(landscape->getEnvironmentPaintCount(), paints + 1);
    const kelPosition focus = landscape->getFocus();
    // The key and the focus are the ones already in use, yet setting the draw scale still makes
    // the image stale once. The picture after that adds nothing more.
    landscape->setDrawScale('0', &focus, 1, 4);
    pictureOf(*landscape);
    EXPECT_EQ(landscape->getEnvironmentPaintCount(), paints + 2);
    pictureOf(*landscape);
    EXPECT_EQ(landscape->getEnvironmentPaintCount(), paints + 2);
}

TEST_F(LandscapeTest, TheClickedRecordSurvivesARebuildOnlyWhileItsIndividualLives)
{
    Vantor::Individual* rabbit = add("Rabbit", 30.f, 30.f);
    add("Rabbit", 70.f, 70.f);
    Landscape* landscape = makeLandscape(kMeadow);
    ASSERT_TRUE(landscape);
    // The serial is copied now because the individual is deleted further down, after which its
    // pointer must not be used.
    const uint64_t serial = rabbit->getSerial();
    // A press is given in view pixels, hence the conversion of the model position.
    landscape->pressAt(landscape->modelToScreen(rabbit->getPosition()));
    ASSERT_TRUE(landscape->getClickedIndividual());
    EXPECT_EQ(landscape->getClickedIndividual()->getSerial(), serial);
    // The clicked position is kept in model units, so 30 is the rabbit's x and not the pixel that
    // was pressed.
    EXPECT_EQ(landscape->getClickedPosition().x, 30.f);

    // The step rebuilds the records. The click outlives it because the record is found again by
    // its serial.
    landscape->doStep();
    ASSERT_TRUE(landscape->getClickedIndividual());
    EXPECT_EQ(landscape->getClickedIndividual()->getSerial(), serial);

    // It dies while the model steps; the next rebuild forgets it.
    model->setIsProcessingStep(true);
    site()->deleteIndividual(rabbit);
    landscape->doStep(); // refused while in the step
    model->setIsProcessingStep(false);
    landscape->doStep();
    EXPECT_FALSE(landscape->getClickedIndividual());
    // The earlier, refused step left the records as they were; this list of one is the work of the
    // step after the flag was cleared.
    EXPECT_EQ(landscape->getUIIndividualList().size(), 1u);

    // A reused clicked record stands in the list too: a reset and a second
    // press free each record once.
    Vantor::Individual* other = Vantor::livingIndividuals(site()).front();
    landscape->pressAt(landscape->modelToScreen(other->getPosition()));
    // The step between the two presses puts the clicked record through a rebuild, so that it is
    // held both as the clicked one and in the list when the second press comes.
    landscape->doStep();
    landscape->pressAt(landscape->modelToScreen(other->getPosition()));
    // Pixel (1, 1) is in the margin outside the site with no animal under it. Pressing there
    // clears the click.
    landscape->pressAt(kelPosition(1.f, 1.f));
    EXPECT_FALSE(landscape->getClickedIndividual());
    landscape->pressAt(landscape->modelToScreen(other->getPosition()));
    landscape->doStep();
    // The event carries the model's name. On a reset the landscape drops the list and the clicked
    // record together, as neither may refer to individuals of the old run.
    Broadcaster::broadcastGlobal("SimulationReset", "Lands");
    EXPECT_FALSE(landscape->getClickedIndividual());
    EXPECT_TRUE(landscape->getUIIndividualList().empty());
}

TEST_F(LandscapeTest, DropsMoveOnTheSameLandscapeAndTransplantFromAnother)
{
    Vantor::Individual* rabbit = add("Rabbit", 30.f, 30.f);
    // Two landscapes of one model, with different ids and different sites: the ids tell the
    // actions apart and the site decides where a transplant goes.
    Landscape* source = makeLandscape(kMeadow, "landA");
    Landscape* target = makeLandscape(
        "<SiteData><Name>Island</Name></SiteData><StartSite>Island</StartSite>", "landB");
    ASSERT_TRUE(source && target);
    // No drag in progress: refused.
    EXPECT_FALSE(target->canAcceptDrag());
    EXPECT_FALSE(target->dropAt(kelPosition(10.f, 10.f)));

    // A drag needs three things set up: the selected record, the payload with its kind and
    // serials, and the start point in view pixels.
    recordOf(source, rabbit)->selected = true;
    source->setPayload("individual", {rabbit->getSerial()});
    source->setDragStart(kelPosition(100.f, 100.f));
    // The active source is shared by all landscapes. It is how the landscape under the mouse
    // learns what is being dragged, and from where.
    DragSource::setActive(source);
    EXPECT_TRUE(source->canAcceptDrag());
    // Cleared so that the list holds just what the drop posts.
    sink.actions.clear();
    ASSERT_TRUE(source->dropAt(kelPosition(120.f, 90.f)));
    // A drop that was accepted ends the drag, so the source must be made active again before the
    // next one.
    EXPECT_FALSE(DragSource::active());
    // The expected shift is worked out by the same subtraction of converted points, so that the
    // numbers print to the same text. The move of (20, -10) pixels is about 5.5 units right and
    // 2.75 up.
    const kelPosition a = source->screenToModel(kelPosition(100.f, 100.f));
    const kelPosition b = source->screenToModel(kelPosition(120.f, 90.f));
    ASSERT_EQ(sink.actions.size(), 2u);
    EXPECT_EQ(sink.actions[0], "action=moveselectedindividuals*landscape=landA*deltax=" +
                                   kelString(b.x - a.x) + "*deltay=" + kelString(b.y - a.y));
    // The update comes after the move, since the steppers have to show the new positions.
    EXPECT_EQ(sink.actions[1], "action=updatedosteppers");

    DragSource::setActive(source);
    EXPECT_TRUE(target->canAcceptDrag());
    sink.actions.clear();
    ASSERT_TRUE(target->dropAt(kelPosition(200.f, 100.f)));
    const kelPosition at = target->screenToModel(kelPosition(200.f, 100.f));
    ASSERT_EQ(sink.actions.size(), 1u);
    // The action names the landscape dragged from, but the site and the drop point of the
    // landscape dropped on. The point is therefore converted with the target's transform, not the
    // source's.
    EXPECT_EQ(sink.actions[0], "action=transplanttosite*landscape=landA*tosite=Island*dropx=" +
                                   kelString(at.x) + "*dropy=" + kelString(at.y));

    // Another kind from another source is refused.
    target->setPayload("object", {});
    // The payload kind is now "object" and the source is a different landscape, so the drop on the
    // first one must be turned down.
    DragSource::setActive(target);
    EXPECT_FALSE(source->dropAt(kelPosition(10.f, 10.f)));
}

// A view id goes into a drop's actions as one parameter value: a "*" in it
// adds no parameter of its own, and the action still finds its landscape.
TEST_F(LandscapeTest, DropsReachTheirLandscapesWhateverTheirIds)
{
    // From here on the posted actions are carried out, so the checks can look at the animals
    // themselves instead of the action texts.
    performPostedActions();
    Vantor::Individual* rabbit = add("Rabbit", 30.f, 30.f);
    // The fox stays behind. A transplant that would take a site's last individuals is refused by
    // default, so the rabbit could not leave Meadow alone.
    add("Fox", 60.f, 60.f);
    // In an action's text "*" parts the parameters. Put in as it stands, this id would read as a
    // landscape "landA" with a deltax of 40.
    Landscape* source = makeLandscape(kMeadow, "landA*deltax=40");
    Landscape* target = makeLandscape(
        "<SiteData><Name>Island</Name></SiteData><StartSite>Island</StartSite>", "landB");
    ASSERT_TRUE(source && target);

    recordOf(source, rabbit)->selected = true;
    source->setPayload("individual", {rabbit->getSerial()});
    source->setDragStart(kelPosition(100.f, 100.f));
    DragSource::setActive(source);
    ASSERT_TRUE(source->dropAt(kelPosition(120.f, 90.f)));
    const kelPosition a = source->screenToModel(kelPosition(100.f, 100.f));
    const kelPosition b = source->screenToModel(kelPosition(120.f, 90.f));
    // About 30 + 5.5 = 35.5 when the id is kept whole. A shift of 40 would show that part of the
    // id was read as a parameter.
    EXPECT_FLOAT_EQ(rabbit->getPosition().x, 30.f + (b.x - a.x));
    EXPECT_FLOAT_EQ(rabbit->getPosition().y, 30.f + (b.y - a.y));

    source->refresh();
    // The refresh rebuilt the records, so the rabbit's is looked up and selected afresh for the
    // second drag.
    recordOf(source, rabbit)->selected = true;
    source->setPayload("individual", {rabbit->getSerial()});
    DragSource::setActive(source);
    ASSERT_TRUE(target->dropAt(kelPosition(200.f, 100.f)));
    // The rabbit has arrived on Island, and the one individual left in Meadow is the fox.
    EXPECT_EQ(count("Island"), 1);
    EXPECT_EQ(count("Meadow"), 1);
}

// The same for the steppers' update a nucleotide configuration asks for: it
// reaches the landscape by its whole id, which rebuilds its records.
TEST_F(LandscapeTest, TheNucleotideUpdateReachesItsLandscapeWhateverItsId)
{
    performPostedActions();
    // Split at the "*", this id would name a view "land" that doesn't exist and ask for a redraw
    // alone, which would leave the records as they are.
    Landscape* landscape = makeLandscape(kMeadow, "land*redrawonly=true");
    ASSERT_TRUE(landscape);
    landscape->refresh();
    // Added after the refresh, so the landscape has no record of it until something makes it
    // rebuild.
    Vantor::Individual* rabbit = add("Rabbit", 30.f, 30.f);
    EXPECT_FALSE(recordOf(landscape, rabbit));
    // The configuration is for frogs, but the update it asks for rebuilds the whole record list.
    // The rabbit's new record is therefore enough to show that the action arrived.
    Broadcaster::broadcastGlobal("ConfigureNucleotideDrawing", "Lands",
                                 {{"Landscape", "all"}, {"Species", "Frog"}, {"Index", "2"},
                                  {"SequenceName", "COI"}, {"NucleotidesOn", "yes"}});
    EXPECT_TRUE(recordOf(landscape, rabbit));
}

TEST_F(LandscapeTest, ASiteOfNoModelSiteIsReportedAndTheOthersStillShow)
{
    // One configuration with several kinds of unknown name: a site, a species, an environment, a
    // layer and a renderer. Meadow comes after the bad site, so reading must go on past it.
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Nowhere</Name></SiteData><SiteData><Name>Meadow</Name></SiteData>"
        "<SpeciesDrawOrder>Unicorn,Rabbit</SpeciesDrawOrder>"
        "<Environment><Name>Lava</Name></Environment>"
        "<DrawLayerOrdering><Individuals/><Bogus/><Renderer>noSuchRenderer</Renderer>"
        "<Individuals/></DrawLayerOrdering><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    // The missing site is the one mistake the user is told about. The unknown species, environment
    // and layers are passed over without an alert.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Site not defined");
    EXPECT_EQ(alerts.alerts[0].second,
              "Landscape::configureWithXML() - Site does not exist with name: Nowhere for model: "
              "Lands");
    EXPECT_EQ(landscape->getSiteName(), "Meadow");
    EXPECT_TRUE(landscape->getEnvironmentStyles().empty());
    // background, individuals twice, then ruler, edge points, drag rectangle
    std::vector<kelString> kinds;
    for (nuvelo::LandscapeRenderer* layer : landscape->getLayerList())
        kinds.push_back(layer->getKind());
    // The background comes first although the XML doesn't list it, the two unknown layers are
    // gone, and a layer listed twice is kept twice.
    EXPECT_EQ(kinds, (std::vector<kelString>{"Background", "Individuals", "Individuals", "Ruler",
                                             "EdgePoints", "DragRect"}));
    // The unknown species leaves an empty group in its place, so the groups keep the number and
    // order written in the XML.
    ASSERT_EQ(landscape->getSpeciesGroups().size(), 2u);
    EXPECT_TRUE(landscape->getSpeciesGroups()[0].empty());
}

TEST_F(LandscapeTest, WithoutASiteOnlyTheBackgroundIsDrawnAndTheAlertComesOnce)
{
    // A site record without a StartSite: the record is loaded but no site is shown yet.
    Landscape* landscape = makeLandscape("<SiteData><Name>Meadow</Name></SiteData>");
    ASSERT_TRUE(landscape);
    pictureOf(*landscape);
    pictureOf(*landscape);
    // Painting happens again and again, so the alert must not come with each picture. Two pictures
    // give one alert.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Landscape Error");
    EXPECT_EQ(alerts.alerts[0].second, "Landscape: land has NULL draw config!");
    landscape->setSite("Meadow");
    pictureOf(*landscape);
    EXPECT_EQ(alerts.alerts.size(), 1u);
    // Removing the shown site, with no other record, leaves none shown.
    Broadcaster::broadcastGlobal("SiteRemoved", "Lands", {{"Site", "Meadow"}});
    // Meadow was the last record, so there is no other site to fall back on and the name becomes
    // empty.
    EXPECT_EQ(landscape->getSiteName(), "");
    pictureOf(*landscape);
    // Having shown a site in between arms the alert again: a second loss of the site is reported
    // anew, once.
    EXPECT_EQ(alerts.alerts.size(), 2u);
}

TEST_F(LandscapeTest, SiteEventsRenameAndSelectRecords)
{
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Meadow</Name></SiteData><SiteData><Name>Island</Name></SiteData>"
        "<StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    Broadcaster::broadcastGlobal("SiteSelected", "Lands", {{"Site", "Island"}});
    EXPECT_EQ(landscape->getSiteName(), "Island");
    // Meadow is not the shown site at this point. Its record has to be renamed all the same, or a
    // later switch to "Field" would not find it.
    Broadcaster::broadcastGlobal("SiteNameChanged", "Lands",
                                 {{"OldSite", "Meadow"}, {"NewSite", "Field"}});
    EXPECT_TRUE(landscape->findSiteData("Field"));
    EXPECT_FALSE(landscape->findSiteData("Meadow"));
}

TEST_F(LandscapeTest, MouseValuesGiveTheModelPositionClampedIntoTheView)
{
    // At 0.25 units a pixel the 100-unit site fills the 400-pixel view exactly, so model values
    // are easy to work out from pixels.
    Landscape* landscape = makeLandscape(
        "<DrawScales><DrawScale><Index>0</Index><Scale>0.25</Scale></DrawScale></DrawScales>" +
        kelString(kMeadow));
    ASSERT_TRUE(landscape);
    landscape->publishMouseValues(kelPosition(100.f, 100.f), kelView::kPress, false, false);
    // 100 pixels * 0.25 give x 25. Counted from the top, the same 100 pixels give y 100 - 25 = 75.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseDownModelX"), "25");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseDownModelY"), "75");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseDownSite"), "Meadow");
    // The point is left of the view and below it. Each axis is clamped on its own, to the left
    // edge x 0 and the bottom edge y 0.
    landscape->publishMouseValues(kelPosition(-50.f, 900.f), kelView::kRelease, false, false);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseUpModelX"), "0");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseUpModelY"), "0");
    // The general mouse values follow on a release too, beside those kept for the press and the
    // release.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseModelX"), "0");
}

TEST_F(LandscapeTest, SitePicturesAreDrawnAtTheirModelPositionsAndActionsAddThem)
{
    // Registered under the name that both the XML and the actions below refer to.
    nuvelo::DrawTool::instance()->addImage("flag", squareImage(6, Qt::darkYellow));
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Meadow</Name><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
        "<Image><ImageName>flag</ImageName><Position><X>30</X><Y>70</Y></Position></Image></SiteData>"
        "<SiteData><Name>Island</Name></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    ASSERT_EQ(landscape->findSiteData("Meadow")->pictures.size(), 1u);
    // Takes a new picture on each call and converts with the current transform, so it can be used
    // after a resize or an action without further preparation.
    auto colourAt = [&](float x, float y) {
        const kelPosition at = landscape->modelToScreen(kelPosition(x, y));
        return pixel(pictureOf(*landscape), int(at.x), int(at.y));
    };
    EXPECT_EQ(colourAt(30.f, 70.f), QColor(Qt::darkYellow));

    // A smaller view: the picture stays on its model position.
    landscape->resize(300, 300);
    EXPECT_EQ(colourAt(30.f, 70.f), QColor(Qt::darkYellow));

    // The interface performer's handler, as the manager calls it once the
    // model is not stepping.
    nuvelo::UIActionPerformer performer;
    auto run = [&](const kelString& text) {
        std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(text));
        // The value -1 stands for text that gives no action. It keeps a mistake in the test apart
        // from the handler's own results, 0 for done and 1 for refused.
        return action ? performer.perform(*action) : -1;
    };
    // Without a clearprevious parameter the site's earlier pictures are removed first.
    EXPECT_EQ(run("action=addlandscapeimage*landscape=land*site=Meadow*image=flag*x=80*y=20"), 0);
    EXPECT_EQ(landscape->findSiteData("Meadow")->pictures.size(), 1u) << "the earlier picture is cleared";
    EXPECT_EQ(colourAt(80.f, 20.f), QColor(Qt::darkYellow));
    // The record losing the picture is not enough; the place where it stood must show the white
    // background again.
    EXPECT_EQ(colourAt(30.f, 70.f), QColor(Qt::white));

    // Without a position it goes to the centre of the site.
    EXPECT_EQ(run("action=addlandscapeimage*landscape=land*site=Meadow*image=flag*clearprevious=false"), 0);
    // With clearprevious=false the new picture joins the one at (80, 20), and both are painted.
    ASSERT_EQ(landscape->findSiteData("Meadow")->pictures.size(), 2u);
    const kelPosition centre = model->getModelSite("Meadow")->getLandscapeBounds().getCenter();
    EXPECT_EQ(colourAt(centre.x, centre.y), QColor(Qt::darkYellow));
    EXPECT_EQ(colourAt(80.f, 20.f), QColor(Qt::darkYellow));

    // A label takes the place of an image name: the entry then holds the text itself and is marked
    // as no image. The action names Island while Meadow is shown.
    EXPECT_EQ(run("action=addlandscapeimage*landscape=land*site=Island*label=Here*x=1*y=1"), 0);
    EXPECT_EQ(landscape->getSiteName(), "Island") << "the site's record becomes the shown one";
    EXPECT_EQ(landscape->findSiteData("Island")->pictures[0]->content, "Here");
    EXPECT_FALSE(landscape->findSiteData("Island")->pictures[0]->isImage);
    // An unknown site and an unknown view both give 1. Neither falls back on the shown site or on
    // another landscape.
    EXPECT_EQ(run("action=addlandscapeimage*landscape=land*site=Nowhere*image=flag"), 1);
    EXPECT_EQ(run("action=addlandscapeimage*landscape=nosuchview*site=Meadow*image=flag"), 1);
}

TEST_F(LandscapeTest, ASitesGradientFillsTheBackgroundWhileItIsShown)
{
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Meadow</Name><BackgroundGradient><Direction>h</Direction>"
        "<Stop><Position>0</Position><Color><R>1</R><G>0</G><B>0</B><A>1</A></Color></Stop>"
        "<Stop><Position>1</Position><Color><R>0</R><G>0</G><B>1</B><A>1</A></Color></Stop>"
        "</BackgroundGradient></SiteData>"
        "<SiteData><Name>Island</Name><BackgroundColor><R>0</R><G>1</G><B>0</B></BackgroundColor></SiteData>"
        "<StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape);
    QImage picture = pictureOf(*landscape);
    // Columns 1 and 398 lie in the margin outside the site, which begins near column 18, so the
    // gradient must span the whole view and not just the site.
    const QColor left = pixel(picture, 1, 200), middle = pixel(picture, 200, 200), right = pixel(picture, 398, 200);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 15);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 15);
    // Halfway between the stops red and blue are each about 127. The wide bounds leave room for
    // how the gradient is rounded.
    EXPECT_GT(middle.red(), 90);
    EXPECT_GT(middle.blue(), 90);
    EXPECT_EQ(pixel(picture, 200, 3), pixel(picture, 200, 396)) << "across the width only";

    // Another site without one: its colour again.
    landscape->setSite("Island");
    // The picture is a copy of what was painted, so the new site needs a new one.
    picture = pictureOf(*landscape);
    EXPECT_EQ(pixel(picture, 1, 200), QColor(Qt::green));
    EXPECT_EQ(pixel(picture, 398, 200), QColor(Qt::green));
}

TEST_F(LandscapeTest, ALandscapeSmartImageStandsOnItsModelPoint)
{
    nuvelo::DrawTool::instance()->addImage("marker", squareImage(8, Qt::darkGreen));
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Meadow</Name><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor></SiteData>"
        "<StartSite>Meadow</StartSite>"
        "<LandscapeSmartImage><Id>post</Id><Image><Name>marker</Name></Image>"
        "<Position><X>30</X><Y>70</Y></Position></LandscapeSmartImage>");
    ASSERT_TRUE(landscape);
    // The cast gives null both when no smart image has this id and when it is of another class, so
    // the assertion below covers the two cases.
    auto* post = dynamic_cast<nuvelo::LandscapeSmartImage*>(kelSmartImage::findSmartImage("post"));
    ASSERT_TRUE(post);
    // Two sizes, because the pixel of a fixed model point changes with the view: (30, 70) is near
    // pixel 127 on both axes at 400 and near 95 at 300.
    for (int size : {400, 300}) {
        landscape->resize(size, size);
        const kelPosition at = landscape->modelToScreen(kelPosition(30.f, 70.f));
        // Checked before the picture is taken: the resize itself must move the image, not the
        // painting that follows.
        EXPECT_EQ(post->getPosition(), at) << size;
        const QImage picture = pictureOf(*landscape);
        EXPECT_EQ(pixel(picture, int(at.x), int(at.y)), QColor(Qt::darkGreen)) << size;
        EXPECT_EQ(pixel(picture, 30, int(at.y)), QColor(Qt::white)) << "not at the model numbers as pixels";
    }
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(LandscapeTest, ALandscapeSmartImageWithoutItsPictureIsNamedAndTheRestLoads)
{
    Landscape* landscape = makeLandscape(
        "<SiteData><Name>Meadow</Name><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor></SiteData>"
        "<StartSite>Meadow</StartSite>"
        "<LandscapeSmartImage><Id>lost</Id><Image><Name>no_such_picture</Name></Image></LandscapeSmartImage>");
    ASSERT_TRUE(landscape);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    // The alert names both the view and the smart image, so that the faulty entry can be found in
    // a large configuration.
    EXPECT_EQ(alerts.alerts[0].second, "Landscape 'land': LandscapeSmartImage 'lost' has no image that can be found.");
    EXPECT_EQ(landscape->getSiteName(), "Meadow");
    EXPECT_EQ(pixel(pictureOf(*landscape), 200, 200), QColor(Qt::white));
}

TEST_F(LandscapeTest, ChildViewsAreLaidOutInsideTheLandscape)
{
    struct Case
    {
        const char* layout;
    };
    // Without a layout the panel keeps its own ScreenRect. With one, the layout decides where it
    // goes.
    const Case cases[] = {
        {""},
        {"<Layout><ChildLayout><Direction>Down</Direction><Margin>20</Margin></ChildLayout></Layout>"},
    };
    for (const Case& c : cases) {
        Landscape* landscape = makeLandscape(
            kelString(c.layout) +
            "<SiteData><Name>Meadow</Name><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor></SiteData>"
            "<StartSite>Meadow</StartSite>"
            "<InterfacePanel><ViewId>legend</ViewId><ScreenRect><MinX>40</MinX><MinY>60</MinY><Width>80</Width>"
            "<Height>50</Height></ScreenRect><BackgroundColor><R>1</R><G>0</G><B>1</B></BackgroundColor>"
            "</InterfacePanel>",
            "land", 400);
        ASSERT_TRUE(landscape) << c.layout;
        landscape->show();
        // The child's geometry is read after the view is shown and has settled, because Qt may put
        // off layout work until its events are handled.
        settle();
        kelViewable* legend = kelViewable::findViewable("legend");
        ASSERT_TRUE(legend) << c.layout;
        // The panel has to be a child in two trees, that of the views and that of the Qt widgets.
        // The second makes it move and be painted with the landscape.
        EXPECT_EQ(legend->getParentViewable(), landscape) << c.layout;
        QWidget* widget = legend->getWidget();
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->parentWidget(), landscape);
        const QRect placed = widget->geometry();
        EXPECT_FALSE(placed.isEmpty()) << c.layout;
        // The exact place is known just for the case without a layout; for the other the test asks
        // for no more than a visible, non-empty panel.
        if (!*c.layout) {
            EXPECT_EQ(placed, QRect(40, 60, 80, 50));
        }
        const QImage picture = pictureOf(*landscape);
        EXPECT_EQ(pixel(picture, placed.center().x(), placed.center().y()), QColor(Qt::magenta)) << c.layout;
        // A corner clear of the panel must still show the landscape's own background, so the child
        // doesn't cover the whole view.
        EXPECT_EQ(pixel(picture, 390, 390), QColor(Qt::white)) << c.layout;
        // The next case uses the same ids again, so the landscape goes first. Qt deletes a
        // widget's children with it, which takes the panel along.
        delete landscape;
        settle();
    }
}

} // namespace
