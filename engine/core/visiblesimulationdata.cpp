/*
 * Gives the run-time data interfaces their fallback bodies, which raise the illegal-interface-call
 * error without touching their arguments. An implementing class therefore has to override whatever
 * its callers use.
 */
#include "engine/core/visiblesimulationdata.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

uint32_t VisibleSimulationData::getGlobalTimestep()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SimulationSiteImp*> VisibleSimulationData::getAllSimulationSites()
{
    VantorException::throwIllegalInterfaceCall();
}

SimulationSiteImp* VisibleSimulationData::getSimulationSite(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

kelNode* VisibleSimulationData::getTreeRoot()
{
    VantorException::throwIllegalInterfaceCall();
}

// Raises instead of returning false, and leaves the reason unset, so a caller must be ready for
// both ways of failing.
bool VisibleSimulationData::saveSimulationData(kelString, kelString*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TweakableSimulationData::transplantIndividuals(VisibleModel*, SimulationSiteImp*,
                                                    SimulationSiteImp*,
                                                    std::vector<IndividualImp*>)
{
    VantorException::throwIllegalInterfaceCall();
}

// Independent of the shorter overload: neither forwards to the other, so a class supporting both
// has to override both.
bool TweakableSimulationData::transplantIndividuals(VisibleModel*, SimulationSiteImp*,
                                                    SimulationSiteImp*,
                                                    std::vector<IndividualImp*>, kelPosition,
                                                    kelPosition)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
