// kelStatLoader: builds a statistic from its "Stat" element for the views that
// show it (graphs, tables, images). The engine's model is one.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlelement.h"

#include <vector>

class kelStat;

class kelStatLoader
{
public:
    virtual ~kelStatLoader() = default;

    // A new statistic owned by the caller, or null; problems are appended to
    // errors.
    virtual kelStat* loadStatistic(kelXMLElement* element, kelStringVector* errors) = 0;

    // The statistics of the element's "Stat" children (of its "KelStat"
    // children when it has none), in order, each owned by the caller; those
    // that cannot be made are left out.
    std::vector<kelStat*> loadStatChildren(kelXMLElement* element)
    {
        std::vector<kelStat*> made;
        kelXMLElementVector stats;
        element->getChildrenWithTags(stats, "Stat");
        if (stats.empty())
            element->getChildrenWithTags(stats, "KelStat");
        for (kelXMLElement* s : stats) {
            kelStringVector errors;
            if (kelStat* stat = loadStatistic(s, &errors))
                made.push_back(stat);
        }
        return made;
    }
};
