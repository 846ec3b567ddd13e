// StatTable: a two-column view listing model statistics, a label on the left
// and the statistic's current value on the right, one row per entry. It
// refreshes as a stepper after model steps and when the population changes
// ("IndividualEvent", "ModelEvent", "Transplantation", "SpeciesRemoved").
//
// Each StatTableEntry is a data holder answering the value the table shows
// ("" before the first refresh), so pages and macros read the same text. An
// entry whose statistic did not load keeps its label and an empty value.
//
// The table owns its entries, which own their statistics and leave the data
// holder registry when deleted. Main thread only.
#pragma once

#include "app/core/dostepper.h"
#include "app/ui/graphs/viewstatloader.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <memory>
#include <vector>

class kelStat;
class kelStatLoader;

namespace nuvelo {

class StatTableEntry : public kelDataHolder
{
public:
    StatTableEntry(kelXMLElement* element, int defaultSigFigs, kelStatLoader* loader);
    ~StatTableEntry() override;

    kelString getData() override { return value_; }
    void setData(const kelString&) override {}

    // Writes the statistic's current value (nothing without a statistic).
    void refresh();
    const kelString& getLabel() const { return label_; }
    const kelString& getValueText() const { return value_; }
    const kelColor& getTextColor() const { return textColor_; }
    int getSigFigs() const { return sigFigs_; }
    bool hasStatistic() const { return stat_ != nullptr; }

private:
    kelColor textColor_{0.f, 0.f, 0.f, 1.f};
    kelString label_;
    kelString value_;
    std::unique_ptr<kelStat> stat_;
    int sigFigs_ = 3;
};

class StatTable : public kelView, public DoStepper
{
    Q_OBJECT
public:
    enum Align { Centre = 0, Left = 1, Right = 2 };

    StatTable(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~StatTable() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "StatTable"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void render() override;
    void doStep() override;
    void afterStep() override {}

    const std::vector<std::unique_ptr<StatTableEntry>>& getEntries() const { return entries_; }
    int getLabelWidth() const { return labelWidth_; }
    Align getLabelAlign() const { return labelAlign_; }
    Align getValueAlign() const { return valueAlign_; }
    // The row height used for drawing (0 without entries).
    int rowHeight() const;

private:
    ViewStatLoader statLoader_;
    std::vector<std::unique_ptr<StatTableEntry>> entries_;
    int defaultSigFigs_ = 3;
    int labelWidth_ = 0;
    int rowHeight_ = -1;
    Align labelAlign_ = Centre;
    Align valueAlign_ = Centre;
};

} // namespace nuvelo
