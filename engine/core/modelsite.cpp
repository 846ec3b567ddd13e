/*
 * Fallback bodies for the site interface let a class override just the operations it supports, so
 * an operation left out shows up when it is called, not when the class is compiled.
 */
#include "engine/core/modelsite.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

ModelSite::~ModelSite() = default;

kelXMLElement* ModelSite::makeXMLRepresentation()
{
    // This call must not return: no return statement follows, and running off the end of a
    // non-void function is undefined behaviour.
    VantorException::throwIllegalInterfaceCall();
}

kelString ModelSite::getName()
{
    VantorException::throwIllegalInterfaceCall();
}

SimulationSite* ModelSite::getSimulationSite()
{
    VantorException::throwIllegalInterfaceCall();
}

bool ModelSite::getCanSimulate()
{
    VantorException::throwIllegalInterfaceCall();
}

kelRect ModelSite::getLandscapeBounds()
{
    VantorException::throwIllegalInterfaceCall();
}

float ModelSite::getIndivGridCellSize()
{
    VantorException::throwIllegalInterfaceCall();
}

bool ModelSite::isCooler()
{
    VantorException::throwIllegalInterfaceCall();
}

void ModelSite::setCanSimulate(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

SiteRule* ModelSite::getSiteRule(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SiteRule*> ModelSite::getAllSiteRules()
{
    VantorException::throwIllegalInterfaceCall();
}

SiteRule* ModelSite::getInitSiteRule(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SiteRule*> ModelSite::getAllInitSiteRules()
{
    VantorException::throwIllegalInterfaceCall();
}

SiteFunction* ModelSite::getSiteFunction(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SiteFunction*> ModelSite::getAllSiteFunctions()
{
    VantorException::throwIllegalInterfaceCall();
}

int ModelSite::getNumberOfSiteRules()
{
    VantorException::throwIllegalInterfaceCall();
}

// In ModelSiteImp a negative or too large index appends: with three rules, 1 inserts second and 3
// goes last.
SiteRule* ModelSite::addSiteRule(kelString, VisibleModel*, int, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

// ModelSiteImp counts the target after taking the rule out: moving 0 to 2 turns A, B, C into B, C,
// A.
bool ModelSite::changeSiteRuleIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

void ModelSite::removeSiteRule(int)
{
    VantorException::throwIllegalInterfaceCall();
}

void ModelSite::removeSiteRule(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ModelSite::isReserved()
{
    return false;
}

void ModelSite::setReserved(bool)
{
    // Accepting the flag silently would lose it, as isReserved() here would still answer false.
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
