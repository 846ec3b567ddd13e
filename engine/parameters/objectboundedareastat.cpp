/*
 * Measures the rectangle between one object's position and the landscape edge on the chosen side.
 * The object is looked up by id at the chosen simulation site, while the bounds come from
 * getSite(). The scaled area is written in every case, 0 included.
 */
#include "engine/parameters/objectboundedareastat.h"

#include "engine/core/modelsite.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/parameters/stringparameter.h"
#include "toolkit/geometry/kelrect.h"

namespace Vantor {

ObjectBoundedAreaStat::ObjectBoundedAreaStat(VisibleModel* model)
    : ModelStat("OBJECT_BOUNDED_AREA", model, kelString())
{
    addLinkType("float");
    mSide = ObjectSideParameters::declare(*this);
}

void ObjectBoundedAreaStat::calculate(kelDataPacket& packet)
{
    ModelSite* site = getSite();
    SpatialObject* object = StatObjects::objectWithId(
        chosenSimulationSite(), mSide.environment->getEnvironment(), mSide.objectId->getString());
    kelPosition at;
    float area = 0.0f;
    // The site is tested first because its bounds are read below, and at is used only once
    // positionOf has succeeded.
    if (site && StatObjects::positionOf(object, at)) {
        const kelRect land = site->getLandscapeBounds();
        const kelString side = mSide.relativePosition->getString();
        // With x from 0 to 100, y from 0 to 50 and the object at x = 30, "right" gives (100 - 30)
        // * 50 = 3500 and "left" gives 30 * 50 = 1500.
        if (side.equals("right", false))
            area = (land.max.x - at.x) * (land.max.y - land.min.y);
        else if (side.equals("left", false))
            area = (at.x - land.min.x) * (land.max.y - land.min.y);
        else if (side.equals("up", false))
            area = (land.max.y - at.y) * (land.max.x - land.min.x);
        else if (side.equals("down", false))
            area = (at.y - land.min.y) * (land.max.x - land.min.x);
    }
    packet.addFloat(scalingFactor() * area, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
