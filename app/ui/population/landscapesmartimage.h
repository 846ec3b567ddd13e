// LandscapeSmartImage: a smart image that stands on a landscape's site
// rather than on its screen. Its own position is in model coordinates; the
// position it is drawn at, hit at and reported at is that point mapped to the
// landscape's screen, so it stays on its place of the site through zooms,
// pans and resizes. Without a landscape the position is used as it stands.
//
// Ownership: like every smart image of a view, the landscape owns it. Main
// thread only.
#pragma once

#include "toolkit/views/kelsmartimage.h"

namespace nuvelo {

class Landscape;

class LandscapeSmartImage : public kelSmartImage
{
    Q_OBJECT
public:
    // Made from a "LandscapeSmartImage" element (the smart-image keys).
    LandscapeSmartImage(Landscape* landscape, kelXMLElement* element);

    kelPosition getPosition() override;

private:
    Landscape* landscape_;
};

} // namespace nuvelo
