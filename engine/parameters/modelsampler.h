// ModelSampler: takes samples of the individuals living in one model site.
// An individual getter decides which individuals make up a sample; what is
// kept of it is either what an attached statistic computes over exactly
// those individuals or, without a statistic, copies of the individuals. The
// last sample is the sampler's data packet, so any consumer of data packets
// can read it; an optional timer lets doStep sample when it fires.
//
// Ownership: the sampler owns its getters (the individual getter first),
// its timer, its statistic and its "Site" parameter, and deletes them in
// that order; the caller of makeSampler owns the sampler. The individuals
// of the site are only read; the packet holds clones of them.
//
// A sampler is made only when its individual getter loads and answers
// individuals, so sample never runs without one. Without a site sample
// answers an empty packet.
//
// Not locked: its user samples while the model is not in a step.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <cstdint>
#include <vector>

class kelXMLElement;

namespace Vantor {

class IndividualGetter;
class InfoGetter;
class ModelSite;
class ModelStat;
class ModelTimer;
class SiteParameter;
class VisibleModel;

class ModelSampler : public kelDataPacketSource, public ParameterOwnerImp, public kelXMLSaver
{
public:
    ModelSampler(kelString samplerId, kelString nickname, VisibleModel* model);
    ModelSampler(const ModelSampler&) = delete;
    ModelSampler& operator=(const ModelSampler&) = delete;
    ~ModelSampler() override;

    // A new sampler from its element, registered with the model, or null:
    // silently without "SamplerID", with a message in errors when its
    // individual getter is missing or does not load.
    static ModelSampler* makeSampler(kelXMLElement* element, VisibleModel* model,
                                     kelStringVector& errors);

    // The getters, timer, statistic and parameter values of the element;
    // false when the individual getter is missing or not an individual
    // getter, after which nothing further is read.
    virtual bool loadFromXML(kelXMLElement* element, LoadContext& context);

    // A copy of the new sample.
    kelDataPacket sample();
    // Samples when the timer fires at the time step.
    virtual void doStep(uint32_t timestep);

    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;
    // A sampler is read from configuration, never written: null.
    kelXMLElement* makeXMLRepresentation() override;

    kelString getSamplerId() const { return mSamplerId; }
    ModelSite* getSite() const;
    bool setSite(ModelSite* site);

    IndividualGetter* getIndividualGetter() const { return mIndividualGetter; }
    ModelTimer* getTimer() const { return mTimer; }
    ModelStat* getStatistic() const { return mStatistic; }

protected:
    void initParameters();

private:
    ModelTimer* loadTimer(kelXMLElement* timerElement, LoadContext& context);

    kelString mSamplerId;
    IndividualGetter* mIndividualGetter = nullptr;
    ModelTimer* mTimer = nullptr;
    ModelStat* mStatistic = nullptr;
    std::vector<InfoGetter*> mGetters;
    SiteParameter* mSite = nullptr;
    kelDataPacket mStored;
};

} // namespace Vantor
