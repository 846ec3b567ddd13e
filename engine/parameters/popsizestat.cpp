/*
 * Reports how many individuals are left after the inherited selection, and builds a matching data
 * label. Subclasses change the count by overriding the filter, not the calculation.
 */
#include "engine/parameters/popsizestat.h"

#include "engine/population/traitfilter.h"

namespace Vantor {

PopSizeStat::PopSizeStat(VisibleModel* model) : ModelStat("POP_SIZE", model, kelString())
{
    addLinkType("int");
}

void PopSizeStat::calculate(kelDataPacket& packet)
{
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    packet.addInt(int32_t(individuals.size()), kelDataPacket::kDefaultKey);
}

void PopSizeStat::getSuggestedDataLabels(kelDataPacket& packet)
{
    kelString label = "Pop_Size";
    // Two filters with texts A and B give "Pop_Size_A_B"; with no filter the label stays
    // "Pop_Size".
    for (TraitFilter* filter : getTraitFilters())
        label += "_" + filter->getStatesText();
    packet.addString(label, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
