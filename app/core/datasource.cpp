/*
 * Builds the sources that tables and logs sample, and fills a packet from the model each time one
 * is asked for its values. createDataSources hands each child element to createDataSource, which
 * picks a branch by tag and returns the source with its ownership flag and figures. The trait and
 * parameter sources resolve their names through the model pointer on every call, so the
 * constructors check nothing and an unresolved name just adds nothing to the packet. The run
 * counter works the other way round: it holds no model and raises its count from reset events
 * between samples.
 */
#include "app/core/datasource.h"

#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace nuvelo {

namespace {

const char* const kErrorTitle = "Error";
// Used both to register the run counter and to test the event in handleEvent, so the two cannot
// drift apart.
const char* const kSimulationReset = "SimulationReset";

// A source's label is set the way content sets it, through a "Label" child,
// so no other part of the element (an "Id") is read by the source.
void setLabel(kelDataPacketSource& source, const kelString& label)
{
    kelXMLElement element("Source");
    element.addChild(new kelXMLElement("Label", label));
    source.configureSourceXML(&element);
}

// Trait values as text: the source's figures, else the toolkit's usual four.
int traitPrecision(int figures)
{
    // figuresOf gives 0 for an element without "SigFigs", so 0 or less means that no figures were
    // asked for and the default applies; 3 stays 3.
    return figures > 0 ? figures : kelDataPacketSource::kDefaultSignificantFigures;
}

// The labels packet gets a single bool: one entry for one series, with no text to name it.
// ParameterDataSource has a name to offer and adds a string instead.
void suggestOneSeries(kelDataPacket& packet)
{
    packet.addBool(true);
}

} // namespace

TimestepDataSource::TimestepDataSource(Vantor::VisibleModel* model, int figures) : model_(model)
{
    setLabel(*this, "Timestep");
    setSignificantFigures(figures);
}

// A null model and a model without run-time data both end in the -1 branch, so the packet gets
// exactly one int on every sample.
void TimestepDataSource::getCurrentDataValues(kelDataPacket& packet)
{
    Vantor::VisibleSimulationData* data = model_ ? model_->getVisibleSimulationData() : nullptr;
    packet.addInt(data ? int32_t(data->getGlobalTimestep()) : -1);
}

void TimestepDataSource::getSuggestedDataLabels(kelDataPacket& packet)
{
    suggestOneSeries(packet);
}

ParameterDataSource::ParameterDataSource(Vantor::VisibleModel* model, const kelString& id,
                                         const kelString& label, int figures)
    : model_(model), id_(id)
{
    setLabel(*this, label);
    setSignificantFigures(figures);
}

// Looked up anew on each call; use the pointer at once and don't store it, since an edit of the
// model may remove the parameter.
kelValue* ParameterDataSource::parameter() const
{
    return model_ ? model_->getValueForId(id_) : nullptr;
}

// Adds nothing when the parameter is gone or its value cannot be had as a string, so a reader must
// cope with a packet without a new entry.
void ParameterDataSource::getCurrentDataValues(kelDataPacket& packet)
{
    kelString text;
    kelValue* value = parameter();
    if (value && value->getValue(&text, "string", traitPrecision(getSignificantFigures())))
        packet.addString(text);
}

void ParameterDataSource::getSuggestedDataLabels(kelDataPacket& packet)
{
    if (kelValue* value = parameter())
        packet.addString(value->getName());
}

// The count starts at 0 here, so resets before construction are not included.
RunCounterDataSource::RunCounterDataSource()
{
    setLabel(*this, "RunCount");
    setSignificantFigures(0);
    listenTo(kSimulationReset, Broadcaster::kAllModels);
}

RunCounterDataSource::~RunCounterDataSource()
{
    stopListening(kelString());
}

void RunCounterDataSource::getCurrentDataValues(kelDataPacket& packet)
{
    packet.addInt(count_);
}

void RunCounterDataSource::getSuggestedDataLabels(kelDataPacket& packet)
{
    suggestOneSeries(packet);
}

// The sender is ignored: one reset each of two models raises the count by 2.
void RunCounterDataSource::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent(kSimulationReset))
        ++count_;
}

IndividualTraitDataSource::IndividualTraitDataSource(Vantor::VisibleModel* model,
                                                     const kelString& site,
                                                     const kelString& species,
                                                     const kelString& trait, int figures)
    : model_(model), site_(site), species_(species), trait_(trait)
{
    setLabel(*this, trait);
    setSignificantFigures(figures);
}

// Adds one string per live individual, so the number of entries may differ from sample to sample:
// three individuals give three strings, none gives none. Site, species and running site are all
// needed before the list can be asked for.
void IndividualTraitDataSource::getCurrentDataValues(kelDataPacket& packet)
{
    Vantor::ModelSite* site = model_ ? model_->getModelSite(site_) : nullptr;
    Vantor::Species* species = model_ ? model_->getSpecies(species_) : nullptr;
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    if (!running || !species)
        return;
    const int precision = traitPrecision(getSignificantFigures());
    for (Vantor::Individual* individual : running->getLiveIndividuals(species))
        packet.addString(individual->getTraitValueAsString(trait_, precision));
}

void IndividualTraitDataSource::getSuggestedDataLabels(kelDataPacket& packet)
{
    suggestOneSeries(packet);
}

SiteTraitDataSource::SiteTraitDataSource(Vantor::VisibleModel* model, const kelString& site,
                                         const kelString& trait, int figures)
    : model_(model), site_(site), trait_(trait)
{
    setLabel(*this, trait);
    setSignificantFigures(figures);
}

void SiteTraitDataSource::getCurrentDataValues(kelDataPacket& packet)
{
    Vantor::ModelSite* site = model_ ? model_->getModelSite(site_) : nullptr;
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    // running is set only when site is, so testing it first lets site be used without a check of
    // its own. The model site tells whether the trait exists; the value comes from the running
    // site.
    if (!running || !site->getTrait(trait_))
        return;
    packet.addString(running->getTraitValueAsString(trait_, traitPrecision(getSignificantFigures())));
}

void SiteTraitDataSource::getSuggestedDataLabels(kelDataPacket& packet)
{
    suggestOneSeries(packet);
}

namespace {

int figuresOf(kelXMLElement* element)
{
    kelXMLElement* figures = element->getChild("SigFigs");
    return figures ? figures->getIntValue() : 0;
}

// One message is enough to reject the statistic, even if loadStatistic also returned an object;
// the unique_ptr then deletes it. A null model takes the same path with an empty message list.
MadeDataSource statisticSource(Vantor::VisibleModel* model, kelXMLElement* element,
                               const kelString& label)
{
    kelStringVector messages;
    std::unique_ptr<kelStat> stat(model ? model->loadStatistic(element, &messages) : nullptr);
    if (!messages.empty() || !stat) {
        kelTools::alert(kErrorTitle,
                        "Error(s) loading stat :\n" + kelString::joinWithCommaSpace(messages));
        return {};
    }
    setLabel(*stat, label.isEmpty() ? "Stat:" + stat->getStatIDString() : label);
    // Released only after the label is set; from here the caller must delete the statistic. The
    // figures travel in the result and are not set on the statistic.
    return {stat.release(), true, figuresOf(element)};
}

// The lookup only proves that the parameter exists now; the source keeps the id and looks again on
// each sample. Without a label, the id "k1" gives "Parameter:k1".
MadeDataSource parameterSource(Vantor::VisibleModel* model, kelXMLElement* element,
                               const kelString& label)
{
    const kelString id = element->getChildText("Id");
    kelValue* parameter = model ? model->getValueForId(id) : nullptr;
    if (!parameter) {
        kelTools::alert(kErrorTitle, "Error loading parameter: " + id);
        return {};
    }
    const int figures = figuresOf(element);
    return {new ParameterDataSource(model, id, label.isEmpty() ? "Parameter:" + id : label, figures),
            true, figures};
}

// A null model counts as an unknown site and alerts too.
bool siteIsKnown(Vantor::VisibleModel* model, const kelString& site, const char* source)
{
    if (model && model->getModelSite(site))
        return true;
    kelTools::alert("Undefined Site", site + " is not defined.  [" + source + "]");
    return false;
}

} // namespace

MadeDataSource createDataSource(Vantor::VisibleModel* model, kelXMLElement* element)
{
    if (!element)
        return {};
    const kelString kind = element->getName();
    // Only statistics, parameters and data holders take this label; the trait, run count and time
    // step sources keep the one their constructors set.
    const kelString label = element->getChildText("Label");
    if (kind == "Stat" || kind == "SimStat")
        return statisticSource(model, element, label);
    if (kind == "Parameter")
        return parameterSource(model, element, label);
    if (kind == "IndividualTrait") {
        const kelString site = element->getChildText("Site");
        const kelString species = element->getChildText("Species");
        // The answer is not used: an unknown site or species alerts, yet the source is still built
        // with the names. Its samples stay empty until the model has both.
        siteIsKnown(model, site, "IndividualTraitDataSource");
        if (!model || !model->getSpecies(species))
            kelTools::alert("Undefined Species",
                            species + " is not defined.  [IndividualTraitDataSource]");
        const int figures = figuresOf(element);
        return {new IndividualTraitDataSource(model, site, species, element->getChildText("Trait"),
                                              figures),
                true, figures};
    }
    if (kind == "SiteTrait") {
        const kelString site = element->getChildText("Site");
        siteIsKnown(model, site, "SiteTraitDataSource");
        const int figures = figuresOf(element);
        return {new SiteTraitDataSource(model, site, element->getChildText("Trait"), figures), true,
                figures};
    }
    if (kind == "RunCount")
        return {new RunCounterDataSource(), true, 0};
    if (kind == "Timestep") {
        const int figures = figuresOf(element);
        return {new TimestepDataSource(model, figures), true, figures};
    }
    if (kind == "DataHolder") {
        kelDataHolder* holder = kelDataHolder::getDataHolder(element->getChildText("Id"),
                                                             element->getChildText("Group"), true);
        // A holder that is not found gives no source and, unlike a statistic or parameter, no
        // alert.
        if (!holder)
            return {};
        setLabel(*holder, label);
        // Marked as not owned, so whoever asked must not delete it.
        return {holder, false, figuresOf(element)};
    }
    return {};
}

// Children that give no source are skipped, so positions may shift: if the second of three fails,
// entry 1 comes from the third child. The vector holds plain pointers, and the caller must delete
// those marked as owned.
std::vector<MadeDataSource> createDataSources(kelXMLElement* element, Vantor::VisibleModel* model)
{
    std::vector<MadeDataSource> made;
    if (!element)
        return made;
    kelXMLElementVector children;
    element->getAllChildren(children);
    for (kelXMLElement* child : children) {
        MadeDataSource source = createDataSource(model, child);
        if (source.source)
            made.push_back(source);
    }
    return made;
}

} // namespace nuvelo
