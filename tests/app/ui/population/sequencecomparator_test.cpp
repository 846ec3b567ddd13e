// The sequence comparator and its letter strips on the real engine: drops
// from a landscape, rows and their differences, the pointer actions, the
// data packet into a real scatter renderer, deleting rows through the real
// action manager (with the question answered), and the pictures drawn.
#include "app/ui/population/sequencecomparator.h"
#include "app/ui/population/sequenceview.h"
#include "engine/core/species.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/kelmousemode.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <cstring>
#include <string>

using nuvelo::SequenceComparator;
using nuvelo::SequenceComparatorRow;
using nuvelo::SequenceView;
using nuvelo::UIIndividual;

namespace {

// It has 40 letters, so the last index is 39 and the middle one 20. The expected pointer positions
// and the stored sequence index in the tests below follow from that length.
const char* const kGene = "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGT";

// The gene with the letters written over it from the position.
std::string mutated(size_t at, const char* letters)
{
    // The letters overwrite as many of the gene's as they have themselves, so the length stays 40
    // as long as they end inside the gene. The comparator counts differences only between equal
    // lengths, so a longer result would show -1 instead of a count. A letter that equals the one
    // it covers makes no difference: "TTT" at 5 covers C, G and T and gives two.
    std::string gene(kGene);
    gene.replace(at, std::strlen(letters), letters);
    return gene;
}

// Views are made from XML through the interface loader, so the tests cover the reading of the keys
// as well as the view's behaviour. Rows are mostly added with addIndividual and made-up letters,
// which leaves the drop itself to one test.
class SequenceComparatorTest : public SequenceModelTest
{
protected:
    void TearDown() override
    {
        // The mouse mode is set through a static call and outlives the fixture. A test that ends
        // early in the trash mode would otherwise pass it on to the next one.
        kelTools::setMouseMode("select");
        SequenceModelTest::TearDown();
    }
    // The id is also the name that the actions use to address the view, in their
    // sequencecomparator part. The caller deletes the view.
    SequenceComparator* comparator(const kelString& keys, const char* id = "seq")
    {
        const kelString text = "<SequenceComparator><ViewId>" + kelString(id) +
                               "</ViewId><ModelId>Seqs</ModelId>"
                               "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>600</Width>"
                               "<Height>300</Height></ScreenRect>" +
                               keys + "</SequenceComparator>";
        auto element = parseXml(text);
        auto* view = dynamic_cast<SequenceComparator*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        // An ASSERT can't be used in a function that returns a value, so a failure gives null here
        // and each caller asserts on the result.
        EXPECT_TRUE(view) << text.constData();
        if (view)
            view->resize(600, 300);
        return view;
    }
    // RowHeight and SequenceName are the two keys the view can't do without; further keys are
    // appended as XML.
    SequenceComparator* standard(const kelString& extra = "")
    {
        return comparator("<RowHeight>30</RowHeight><SequenceName>Gene1</SequenceName>" + extra);
    }
    // The record a drop makes, with its letters replaced.
    UIIndividual record(const char* letters)
    {
        UIIndividual copy(finch(50.f, 50.f), seqs, "Gene1");
        copy.updateImage('0');
        // The letters are replaced only after updateImage, so the test's letters are what the
        // record holds when it is added. The closing zero of the C string is left out, as it would
        // count as one more letter.
        copy.sequence.assign(letters, letters + std::strlen(letters));
        return copy;
    }
    int perform(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }
    // The match is exact, so blended pixels at the edges of a letter don't count. This works for
    // the highlight colour because 0.2 and 0.8 of 255 are the whole numbers 51 and 204 and survive
    // the trip through the image unrounded.
    static bool hasColor(const QImage& image, QColor color)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    }

};

// Missing widths repeat the first value, not the last: 40,30 becomes 40, 30, 40, 40. Values past
// the fourth are dropped, and without the key all four are 50.
TEST_F(SequenceComparatorTest, ColumnWidthsArePaddedWithTheFirstValue)
{
    const struct
    {
        const char* keys;
        std::vector<int> widths;
    } cases[] = {
        {"<ColumnWidth>80</ColumnWidth>", {80, 80, 80, 80}},
        {"<ColumnWidth>40,30</ColumnWidth>", {40, 30, 40, 40}},
        {"<ColumnWidth>10,20,30,40,50</ColumnWidth>", {10, 20, 30, 40}},
        {"", {50, 50, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        forgetLab();
        SequenceComparator* view = standard(c.keys);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getColumnWidths(), c.widths);
        // The first text starts 4 pixels after the picture column, and each
        // further cell 2 pixels after the one before.
        SequenceComparatorRow* header = view->getHeaderRow();
        ASSERT_TRUE(header);
        ASSERT_EQ(header->cells.size(), 4u);
        // The first width belongs to the picture column, so text cell 0 is as wide as the second
        // value. With 40,30 cell 0 starts at 44 and cell 1 at 44 + 30 + 2 = 76.
        EXPECT_EQ(header->cells[0]->x(), c.widths[0] + 4);
        EXPECT_EQ(header->cells[1]->x(), c.widths[0] + 4 + c.widths[1] + 2);
        // The last cell takes the rest of the width.
        EXPECT_EQ(header->cells[3]->x() + header->cells[3]->width(), 600 - 2);
        delete view;
    }
}

TEST_F(SequenceComparatorTest, ThreeDroppedAtOnceGiveAReferenceAndTwoRows)
{
    Vantor::Individual* a = finch(10.f, 10.f);
    Vantor::Individual* b = finch(20.f, 20.f);
    Vantor::Individual* c = finch(30.f, 30.f);
    const kelString keys = "<ModelId>Seqs</ModelId><SiteData><Name>Pond</Name></SiteData>"
                           "<StartSite>Pond</StartSite>";
    auto element = parseXml("<Landscape><ViewId>pondland</ViewId>" + keys + "</Landscape>");
    auto* landscape = dynamic_cast<nuvelo::Landscape*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
            .createView(element.get()));
    ASSERT_TRUE(landscape);
    SequenceComparator* view = standard();
    ASSERT_TRUE(view);
    // No drag is active yet, so there is nothing to accept.
    EXPECT_FALSE(view->canAcceptDrag());

    // The payload holds serial numbers, not pointers; the view has to find the individuals again
    // from them when they are dropped.
    landscape->setPayload("individual", {a->getSerial(), b->getSerial(), c->getSerial()});
    nuvelo::DragSource::setActive(landscape);
    ASSERT_TRUE(view->canAcceptDrag());
    sink.actions.clear();
    ASSERT_TRUE(view->dropAt(kelPosition(10.f, 10.f)));
    // An accepted drop also ends the drag, so the same payload can't be dropped twice.
    EXPECT_FALSE(nuvelo::DragSource::active());

    // The first individual of a drop on an empty view becomes the reference and is not among the
    // rows, which is why three give two rows.
    ASSERT_TRUE(view->getReferenceRow());
    ASSERT_EQ(view->getRows().size(), 2u);
    EXPECT_EQ(view->getReferenceSequence(), kGene);
    EXPECT_EQ(view->getReferenceSpecies(), seqs->getSpecies("Finch"));
    for (SequenceComparatorRow* row : view->getRows()) {
        EXPECT_EQ(row->generation, view->getReferenceRow()->generation);
        EXPECT_EQ(row->differences, 0);
        EXPECT_EQ(row->siteName, "Pond");
    }
    // The drop also publishes the species, sequence name and index as global values and then sends
    // the configurenucleotides action. The index is 20, half of the gene's 40 letters.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("nucleotide_species", ""), "Finch");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("nucleotide_seqname", ""), "Gene1");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("nucleotide_seqindex", ""), "20");
    EXPECT_NE(std::find(sink.actions.begin(), sink.actions.end(),
                        "action=configurenucleotides*sequencecomparator=seq"),
              sink.actions.end());

    // A kind other than individuals is refused.
    landscape->setPayload("object", {});
    nuvelo::DragSource::setActive(landscape);
    EXPECT_FALSE(view->dropAt(kelPosition(10.f, 10.f)));
    EXPECT_EQ(view->getRows().size(), 2u);
    // The landscape is deleted below, so it must not stay registered as the active drag source.
    nuvelo::DragSource::setActive(nullptr);
    delete view;
    delete landscape;
}

TEST_F(SequenceComparatorTest, DifferencesAreCountedAndHighlighted)
{
    SequenceComparator* view = standard();
    ASSERT_TRUE(view);
    // The first record added becomes the reference that the later ones are compared with.
    view->addIndividual(record(kGene), 3, "Pond");
    const std::string twoOff = mutated(0, "TT");
    view->addIndividual(record(kGene), 3, "Pond");
    view->addIndividual(record(twoOff.c_str()), 3, "Pond");
    // Four letters against the reference's 40 can't be compared place by place, so the row is kept
    // but its count is -1.
    view->addIndividual(record("ACGT"), 3, "Pond");
    // A species without sequences is skipped.
    UIIndividual sparrow(
        seqs->getModelSite("Pond")->getSimulationSite()->createIndividual(
            seqs->getSpecies("Sparrow"), kelPosition(5.f, 5.f), false),
        seqs, "Gene1");
    view->addIndividual(sparrow, 3, "Pond");
    // The sparrow adds no row at all, unlike the record of another length: five were added, of
    // which one is the reference and one is skipped.
    ASSERT_EQ(view->getRows().size(), 3u);
    EXPECT_EQ(view->getRows()[0]->differences, 0);
    EXPECT_EQ(view->getRows()[1]->differences, 2);
    EXPECT_EQ(view->getRows()[1]->sequenceView->getDifferences(), (std::vector<int>{0, 1}));
    EXPECT_EQ(view->getRows()[2]->differences, -1);

    // Only the differing row shows the highlight colour, at the pointer.
    view->setPointerIndex(0);
    const QColor green = QColor::fromRgbF(0.2, 0.8, 0.2);
    const QImage same = view->getRows()[0]->sequenceView->grab().toImage();
    const QImage differing = view->getRows()[1]->sequenceView->grab().toImage();
    EXPECT_FALSE(hasColor(same, green));
    EXPECT_TRUE(hasColor(differing, green));
    // Positions 0 and 1 differ; with the pointer on 0 they sit at the centre
    // and just right of it.
    const int cx = view->getRows()[1]->sequenceView->width() / 2;
    // The value -1 means that no pixel was found, and the first bound below then fails. The scan
    // goes row by row, so a later row can still hold a pixel further left, hence the minimum.
    int first = -1, last = -1;
    for (int y = 0; y < differing.height(); ++y)
        for (int x = 0; x < differing.width(); ++x)
            if (differing.pixelColor(x, y) == green) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    // The bounds are loose because the width of a letter depends on the font. They only require
    // that the green begins at or just left of the centre and goes on to its right.
    EXPECT_GE(first, cx - 10);
    EXPECT_LE(first, cx);
    EXPECT_GT(last, cx);
    EXPECT_LE(last, cx + 30);
    delete view;
}

TEST_F(SequenceComparatorTest, PointerActionsMoveEveryRow)
{
    SequenceComparator* view = standard();
    ASSERT_TRUE(view);
    for (int i = 0; i < 3; ++i)
        view->addIndividual(record(kGene), 1, "Pond");
    // The reference has a strip too, so there is one more strip than there are rows.
    ASSERT_EQ(view->getSequenceViews().size(), 3u);
    // Positions past either end are held at 39 and 0, and fractions are cut off, so 7.9 gives 7. A
    // relative index is a share of the last index: 0.5 of 39 is 19.5, cut to 19, where half of the
    // letter count would give 20. The cases run on one view, and the last leaves the pointer at 7
    // for the check after the loop.
    const struct
    {
        const char* action;
        int expected;
    } cases[] = {
        {"action=setsequenceindex*sequencecomparator=seq*index=1000", 39},
        {"action=setsequenceindex*sequencecomparator=seq*index=0.5*relative=true", 19},
        {"action=setsequenceindex*sequencecomparator=seq*index=1*relative=true", 39},
        {"action=setsequenceindex*sequencecomparator=seq*index=-5", 0},
        {"action=setsequenceindex*sequencecomparator=seq*index=7.9", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(perform(c.action), 0);
        for (SequenceView* strip : view->getSequenceViews())
            EXPECT_EQ(strip->getPointerIndex(), c.expected);
    }
    // Another id does nothing.
    perform("action=setsequenceindex*sequencecomparator=other*index=3");
    EXPECT_EQ(view->getSequenceViews().front()->getPointerIndex(), 7);
    delete view;
}

TEST_F(SequenceComparatorTest, DataPacketReachesAScatterRendererRelativeToTheReference)
{
    auto graphElement = parseXml(
        "<Graph><ViewId>diffgraph</ViewId><ModelId>Seqs</ModelId>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width><Height>200</Height>"
        "</ScreenRect><PlotBounds><MinX>0</MinX><MaxX>30</MaxX><MinY>0</MinY><MaxY>10</MaxY>"
        "</PlotBounds><ScatterGraphRenderer><RendererId>diffs</RendererId>"
        "<SequenceComparatorDataReceiver>true</SequenceComparatorDataReceiver>"
        "</ScatterGraphRenderer></Graph>");
    kelViewable* graph = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                             .createView(graphElement.get());
    ASSERT_TRUE(graph);
    // With this key the generation sent for a row is counted from the reference's own generation.
    SequenceComparator* view =
        standard("<SubtractRefGenerationForPlot>true</SubtractRefGenerationForPlot>");
    ASSERT_TRUE(view);
    // Without a reference nothing is sent.
    EXPECT_EQ(perform("action=sendseqcompdata*sequencecomparator=seq*receiver=diffs"), 0);
    // The renderer is found by its RendererId, the same name that the action gives as receiver.
    auto* renderer = dynamic_cast<kelDataSetRenderer*>(kelViewRenderer::findRenderer("diffs"));
    ASSERT_TRUE(renderer);
    // A missing data set or column reads as an empty list, so "nothing sent" can be checked like
    // any other content.
    auto values = [renderer](int column) {
        kelFloatDataSet* set = renderer->getDataSet(0, false);
        kelFloatData* data = set ? set->getColumn(column, false) : nullptr;
        return data ? data->getValues() : std::vector<float>();
    };
    EXPECT_TRUE(values(0).empty());

    view->addIndividual(record(kGene), 10, "Pond");
    view->addIndividual(record(kGene), 10, "Pond");
    view->addIndividual(record(mutated(5, "TTT").c_str()), 25, "Pond");
    // A row of another length shows -1 and is left out of the packet.
    view->addIndividual(record("ACG"), 30, "Pond");
    EXPECT_EQ(perform("action=sendseqcompdata*sequencecomparator=seq*receiver=diffs"), 0);
    // Column 0 holds generations less the reference's 10, so 10 and 25 become 0 and 15. Column 1
    // holds the differences: TTT at 5 changes only two letters, as the gene already has a T at 7.
    // The reference itself is not in the packet.
    EXPECT_EQ(values(0), (std::vector<float>{0.f, 15.f}));
    EXPECT_EQ(values(1), (std::vector<float>{0.f, 2.f}));
    delete view;
    delete graph;
}

TEST_F(SequenceComparatorTest, TrashAsksAndResetClearsWithoutAsking)
{
    SequenceComparator* view = standard();
    ASSERT_TRUE(view);
    for (int i = 0; i < 3; ++i)
        view->addIndividual(record(kGene), i, "Pond");
    ASSERT_EQ(view->getRows().size(), 2u);
    kelTools::setMouseMode("trash");

    // The reference row asks the long question; No keeps everything.
    kelString asked;
    // The answer has to be arranged before the press, because the message box is modal and
    // onMouseDown doesn't return until it is closed.
    answerNextDialog([&asked](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        asked = kelString(box->text().toUtf8());
        box->button(QMessageBox::No)->click();
    });
    view->getReferenceRow()->onMouseDown(kelPosition(5.f, 5.f), false, false, nullptr);
    EXPECT_EQ(asked, "Are you sure you want to delete the reference individual and all other "
                     "individuals?");
    EXPECT_TRUE(view->getReferenceRow());
    EXPECT_EQ(view->getRows().size(), 2u);

    // The first row of the list asks "Delete row?"; Yes deletes only it.
    asked.clear();
    // The pointer is kept to show below that the other row moved up unchanged and was not built
    // anew.
    SequenceComparatorRow* second = view->getRows()[1];
    answerNextDialog([&asked](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        asked = kelString(box->text().toUtf8());
        box->button(QMessageBox::Yes)->click();
    });
    view->getRows()[0]->onMouseDown(kelPosition(5.f, 5.f), false, false, nullptr);
    EXPECT_EQ(asked, "Delete row?");
    ASSERT_EQ(view->getRows().size(), 1u);
    EXPECT_EQ(view->getRows()[0], second);
    // The deleted row's strip has gone from the list as well, which leaves those of the reference
    // and the remaining row.
    EXPECT_EQ(view->getSequenceViews().size(), 2u);

    // In another tool a press does nothing.
    kelTools::setMouseMode("select");
    view->getRows()[0]->onMouseDown(kelPosition(5.f, 5.f), false, false, nullptr);
    EXPECT_EQ(view->getRows().size(), 1u);

    // A reset clears at once: a question would be seen here.
    bool questioned = false;
    // The timer fires once events are processed, and that includes the event loop of a modal
    // dialog. If a question came up it would be noted and closed, so the test fails instead of
    // hanging.
    QTimer::singleShot(0, [&questioned] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            questioned = true;
            dialog->close();
        }
    });
    Broadcaster(3).broadcast("SimulationReset", "Seqs");
    settle();
    EXPECT_FALSE(questioned);
    EXPECT_FALSE(view->getReferenceRow());
    EXPECT_TRUE(view->getRows().empty());
    EXPECT_TRUE(view->getSequenceViews().empty());
    EXPECT_FALSE(view->getReferenceSpecies());
    // The published species goes back to "none" along with the rows, so no reader of the global
    // value sees a reference that is gone.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("nucleotide_species", ""), "none");
    delete view;
}

TEST_F(SequenceComparatorTest, DefaultPointerIsANineWideTriangleWithItsTipSevenBelowTheTop)
{
    // The first colour is the highlight and the second, black here, the pointer's, so the pointer
    // can be told from the rest by its darkness.
    SequenceView strip(host.get(), nuvelo::DrawTool::instance(), kelColor(0.2f, 0.8f, 0.2f, 1.f),
                       kelColor(0.f, 0.f, 0.f, 1.f));
    strip.setSequence(kGene, 10);
    strip.resize(200, 50);
    const QImage image = strip.grab().toImage();
    // The dark pixels of each of the top rows, as (first, last) columns.
    auto span = [&image](int y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 60) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::make_pair(first, last);
    };
    // Corners (96, 0), (104, 0) and the tip (100, 7), in the centre of 200.
    EXPECT_EQ(span(0), std::make_pair(96, 104));
    EXPECT_EQ(span(7), std::make_pair(100, 100));
    for (int y = 1; y < 7; ++y) {
        // The half width falls from 4 to 0 over seven rows, so some rows are as wide as the one
        // above. The comparison therefore allows equality.
        const auto row = span(y);
        // Each row narrows towards the tip and covers the centre.
        EXPECT_GE(row.first, span(y - 1).first) << y;
        EXPECT_LE(row.second, span(y - 1).second) << y;
        EXPECT_LE(row.first, 100) << y;
        EXPECT_GE(row.second, 100) << y;
    }
    // The first row under the tip must be free of dark pixels, which fixes the tip at row 7.
    EXPECT_EQ(span(8), std::make_pair(-1, -1));
}

// Both keys missing still give one alert, with both named in the same message.
TEST_F(SequenceComparatorTest, MissingKeysAlertOnceAndShowAnEmptyView)
{
    const struct
    {
        const char* keys;
        const char* message;
    } cases[] = {
        {"<SequenceName>Gene1</SequenceName>",
         "The sequence comparator 'seq' needs RowHeight: it shows nothing."},
        {"<RowHeight>30</RowHeight>",
         "The sequence comparator 'seq' needs SequenceName: it shows nothing."},
        {"", "The sequence comparator 'seq' needs RowHeight and SequenceName: it shows nothing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        forgetLab();
        alerts.alerts.clear();
        SequenceComparator* view = comparator(c.keys);
        ASSERT_TRUE(view);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].first, "Sequence Comparator Error");
        EXPECT_EQ(alerts.alerts[0].second, c.message);
        EXPECT_FALSE(view->getHeaderRow());
        // A view without its keys takes no individuals: the call is harmless and leaves it without
        // a reference.
        view->addIndividual(record(kGene), 1, "Pond");
        EXPECT_FALSE(view->getReferenceRow());
        delete view;
    }
}

} // namespace
