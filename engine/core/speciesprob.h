// SpeciesProb: a species and the probability that it is drawn.
#pragma once

namespace Vantor {

class Species;

struct SpeciesProb
{
    Species* species = nullptr; // not owned
    float probability = 0.0f;
};

} // namespace Vantor
