/*
 * Gives a data source its identity and its text form. configureSourceXML enters the object in a
 * process-wide id map, findSource looks ids up there and falls back on a data holder, and the
 * destructor takes the entry out again. Text comes from a packet, either the caller's or one
 * filled on the spot through the virtual getCurrentDataValues.
 */
#include "toolkit/data/keldatapacketsource.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/xml/kelxmlelement.h"

kelIdRegistry<kelDataPacketSource>& kelDataPacketSource::sources()
{
    // Built on first use and never destroyed, so sources that outlive static
    // destruction can still unregister.
    static auto* registry = new kelIdRegistry<kelDataPacketSource>();
    return *registry;
}

// The source can be found by its id from here on, before the constructor body of a derived class
// has run.
kelDataPacketSource::kelDataPacketSource(kelXMLElement* element) { configureSourceXML(element); }

kelDataPacketSource::~kelDataPacketSource() { unregisterSource(); }

void kelDataPacketSource::unregisterSource()
{
    if (!mSourceId.isEmpty())
        sources().remove(mSourceId, this);
}

kelString kelDataPacketSource::getDataValueText(int figures, kelDataPacket* packet)
{
    if (packet)
        return packet->getValueText(figures, kelDataPacket::kDefaultKey);
    kelDataPacket fresh;
    getCurrentDataValues(fresh);
    return fresh.getValueText(figures, kelDataPacket::kDefaultKey);
}

bool kelDataPacketSource::isDataHolder() const { return mDataHolderFlag; }

kelString kelDataPacketSource::getData() { return getDataValueText(mSignificantFigures); }

void kelDataPacketSource::setData(const kelString&) {}

void kelDataPacketSource::configureSourceXML(kelXMLElement* element)
{
    if (!element)
        return;
    if (kelXMLElement* id = element->getChild("Id")) {
        // A source that is given a new id gives up the entry of its old one.
        unregisterSource();
        mSourceId = id->getText(false);
        // enter ignores an empty id, so an empty "Id" element only takes the source out of the
        // map.
        sources().enter(mSourceId, this);
    }
    if (kelXMLElement* label = element->getChild("Label"))
        mLabel = label->getText(false);
}

kelDataPacketSource* kelDataPacketSource::findSource(const kelString& id)
{
    if (id.isEmpty())
        return nullptr;
    if (kelDataPacketSource* source = sources().find(id))
        return source;
    return kelDataHolder::getDataHolder(id, kelString(), true);
}
