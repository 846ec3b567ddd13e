// The view's list of smart images: layer order, hits, selection, templates.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

namespace {

// Checks how a view orders, finds, selects and deletes its smart images by building each view from
// XML text and reading the list back through ids(). SetUp() puts the picture "spot" into the tool
// before a test makes its view, so the images can refer to it by name. image() writes the XML of
// one such image, with y held at 50, so that x and layer decide who is hit. The tests then call
// the view directly, without mouse events.
class SmartImageListTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        auto* image = new QImage(20, 20, QImage::Format_ARGB32);
        image->fill(Qt::red);
        tool.addImage("spot", image);
    }
    // The chain starts from a kelString because C++ cannot add two bare literals; callers rely on
    // the kelString result in the same way.
    static kelString image(const char* id, int x, int layer, const char* extra = "")
    {
        return kelString("<SmartImage><Id>") + id + "</Id><Position><X>" + kelString::fromInt(x) +
               "</X><Y>50</Y></Position><Layer>" + kelString::fromInt(layer) +
               "</Layer><Image><Name>spot</Name></Image>" + extra + "</SmartImage>";
    }
    static std::vector<kelString> ids(const kelView& v)
    {
        std::vector<kelString> out;
        for (kelSmartImage* s : v.getSmartImages())
            out.push_back(s->getId());
        return out;
    }
};

TEST_F(SmartImageListTest, LayerZeroGoesBeforeHigherLayers)
{
    // The layers 1, 0, 1, 0 are mixed on purpose: b and d move ahead of a and c, while each pair
    // keeps its order from the XML.
    auto v = makeView("<View>" + image("a", 50, 1) + image("b", 55, 0) + image("c", 60, 1) +
                          image("d", 58, 0) + "</View>",
                      &tool);
    EXPECT_EQ(ids(*v), (std::vector<kelString>{"b", "d", "a", "c"}));
}

TEST_F(SmartImageListTest, TopmostHitWinsAndTheFrontGoesBackBehindHigherLayers)
{
    auto v = makeView("<View>" + image("low1", 50, 0) + image("low2", 52, 0) + image("high", 54, 1) +
                          "</View>",
                      &tool);
    // With 20-pixel pictures centred on their positions, the three span about x 40 to 60, 42 to 62
    // and 44 to 64, so x 50 lies in each and the order alone decides.
    const kelPosition p(50, 50);
    EXPECT_EQ(v->findSmartImageAt(&p)->getId(), "high");
    kelSmartImage* high = v->findSmartImageById("high");
    high->setLayer(0);
    // Adding an image that is already in the list moves it and makes no second entry: high ends up
    // last of layer 0.
    v->addSmartImage(high);
    EXPECT_EQ(ids(*v), (std::vector<kelString>{"low1", "low2", "high"}));
    high->setLayer(1);
    // The order of the next two checks matters. Right after this call low1 is in front even of
    // high in layer 1, and the hit must be asked for before anything sorts the list again.
    v->bringSmartImageToFront(v->findSmartImageById("low1"));
    EXPECT_EQ(v->findSmartImageAt(&p)->getId(), "low1");
    // The search rebuilt the list: layer 0 first.
    EXPECT_EQ(ids(*v), (std::vector<kelString>{"low2", "low1", "high"}));
    const kelPosition miss(150, 150);
    EXPECT_EQ(v->findSmartImageAt(&miss), nullptr);
}

TEST_F(SmartImageListTest, SelectionOnlyWhenAllowed)
{
    for (bool allowed : {false, true}) {
        auto v = makeView(kelString("<View><CanSelectSmartImages>") + (allowed ? "true" : "false") +
                              "</CanSelectSmartImages>" + image("a", 50, 1) + image("b", 90, 1) + "</View>",
                          &tool);
        kelSmartImage* a = v->findSmartImageById("a");
        v->selectSmartImage(a);
        // Without permission the call has no effect on the image, so the flag simply equals the
        // loop value.
        EXPECT_EQ(a->isSelected(), allowed);
        EXPECT_FALSE(v->findSmartImageById("b")->isSelected());
    }
}

TEST_F(SmartImageListTest, LaterTemplateOfAnIdReplacesTheFirst)
{
    auto v = makeView("<View><SmartImageTemplate><Id>t</Id><UserCanDelete>false</UserCanDelete></SmartImageTemplate>"
                      "<SmartImageTemplate><Id>t</Id><UserCanDelete>confirm</UserCanDelete></SmartImageTemplate>" +
                          image("a", 50, 1) + "</View>",
                      &tool);
    kelSmartImage* a = v->findSmartImageById("a");
    EXPECT_TRUE(v->applySmartImageTemplate(a, "t"));
    // The first template says false, so a deletable image can only come from the second.
    EXPECT_TRUE(a->mayBeDeleted());
    EXPECT_TRUE(a->confirmsDeletion());
    EXPECT_FALSE(v->applySmartImageTemplate(a, "missing"));
    // Templates are neither shown nor registered.
    EXPECT_EQ(ids(*v), (std::vector<kelString>{"a"}));
    EXPECT_EQ(kelSmartImage::findSmartImage("t"), nullptr);
    EXPECT_EQ(kelSmartImage::findSmartImage("a"), a);
}

TEST_F(SmartImageListTest, StatisticImagesComeFromTheInstalledMaker)
{
    std::vector<kelString> made;
    // The maker is process-wide and captures a local by reference, so it has to be taken out again
    // before this test returns.
    kelView::setStatSmartImageMaker([&](kelView* view, kelXMLElement* element) {
        made.push_back(element->getChildText("Id"));
        return new kelSmartImage(view, element->getChildText("Id"), false);
    });
    auto v = makeView("<View>" + image("first", 40, 1) +
                          "<StatConfiguredSmartImage><Id>stat</Id></StatConfiguredSmartImage>" +
                          image("last", 60, 1) + "</View>",
                      &tool);
    kelView::setStatSmartImageMaker(nullptr);
    EXPECT_EQ(made, (std::vector<kelString>{"stat"}));
    // The made image keeps its place between its XML neighbours; in layer 0 it would have been
    // sorted ahead of "first".
    EXPECT_EQ(ids(*v), (std::vector<kelString>{"first", "stat", "last"}));
}

} // namespace
