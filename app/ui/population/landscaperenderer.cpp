/*
 * Binds one landscape member function to a layer and calls it on each render, so the drawing
 * itself stays in the landscape.
 */
#include "app/ui/population/landscaperenderer.h"

#include "app/ui/population/landscape.h"

namespace nuvelo {

LandscapeRenderer::LandscapeRenderer(Landscape* landscape, Step step, const char* kind)
    : kelViewRenderer(landscape), landscape_(landscape), step_(step), kind_(kind)
{
}

void LandscapeRenderer::render()
{
    if (step_)
        (landscape_->*step_)();
}

} // namespace nuvelo
