// Objects placed in a view keep their place, absolute or relative, across resizes.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

namespace {

// Smart images are placed in a 200 by 100 view, the view is resized, and their positions are read
// back. Each test builds its images through placed(), which parses the XML body and hands the
// element to the image's constructor. The view is a member of the fixture, so every test starts
// from a fresh one and its resizes do not reach the next.
class ResizeChildTest : public ViewTest
{
protected:
    std::unique_ptr<kelView> view = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                             "<Width>200</Width><Height>100</Height></ScreenRect></View>",
                                             &tool);
    kelSmartImage* placed(const kelString& body)
    {
        auto element = parseXml("<SmartImage>" + body + "</SmartImage>");
        return new kelSmartImage(view.get(), element.get(), false);
    }
};

TEST_F(ResizeChildTest, RelativePlacesFollowResizesAbsoluteOnesStay)
{
    kelSmartImage* centred = placed("<RelativePosition><X>0.5</X><Y>0.5</Y></RelativePosition>");
    // Both given: the relative position decides.
    kelSmartImage* both = placed("<Position><X>10</X><Y>10</Y></Position>"
                                 "<RelativePosition><X>0.25</X><Y>1</Y></RelativePosition>");
    kelSmartImage* fixed = placed("<Position><X>30</X><Y>40</Y></Position>");
    EXPECT_EQ(centred->getPosition(), kelPosition(100.f, 50.f));
    EXPECT_EQ(both->getPosition(), kelPosition(50.f, 100.f));
    view->resize(400, 300);
    EXPECT_EQ(centred->getPosition(), kelPosition(200.f, 150.f));
    EXPECT_EQ(both->getPosition(), kelPosition(100.f, 300.f));
    EXPECT_EQ(fixed->getPosition(), kelPosition(30.f, 40.f));
    // Moved by its owner: the new place is kept as a fraction.
    centred->moveTo(kelPosition(100.f, 30.f));
    // moveTo ran while the view was 400 by 300, so (100, 30) was kept as the fractions 0.25 and
    // 0.1, which give (50, 10) at 200 by 100.
    view->resize(200, 100);
    EXPECT_EQ(centred->getPosition(), kelPosition(50.f, 10.f));
}

TEST_F(ResizeChildTest, AZeroSizedParentKeepsTheFraction)
{
    kelSmartImage* centred = placed("<RelativePosition><X>0.5</X><Y>0.5</Y></RelativePosition>");
    view->resize(0, 0);
    EXPECT_EQ(centred->getPosition(), kelPosition(0.f, 0.f));
    // A zero size offers nothing to divide by, so this move cannot change the fraction: 0.5
    // survives and gives (150, 30) at 300 by 60.
    centred->moveTo(kelPosition(7.f, 9.f));
    // Painting a zero-sized view is harmless.
    view->repaint();
    view->resize(300, 60);
    EXPECT_EQ(centred->getPosition(), kelPosition(150.f, 30.f));
}

} // namespace
