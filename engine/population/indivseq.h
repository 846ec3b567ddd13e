// IndivSeq: an individual's own copy of one sequence of its species.
//
// A plain holder owned by its individual, which reads and changes the bytes
// (one nucleotide letter each). The length is fixed when the copy is made.
#pragma once

#include <vector>

namespace Vantor {

class IndivSeq
{
public:
    explicit IndivSeq(std::vector<char> nucleotides) : mNucleotides(std::move(nucleotides)) {}
    virtual ~IndivSeq();

    std::vector<char>& nucleotides() { return mNucleotides; }

private:
    std::vector<char> mNucleotides;
};

} // namespace Vantor
