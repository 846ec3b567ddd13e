// kelDataPacketSource: everything that can be sampled or plotted (data
// holders, statistics, the time step, formatters) fills data packets.
//
// Sources that content names by id are found through one process-wide map of
// plain references (a source is owned by whoever made it). A source stays in
// the map from its configuration until its destruction or until another source
// takes its id; it only ever removes its own entry, so destroying a source that
// lost its id to a later one leaves the later one findable. The map belongs to
// the main thread.
#pragma once

#include "toolkit/text/kelstring.h"

#include "toolkit/data/kelidregistry.h"

class kelDataPacket;
class kelXMLElement;

class kelDataPacketSource
{
public:
    static constexpr int kDefaultSignificantFigures = 4;

    explicit kelDataPacketSource(kelXMLElement* element = nullptr);
    kelDataPacketSource(const kelDataPacketSource&) = delete;
    kelDataPacketSource& operator=(const kelDataPacketSource&) = delete;
    virtual ~kelDataPacketSource();

    // Fills the packet with the current data.
    virtual void getCurrentDataValues(kelDataPacket& packet) = 0;
    // The values of the packet (or, without one, of a fresh packet filled by
    // getCurrentDataValues) under the default key, floats with `figures`
    // significant figures.
    virtual kelString getDataValueText(int figures, kelDataPacket* packet = nullptr);
    // Fills the packet with the labels the source proposes.
    virtual void getSuggestedDataLabels(kelDataPacket& packet) = 0;
    virtual bool isDataHolder() const;
    // The current value as text; here getDataValueText with the source's figures.
    virtual kelString getData();
    // Sets the value from a text; a plain source ignores it.
    virtual void setData(const kelString& text);

    // Reads "Id" (registering the source under it when not empty, in place of
    // any other) and "Label" from the element; nothing for a null element.
    void configureSourceXML(kelXMLElement* element);

    const kelString& getSourceId() const { return mSourceId; }
    const kelString& getLabel() const { return mLabel; }
    int getSignificantFigures() const { return mSignificantFigures; }

    // Null for an empty id; the registered source; otherwise the data holder
    // of that name in the empty group, created when missing.
    static kelDataPacketSource* findSource(const kelString& id);

protected:
    void setDataHolderFlag(bool flag) { mDataHolderFlag = flag; }
    void setSignificantFigures(int figures) { mSignificantFigures = figures; }

private:
    static kelIdRegistry<kelDataPacketSource>& sources();
    void unregisterSource();

    kelString mSourceId;
    kelString mLabel;
    bool mDataHolderFlag = false;
    int mSignificantFigures = kDefaultSignificantFigures;
};
