// IndividualListener: what an individual tells others when it dies.
//
// Trait-value owners that name individuals (other individuals, sites, the
// simulation data) register with those individuals so that a dead individual
// never stays named in a trait value.
#pragma once

namespace Vantor {

class Individual;

class IndividualListener
{
public:
    virtual ~IndividualListener() = default;

    virtual void individualDied(Individual* dead) = 0;
    // True for an individual, false for every other listener.
    virtual bool isIndividual() = 0;
};

} // namespace Vantor
