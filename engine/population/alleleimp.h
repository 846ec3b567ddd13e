// AlleleImp: one allele of a locus, as the species defines it.
//
// A plain value object: the locus owns its alleles and normalises their
// initial frequencies. The DNA keeps only the nucleotide letters a, c, g, t
// and u, upper-cased; every other character of the given text is dropped.
#pragma once

#include "engine/population/allele.h"

namespace Vantor {

class AlleleImp : public Allele
{
public:
    AlleleImp(char value, kelString description, float initialFrequency, const kelString& dna);
    AlleleImp(const AlleleImp&) = default;
    AlleleImp& operator=(const AlleleImp&) = default;

    char getAlleleValue() override { return mValue; }
    kelString getDescription() override { return mDescription; }
    std::vector<char> getDNASequence() override { return mDnaSequence; }
    ~AlleleImp() override;

    char value() const { return mValue; }
    float getInitialFrequency() const { return mInitialFrequency; }
    void setInitialFrequency(float frequency) { mInitialFrequency = frequency; }

    // The nucleotide letters of text, upper-cased, others dropped.
    static std::vector<char> nucleotidesOf(const kelString& text);

private:
    char mValue;
    kelString mDescription;
    float mInitialFrequency;
    std::vector<char> mDnaSequence;
};

} // namespace Vantor
