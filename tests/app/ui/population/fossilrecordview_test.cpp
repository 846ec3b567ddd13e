// The fossil record: samples at the chosen time steps, the grid of new and
// seen forms, the time-step labels, resets and bad configuration.
#include "app/ui/population/fossilrecordview.h"
#include "app/ui/population/infowindow.h"
#include "tests/app/ui/population/extramodel.h"
#include "toolkit/views/kellabel.h"

#include <QImage>

using nuvelo::FossilRecordView;

namespace {

// The sampler draws one random Frog per site. The tests keep at most one frog on a site at a time,
// so the draw has a single possible outcome and the expected forms are fixed.
const char* const kSampler =
    "<ModelSampler><SamplerID>fossils</SamplerID><SamplerIndividualGetter>"
    "<InfoGetterName>Random Individual Search (Single Species)</InfoGetterName>"
    "<InfoGetterID>one</InfoGetterID>"
    "<Parameter><ParameterName>Species to search for</ParameterName>"
    "<ParameterValue>Frog</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Number of individuals</ParameterName>"
    "<ParameterValue>1</ParameterValue></Parameter>"
    "</SamplerIndividualGetter></ModelSampler>";

// Three time steps make the rows and two sites the columns, so a full record has 3 x 2 = 6 cells.
// The grid is 240 - 40 = 200 px wide and 160 - 10 = 150 px high. Tests append the sampler and
// further keys to this text.
const char* const kLayout =
    "<Timestep>2</Timestep><Timestep>4</Timestep><Timestep>6</Timestep>"
    "<Site>Meadow</Site><Site>Island</Site>"
    "<GridRect><MinX>40</MinX><MinY>10</MinY><MaxX>240</MaxX><MaxY>160</MaxY></GridRect>"
    "<ChangedImage>fossil_new</ChangedImage><UnchangedImage>fossil_old</UnchangedImage>"
    "<InfoWindowConfigName>FossilInfo</InfoWindowConfigName>";

// A test places frogs, builds a view with makeRecord, advances the model with step and reads the
// cells back by row and column.
class FossilRecordTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        fossils = loadExtraModel(manager, "fossil_model.xml", "Fossils");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null model.
        ASSERT_TRUE(fossils);
        // The two images differ only in colour, which lets a test tell a new form from a seen one
        // by a single pixel of the grabbed picture.
        nuvelo::DrawTool::instance()->addImage("fossil_new", squareImage(20, Qt::green));
        nuvelo::DrawTool::instance()->addImage("fossil_old", squareImage(20, Qt::blue));
    }

    // Wraps the keys in a view element and lets InterfaceLoader build it. The result is null when
    // the loader gives no view or one of another class; that failure is only recorded here, so
    // callers assert the pointer before using it.
    FossilRecordView* makeRecord(const kelString& keys)
    {
        const kelString text = "<FossilRecordView><ViewId>fossil</ViewId><ModelId>Fossils</ModelId>"
                               "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>260</Width>"
                               "<Height>180</Height></ScreenRect>" +
                               keys + "</FossilRecordView>";
        auto element = parseXml(text);
        auto* view = dynamic_cast<FossilRecordView*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        EXPECT_TRUE(view) << text.constData();
        // EXPECT_TRUE does not return, so null has to be kept away from resize. The size equals
        // the ScreenRect, which makes pixels of the grabbed picture match the layout's
        // coordinates.
        if (view)
            view->resize(260, 180);
        return view;
    }

    // Neither lookup is checked for null, so the name must be a site of the fossil model.
    Vantor::SimulationSite* place(const char* where)
    {
        return fossils->getModelSite(where)->getSimulationSite();
    }
    // One number serves for both coordinates: 20 puts the frog at (20, 20). No trait is set, and
    // the tests count on such a frog being brown.
    Vantor::Individual* frog(const char* where, float x = 10.f)
    {
        return place(where)->createIndividual(fossils->getSpecies("Frog"), kelPosition(x, x),
                                              false);
    }
    // One model step followed by the stepper pass that follows every step.
    void step()
    {
        fossils->doStep();
        // The pass comes after the model's step, so that a view sampling in it reads the state
        // which that step left behind.
        nuvelo::DoStepper::updateAllSteppers(fossils, nullptr);
    }
    // ASSERT_TRUE leaves only this helper, so after a failure the calling test still carries on.
    void setColor(Vantor::Individual* frog, const char* where, const char* state)
    {
        ASSERT_TRUE(fossils->setIndivDiscreteTraitValue(place(where), frog, "Color", state));
    }
    // A place without a cell gives the text "none" instead of a null pointer, so tests compare it
    // like an image name. i is the row and j the column.
    static kelString imageOf(FossilRecordView* view, size_t i, size_t j)
    {
        nuvelo::FossilRecordSmartImage* cell = view->cellAt(i, j);
        return cell ? cell->getCurrentImageName() : kelString("none");
    }

    Vantor::Model* fossils = nullptr;
};

// A form is new when its Color was not sampled at an earlier time step on either site. Step 2 is
// brown on both sites, and both are new because they share a row. At step 4 white is new in Meadow
// and brown is old on Island; at step 6 both colours are old.
TEST_F(FossilRecordTest, GridOfNewAndSeenFormsAfterTheLastSampling)
{
    Vantor::Individual* meadowFrog = frog("Meadow", 10.f);
    Vantor::Individual* islandFrog = frog("Island", 10.f);
    FossilRecordView* view =
        makeRecord(kelString(kLayout) + kSampler + "<ComparisonTrait>Color</ComparisonTrait>");
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->isUsable());
    EXPECT_TRUE(alerts.alerts.empty());

    // Only the configured time steps sample.
    step();
    EXPECT_EQ(view->sampleCount(0), 0u);
    step(); // 2: both brown
    // The argument is the site's index, not the row's: after one sampling both sites already stand
    // at 1.
    EXPECT_EQ(view->sampleCount(0), 1u);
    EXPECT_EQ(view->sampleCount(1), 1u);
    setColor(meadowFrog, "Meadow", "white");
    // Size is not the comparison trait, so this change must not turn Island's brown of step 4 into
    // a new form.
    ASSERT_TRUE(fossils->setIndivQuantTraitValue(place("Island"), islandFrog, "Size", 9.f));
    step();
    step(); // 4: Meadow white, Island brown with another size
    EXPECT_EQ(view->sampleCount(1), 2u);
    // Cells are made only once the last time step is sampled; after two of three the grid is still
    // empty.
    EXPECT_TRUE(view->getCells().empty());
    // The Meadow frog sampled twice dies; a brown one takes its place.
    place("Meadow")->deleteIndividual(meadowFrog);
    // This is another individual at another position, yet row 2 expects the old image: the trait
    // value decides, not which frog carries it.
    frog("Meadow", 20.f);
    setColor(islandFrog, "Island", "white");
    step();
    step(); // 6: Meadow brown again, Island white (seen in Meadow at 4)
    ASSERT_EQ(view->getCells().size(), 6u);
    EXPECT_EQ(view->sampleCount(0), 3u);

    // x and y are the expected centre of the cell. For row 1, column 1 that is 40 + 100 + 50 = 190
    // and 160 - 50 - 25 = 85.
    struct Cell
    {
        size_t row, column;
        const char* image;
        int x, y;
    };
    // Columns of 100 px from x 40, rows of 50 px up from y 160.
    for (const Cell& c : {Cell{0, 0, "fossil_new", 90, 135}, Cell{0, 1, "fossil_new", 190, 135},
                          Cell{1, 0, "fossil_new", 90, 85}, Cell{1, 1, "fossil_old", 190, 85},
                          Cell{2, 0, "fossil_old", 90, 35}, Cell{2, 1, "fossil_old", 190, 35}}) {
        // imageOf copes with a missing cell and reports which one it was; the assertion below then
        // stops the test before the pointer is used.
        EXPECT_EQ(imageOf(view, c.row, c.column), c.image) << c.row << "," << c.column;
        nuvelo::FossilRecordSmartImage* cell = view->cellAt(c.row, c.column);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->getPosition(), kelPosition(float(c.x), float(c.y)));
        EXPECT_EQ(cell->getUIIndividual()->getSpeciesName(), "Frog");
    }
    // The id ends in the site's name and the time step itself, not the row number: row 2, column 1
    // is Island at step 6.
    EXPECT_EQ(view->cellAt(0, 0)->getId(), "fossil_Meadow_2");
    EXPECT_EQ(view->cellAt(2, 1)->getId(), "fossil_Island_6");
    EXPECT_EQ(view->getInfoWindowConfigName(), "FossilInfo");

    // The picture: the cells in their colours, each row's time step to the
    // left of the grid at the row's height.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(90, 135), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(190, 85), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(90, 35), QColor(Qt::blue));
    // This point lies right of and below the grid, which ends at (240, 160), so it shows the bare
    // view.
    const QColor background = shot.pixelColor(250, 175);
    // Counts the pixels that differ from the background in a band 7 px high around y. Stopping at
    // x 36 keeps the grid, which starts at 40, out of the count.
    auto inkLeftOfGrid = [&](int y) {
        int ink = 0;
        for (int x = 0; x < 37; ++x)
            for (int dy = -3; dy <= 3; ++dy)
                ink += shot.pixelColor(x, y + dy) != background ? 1 : 0;
        return ink;
    };
    for (int y : {135, 85, 35})
        EXPECT_GT(inkLeftOfGrid(y), 0) << y;
    // 110 and 60 lie midway between two row centres, so ink there would mean a label at the wrong
    // height.
    EXPECT_EQ(inkLeftOfGrid(110), 0);
    EXPECT_EQ(inkLeftOfGrid(60), 0);

    // A double-click on a cell opens the info window of the named
    // configuration for its fossil; without the configuration nothing opens.
    nuvelo::FossilRecordSmartImage* cell = view->cellAt(2, 1);
    cell->onDoubleClick(cell->getPosition(), false, false, view);
    EXPECT_TRUE(nuvelo::InfoWindow::openWindows().empty());
    auto config = parseXml("<InfoWindow><ConfigName>FossilInfo</ConfigName><Width>200</Width>"
                           "<Species><Name>Frog</Name><Trait><Name>Color</Name><Type>disc</Type>"
                           "</Trait></Species></InfoWindow>");
    nuvelo::InfoWindow::addConfigurations({config.get()});
    cell->onDoubleClick(cell->getPosition(), false, false, view);
    const std::vector<nuvelo::InfoWindow*> open = nuvelo::InfoWindow::openWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->getRecord().getSerial(), cell->getUIIndividual()->getSerial());
    // The fossil of the frog that died opens a window for its copy too, and
    // that window draws.
    nuvelo::FossilRecordSmartImage* dead = view->cellAt(0, 0);
    dead->onDoubleClick(dead->getPosition(), false, false, view);
    // The configuration has no ShowMultiple key, and the second window leaves the first one open.
    ASSERT_EQ(nuvelo::InfoWindow::openWindows().size(), 2u);
    nuvelo::InfoWindow* window = nuvelo::InfoWindow::windowFor(dead->getUIIndividual()->getSerial());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->grab().isNull());
    settle();
    nuvelo::InfoWindow::deleteAll();
    nuvelo::InfoWindow::clearConfigurations();

    // The Island frog dies after the record is full: its fossils still draw.
    place("Island")->deleteIndividual(islandFrog);
    // This is step 7, which is not a configured time step, so the full record must stay as it was.
    step();
    const QImage after = view->grab().toImage();
    EXPECT_EQ(after.pixelColor(190, 135), QColor(Qt::green));
    EXPECT_EQ(after.pixelColor(190, 35), QColor(Qt::blue));
}

// With no ComparisonTrait a change of any trait makes a new form. The Size set before step 4 gives
// new at 2, new at 4 and old at 6, whereas the Color comparison above ignores Size.
TEST_F(FossilRecordTest, AllTraitsCountWithoutComparisonTraits)
{
    Vantor::Individual* meadowFrog = frog("Meadow", 10.f);
    FossilRecordView* view = makeRecord(kelString(kLayout) + kSampler);
    ASSERT_TRUE(view);
    for (int i = 0; i < 4; ++i) {
        // Three steps are done when i is 3, so the change falls after the sampling at 2 and just
        // before the one at 4.
        if (i == 3) {
            ASSERT_TRUE(fossils->setIndivQuantTraitValue(place("Meadow"), meadowFrog, "Size",
                                                               7.f));
        }
        step();
    }
    step();
    step();
    // Island has no frog: its packets hold nothing and its cells stay empty.
    ASSERT_EQ(view->getCells().size(), 3u);
    EXPECT_EQ(imageOf(view, 0, 1), "none");
    EXPECT_EQ(imageOf(view, 0, 0), "fossil_new");
    EXPECT_EQ(imageOf(view, 1, 0), "fossil_new");
    EXPECT_EQ(imageOf(view, 2, 0), "fossil_old");
}

TEST_F(FossilRecordTest, ResetEmptiesTheRecordAndTheNextStepsFillItAgain)
{
    frog("Meadow", 10.f);
    frog("Island", 10.f);
    FossilRecordView* view = makeRecord(kelString(kLayout) + kSampler);
    ASSERT_TRUE(view);
    for (int i = 0; i < 6; ++i)
        step();
    ASSERT_EQ(view->getCells().size(), 6u);
    // The event goes straight to the view, so only the record is emptied; the model and its frogs
    // stay at step 6.
    view->handleEvent(kelEvent("SimulationReset"), nullptr);
    EXPECT_TRUE(view->getCells().empty());
    EXPECT_EQ(view->sampleCount(0), 0u);
    // The cells must also leave the global lookup by id, not just the view's own list.
    EXPECT_EQ(kelSmartImage::findSmartImage("fossil_Meadow_2"), nullptr);
    const QImage shot = view->grab().toImage();
    EXPECT_NE(shot.pixelColor(90, 135), QColor(Qt::green));
    // Sampling goes on from the configured steps still to come.
    nuvelo::DoStepper::resetLastSteps(fossils);
    // The model is not stepped between these calls. Each call is expected to take one of the three
    // samplings, after which the cells are built again.
    view->doStep();
    view->doStep();
    view->doStep();
    EXPECT_EQ(view->getCells().size(), 6u);
}

// A missing sampler leaves a view that exists but is unusable, while an unknown site costs only
// that site.
TEST_F(FossilRecordTest, BadConfigurationAlertsOnceAndShowsNothing)
{
    frog("Meadow", 10.f);
    FossilRecordView* view = makeRecord(kLayout);
    ASSERT_TRUE(view);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "FossilRecordView::configureWithXML Error: fossil needs "
                                       "ModelSampler; nothing is sampled.");
    EXPECT_FALSE(view->isUsable());
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_TRUE(view->getCells().empty());
    EXPECT_EQ(view->sampleCount(0), 0u);
    // The next view takes the same ViewId, so this one goes first.
    delete view;

    alerts.alerts.clear();
    view = makeRecord(kelString(kLayout) + kSampler + "<Site>Nowhere</Site>");
    ASSERT_TRUE(view);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              "FossilRecordView::configureWithXML Error: model site unknown: Nowhere");
    // The two known sites still make the record.
    EXPECT_TRUE(view->isUsable());
}

// The window is bound to the sampled copy: later changes of the living frog must not show in it,
// and it lasts only as long as the record's cells.
TEST_F(FossilRecordTest, AFossilsWindowShowsTheFossilAndStaysUntilTheRecordGoes)
{
    Vantor::Individual* meadowFrog = frog("Meadow", 10.f);
    frog("Island", 10.f);
    FossilRecordView* view = makeRecord(kelString(kLayout) + kSampler);
    ASSERT_TRUE(view);
    step();
    step(); // 2: sampled brown
    // Both traits change after the sampling at step 2, so a window reading the living frog would
    // show white.
    setColor(meadowFrog, "Meadow", "white");
    ASSERT_TRUE(fossils->setIndivQuantTraitValue(place("Meadow"), meadowFrog, "Size", 8.f));
    for (int i = 0; i < 4; ++i)
        step();
    ASSERT_EQ(view->getCells().size(), 6u);
    auto config = parseXml("<InfoWindow><ConfigName>FossilInfo</ConfigName><Width>200</Width>"
                           "<Species><Name>Frog</Name><Trait><Name>Color</Name><Type>disc</Type>"
                           "</Trait><Trait><Name>Size</Name><Type>quan</Type></Trait></Species>"
                           "</InfoWindow>");
    nuvelo::InfoWindow::addConfigurations({config.get()});
    nuvelo::FossilRecordSmartImage* cell = view->cellAt(0, 0);
    cell->onDoubleClick(cell->getPosition(), false, false, view);
    nuvelo::InfoWindow* window = nuvelo::InfoWindow::windowFor(cell->getUIIndividual()->getSerial());
    ASSERT_TRUE(window);
    // The values sampled at step 2, not the living frog's of now.
    kelStringVector shown;
    for (kelLabel* label : window->findChildren<kelLabel*>())
        shown.push_back(label->getText());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "brown"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "white"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), kelString()), shown.end());

    // Model events do not close it; the record's reset does.
    for (const char* event : {"ModelEvent", "IndividualListChanged"})
        Broadcaster::broadcastGlobal(event, "Fossils");
    settle();
    EXPECT_EQ(nuvelo::InfoWindow::openWindows().size(), 1u);
    // The reset drops the cells together with their fossils, so a window over one of them has
    // nothing left to show.
    view->handleEvent(kelEvent("SimulationReset"), nullptr);
    settle();
    EXPECT_TRUE(nuvelo::InfoWindow::openWindows().empty());
}

} // namespace
