// LandscapeRenderer: one layer of a landscape. Each layer kind draws one
// step of its landscape (background, grid environments, images,
// individuals, title, object environments, ruler, edge points, drag
// rectangle); the landscape owns its layers and draws them in its own order.
// Main thread only.
#pragma once

#include "toolkit/views/kelviewrenderer.h"

namespace nuvelo {

class Landscape;

class LandscapeRenderer : public kelViewRenderer
{
public:
    using Step = void (Landscape::*)();
    // A null step draws nothing (a layer whose drawing lives elsewhere).
    LandscapeRenderer(Landscape* landscape, Step step, const char* kind);
    void render() override;
    const char* getKind() const { return kind_; }

private:
    Landscape* landscape_;
    Step step_;
    const char* kind_;
};

} // namespace nuvelo
