/*
 * Builds an allele from its parts, reducing the given text to nucleotide letters once, at
 * construction.
 */
#include "engine/population/alleleimp.h"

namespace Vantor {

AlleleImp::AlleleImp(char value, kelString description, float initialFrequency,
                     const kelString& dna)
    : mValue(value), mDescription(std::move(description)), mInitialFrequency(initialFrequency),
      mDnaSequence(nucleotidesOf(dna))
{
}

AlleleImp::~AlleleImp() = default;

std::vector<char> AlleleImp::nucleotidesOf(const kelString& text)
{
    std::vector<char> out;
    for (char c : text) {
        // Only a to z are shifted; "acg-n u" gives A, C, G, U, since N fails the test below.
        const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (upper == 'A' || upper == 'C' || upper == 'G' || upper == 'T' || upper == 'U')
            out.push_back(upper);
    }
    return out;
}

} // namespace Vantor
