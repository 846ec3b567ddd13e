// PopSizeStat ("POP_SIZE"): the number of individuals the statistic works on
// (the explicit set, or the species at the chosen site or every site, through
// the trait filters). The subclasses that count on one side of an object or
// inside objects narrow that set and report the same id. Linkable as "int".
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class PopSizeStat : public ModelStat
{
public:
    explicit PopSizeStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_INT; }
    // "Pop_Size", then "_" and each trait filter's text, as one label.
    void getSuggestedDataLabels(kelDataPacket& packet) override;

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
