// The application's data sources: what tables and output logs sample from a
// model (the time step, a parameter, the number of runs, a trait of every
// individual of a species on a site, a trait of a site), and the factory that
// builds any source from its XML element, engine statistics and data holders
// included.
//
// Every source fills packets under the default key "SDP_DEFAULT KEY" and has
// a label (the column or series name) and a number of significant figures.
// The trait and parameter sources keep names, not pointers, and look their
// site, species or parameter up on every sample: one removed by an edit (a
// rule taking its parameters with it) then gives an empty packet instead of
// a dangling pointer. Every source follows the model it was made for; its
// owner (a formatter) lives no longer than the experiment that made both.
//
// Ownership: whoever asked for a source owns it, statistics included (the
// object that asked deletes the statistic); data holders stay the registry's.
// MadeDataSource says which. Main thread only.
#pragma once

#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelValue;
class kelXMLElement;

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

// The model's global time step as an int; -1 without run-time data.
class TimestepDataSource : public kelDataPacketSource
{
public:
    explicit TimestepDataSource(Vantor::VisibleModel* model, int figures = 0);
    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;

private:
    Vantor::VisibleModel* model_;
};

// A parameter's value read as text.
class ParameterDataSource : public kelDataPacketSource
{
public:
    ParameterDataSource(Vantor::VisibleModel* model, const kelString& id, const kelString& label,
                        int figures);
    void getCurrentDataValues(kelDataPacket& packet) override;
    // The parameter's name.
    void getSuggestedDataLabels(kelDataPacket& packet) override;

private:
    // The model's parameter of the id now, or null.
    kelValue* parameter() const;

    Vantor::VisibleModel* model_;
    kelString id_;
};

// The number of resets of any model since the source was made.
class RunCounterDataSource : public kelDataPacketSource, public Listener
{
public:
    RunCounterDataSource();
    ~RunCounterDataSource() override;
    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    int getCount() const { return count_; }

private:
    int count_ = 0;
};

// One text per individual of the species on the site, in the site's order.
class IndividualTraitDataSource : public kelDataPacketSource
{
public:
    IndividualTraitDataSource(Vantor::VisibleModel* model, const kelString& site,
                              const kelString& species, const kelString& trait, int figures);
    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;

private:
    Vantor::VisibleModel* model_;
    kelString site_;
    kelString species_;
    kelString trait_;
};

// The site's run-time value of a trait, as text.
class SiteTraitDataSource : public kelDataPacketSource
{
public:
    SiteTraitDataSource(Vantor::VisibleModel* model, const kelString& site,
                        const kelString& trait, int figures);
    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;

private:
    Vantor::VisibleModel* model_;
    kelString site_;
    kelString trait_;
};

// A source the factory built, whether the one who asked owns it, and the
// significant figures its element gives (0 when none) for writing its
// numbers.
struct MadeDataSource
{
    kelDataPacketSource* source = nullptr;
    bool owned = false;
    int figures = 0;
};

// The source an element describes by its tag ("Stat"/"SimStat", "Parameter",
// "IndividualTrait", "SiteTrait", "RunCount", "Timestep", "DataHolder");
// no source for any other tag, or when the statistic or parameter cannot be
// had (alerted).
MadeDataSource createDataSource(Vantor::VisibleModel* model, kelXMLElement* element);
// createDataSource for every child, in document order, the ones built only.
std::vector<MadeDataSource> createDataSources(kelXMLElement* element, Vantor::VisibleModel* model);

} // namespace nuvelo
