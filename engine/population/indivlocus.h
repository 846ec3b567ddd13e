// IndivLocus and DiploidIndivLocus: an individual's alleles at one locus.
//
// Plain holders owned by their individual; a haploid genome (and every gamete)
// holds an IndivLocus, a diploid genome a DiploidIndivLocus. The individual's
// operations keep the chromosome maps in step with them.
#pragma once

namespace Vantor {

class IndivLocus
{
public:
    explicit IndivLocus(char allele1) : allele1(allele1) {}
    virtual ~IndivLocus();

    char allele1;
};

class DiploidIndivLocus : public IndivLocus
{
public:
    DiploidIndivLocus(char allele1, char allele2) : IndivLocus(allele1), allele2(allele2) {}
    ~DiploidIndivLocus() override;

    char allele2;
};

} // namespace Vantor
