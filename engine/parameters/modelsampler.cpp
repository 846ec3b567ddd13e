/*
 * Builds a sampler from its XML element and, for a sample, asks the individual getter for the
 * individuals at the chosen site and fills the stored packet from them. makeSampler constructs the
 * object, loads its parts, links and binds the parameters, and registers it with the model last.
 * During a run control comes through doStep or a direct call of sample; both leave the result in
 * mStored, which getCurrentDataValues hands out without sampling again.
 */
#include "engine/parameters/modelsampler.h"

#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/modeltimer.h"
#include "engine/parameters/modelstat.h"
#include "engine/parameters/siteparameter.h"
#include "engine/population/individualgetter.h"
#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

ModelSampler::ModelSampler(kelString samplerId, kelString nickname, VisibleModel* model)
    : ParameterOwnerImp(std::move(nickname), model), mSamplerId(std::move(samplerId))
{
    initParameters();
}

void ModelSampler::initParameters()
{
    // A repeated call adds nothing, because the parameter is created only while mSite is null.
    if (!mSite)
        mSite = addSiteParameter("Site");
}

ModelSampler::~ModelSampler()
{
    // The model may be gone before the sampler, so modelExists is asked before the pointer is
    // used. Leaving the register keeps the model's passes over its owners from reaching a deleted
    // sampler.
    VisibleModel* model = getModel();
    if (model && modelExists(model))
        model->removeParameterOwner(this);
    // mIndividualGetter is also the first entry of mGetters, so it is deleted here and must not be
    // deleted again on its own.
    for (InfoGetter* getter : mGetters)
        delete getter;
    delete mTimer;
    delete mStatistic;
    delete mSite;
    // The base class destructor runs after this body; emptying both lists leaves it no pointers to
    // the objects just deleted.
    mParameters.clear();
    mChildOwners.clear();
}

ModelSampler* ModelSampler::makeSampler(kelXMLElement* element, VisibleModel* model,
                                        kelStringVector& errors)
{
    kelXMLElement* idElement = element ? element->getChild("SamplerID") : nullptr;
    if (!idElement)
        return nullptr;
    const kelString id = idElement->getText();
    auto* sampler = new ModelSampler(id, element->getChildText("Nickname", id), model);
    std::vector<TempLinkedParamValue> links;
    LoadContext context(model, links, errors);
    if (!sampler->loadFromXML(element, context)) {
        // Without its getter a sampler has nothing to sample.
        delete sampler;
        return nullptr;
    }
    // Only a live model of the engine's class keeps the values the members
    // link through.
    if (model && modelExists(model)) {
        for (TempLinkedParamValue& link : links)
            link.linkMembers(model, errors);
    }
    sampler->setPtrParameterValues(errors);
    if (model)
        model->registerParameterOwner(sampler);
    return sampler;
}

bool ModelSampler::loadFromXML(kelXMLElement* element, LoadContext& context)
{
    kelStringVector& errors = context.errors;
    kelXMLElement* getterElement = element->getChild("SamplerIndividualGetter");
    if (!getterElement) {
        errors.push_back("Sampler construction error: no individual getter specified.");
        return false;
    }
    InfoGetter* loaded = InfoGetter::loadGetter(getterElement, context);
    // The cast gives null both for a getter that failed to load and for one of another kind; the
    // delete below frees the second and does nothing for the first.
    auto* individualGetter = dynamic_cast<IndividualGetter*>(loaded);
    if (!individualGetter) {
        delete loaded;
        errors.push_back(
            "Sampler construction error: individual getter not recognized or properly loaded.");
        return false;
    }
    mIndividualGetter = individualGetter;
    mGetters.push_back(individualGetter);
    mChildOwners.push_back(individualGetter);

    kelXMLElementVector getterElements;
    element->getChildren(getterElements, {kelString("InfoGetter")});
    for (kelXMLElement* further : getterElements) {
        if (InfoGetter* getter = InfoGetter::loadGetter(further, context)) {
            mGetters.push_back(getter);
            mChildOwners.push_back(getter);
        }
    }

    // Read after the getters, because loadTimer binds the timer against mGetters and needs that
    // list complete.
    if (kelXMLElement* timerElement = element->getChild("ModelTimer"))
        mTimer = loadTimer(timerElement, context);

    if (kelXMLElement* statElement = element->getChild("Statistic")) {
        mStatistic = ModelStat::loadStatistic(statElement, context);
        if (mStatistic)
            mChildOwners.push_back(mStatistic);
    }

    kelXMLElementVector parameters;
    element->getChildren(parameters, {kelString("Parameter")});
    if (!parameters.empty())
        loadParameters(parameters, context);
    return true;
}

ModelTimer* ModelSampler::loadTimer(kelXMLElement* timerElement, LoadContext& context)
{
    VisibleModel* model = context.model;
    kelStringVector& errors = context.errors;
    const kelString name = timerElement->getChildText("TimerName");
    ModelTimer* timer = ModelTimer::makeTimer(name, timerElement->getChildText("Nickname", name), model);
    if (!timer) {
        errors.push_back("Sampler timer name not recognized: " + name);
        return nullptr;
    }
    kelXMLElementVector parameters;
    timerElement->getChildren(parameters, {kelString("Parameter")});
    // The result is held back until the bindings are read too: a failed parameter adds a message,
    // but the timer is still returned and used.
    const bool loaded = timer->loadParameters(parameters, context);
    timer->loadInfoGetterBindings(timerElement, mGetters, errors);
    timer->loadFunctionBindings(timerElement, timer->getFunctionTable(), errors);
    if (!loaded)
        errors.push_back("Error loading parameters for sampler timer: " + name);
    mChildOwners.push_back(timer);
    return timer;
}

kelDataPacket ModelSampler::sample()
{
    // Emptied before the checks, so a sampler without a running site ends with an empty packet and
    // not with its previous sample.
    mStored.clear();
    ModelSite* modelSite = getSite();
    SimulationSite* site = modelSite ? modelSite->getSimulationSite() : nullptr;
    if (!mIndividualGetter || !site)
        return mStored;
    mIndividualGetter->resetGetter();
    const std::vector<Individual*> individuals = mIndividualGetter->getIndividuals(site, {}, nullptr);
    if (mStatistic) {
        // Handing over the individuals marks the statistic for recomputation, so a second sample
        // in the same time step is calculated anew and not answered from the cached result.
        mStatistic->setIndividualsForCalculation(individuals);
        mStatistic->getCurrentDataValues(mStored);
    } else {
        std::vector<const kelCloneableObject*> copies;
        copies.reserve(individuals.size());
        for (Individual* individual : individuals)
            copies.push_back(dynamic_cast<const kelCloneableObject*>(individual));
        if (!copies.empty())
            mStored.addObjects(copies);
    }
    kelDataPacket copy;
    copy.copyFrom(mStored);
    return copy;
}

void ModelSampler::doStep(uint32_t timestep)
{
    // Without a timer a step takes no sample. The returned copy can be dropped here because the
    // sample stays in mStored.
    if (mTimer && mTimer->firesAt(timestep))
        sample();
}

void ModelSampler::getCurrentDataValues(kelDataPacket& packet)
{
    packet.copyFrom(mStored);
}

void ModelSampler::getSuggestedDataLabels(kelDataPacket&) {}

kelXMLElement* ModelSampler::makeXMLRepresentation()
{
    return nullptr;
}

ModelSite* ModelSampler::getSite() const
{
    return mSite ? mSite->getSite() : nullptr;
}

bool ModelSampler::setSite(ModelSite* site)
{
    if (getSite() == site)
        return true;
    mSite->setTypedValue(site);
    // The statistic is given its individuals by sample, yet it still needs the site, from which it
    // reads the current time step.
    if (mStatistic)
        mStatistic->setSite(site);
    return true;
}

} // namespace Vantor
