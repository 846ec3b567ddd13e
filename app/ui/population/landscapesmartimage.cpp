/*
 * Converts the base class's model position to screen coordinates on each call, so no screen
 * position is stored here that could go stale.
 */
#include "app/ui/population/landscapesmartimage.h"

#include "app/ui/population/landscape.h"

namespace nuvelo {

LandscapeSmartImage::LandscapeSmartImage(Landscape* landscape, kelXMLElement* element)
    : kelSmartImage(landscape, element, false), landscape_(landscape)
{
}

kelPosition LandscapeSmartImage::getPosition()
{
    const kelPosition model = kelSmartImage::getPosition();
    return landscape_ ? landscape_->modelToScreen(model) : model;
}

} // namespace nuvelo
