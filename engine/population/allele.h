// Allele: the published face of one allele of a locus.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Allele
{
public:
    virtual ~Allele() = default;

    virtual char getAlleleValue() = 0;
    virtual kelString getDescription() = 0;
    virtual std::vector<char> getDNASequence() = 0;
};

} // namespace Vantor
