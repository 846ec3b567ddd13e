// ModelRunState: whether a model runs, and the time step at which its run
// stops (-1 for none). One per registered model, owned by the application
// object.
#pragma once

namespace nuvelo {

struct ModelRunState
{
    int running = 0;
    int stopStep = -1;
};

} // namespace nuvelo
