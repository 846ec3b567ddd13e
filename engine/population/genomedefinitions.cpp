/*
 * Checks, creates and owns the named sequences, loci and chromosomes of one species. The load
 * methods turn an XML element into arguments, hand them to the matching add method and collect
 * messages; the add methods return null without changing the maps when a check fails. Loci have to
 * exist before the chromosome that lists them, so loadChromosome makes its loci first and removes
 * them again if the chromosome is refused. Adding or removing a locus also moves mLociStamp, which
 * tells holders of locus pointers to look them up again.
 */
#include "engine/population/genomedefinitions.h"

#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <set>

namespace Vantor {

namespace {

template <typename T>
T* findIn(const std::map<kelString, T*>& map, const kelString& name)
{
    // Uses find rather than operator[], which would insert a null entry for an unknown name.
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

void addError(kelStringVector* errors, const kelString& message)
{
    // A null list is allowed and drops the message, so callers can load without collecting errors.
    if (errors)
        errors->push_back(message);
}

kelString joined(std::initializer_list<kelString> parts)
{
    kelString out;
    for (const kelString& part : parts)
        out.append(part);
    return out;
}

// "singlerate" or "singlevalue" (any letter case) selects a single rate.
bool hasSingleRate(const kelXMLElement* element)
{
    // Any other text makes the loaders choose MUTATION_NONE; neither of them passes
    // MUTATION_MATRIX.
    const kelString type = element->getChildText("MutationType").toLower();
    return type == "singlerate" || type == "singlevalue";
}

// A character child's first character; the grave accent when it is empty.
char characterOf(const kelString& text)
{
    return text.isEmpty() ? kelString::kOutOfRangeChar : text.charAt(0);
}

} // namespace

GenomeDefinitions::~GenomeDefinitions()
{
    for (auto& entry : mSequences)
        delete entry.second;
    // Loci are deleted before the chromosomes built on them, so a chromosome's destructor must not
    // use its loci.
    for (auto& entry : mLoci)
        delete entry.second;
    for (auto& entry : mChromosomes)
        delete entry.second;
}

SequenceImp* GenomeDefinitions::addSequence(const kelString& name, MutationRateType type,
                                            int32_t length,
                                            const std::vector<NucleotideFrequency>* frequencies,
                                            const kelString* initialText, bool rna, float rate)
{
    if (mSequences.count(name))
        return nullptr;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Other
    // mutation types leave the rate unchecked.
    if (type == MUTATION_SINGLE_RATE && !(rate >= 0.0f && rate <= 1.0f))
        return nullptr;
    if (type == MUTATION_MATRIX || length < 0 || length > kMaxSequenceLength)
        return nullptr;
    // Negative frequencies count as 0: -1 and 0.5 sum to 0.5 and pass, while four zeros are
    // refused. A null pointer skips the check altogether.
    if (frequencies) {
        float sum = 0.0f;
        for (const NucleotideFrequency& f : *frequencies)
            sum += f.frequency > 0.0f ? f.frequency : 0.0f;
        if (!(sum > 0.0f))
            return nullptr;
    }
    auto* sequence = new SequenceImp(name, type, length, frequencies, initialText, rna, rate);
    mSequences[name] = sequence;
    return sequence;
}

LocusImp* GenomeDefinitions::addLocus(const kelString& name, MutationRateType type,
                                      const std::vector<AlleleImp>& alleles, float rate,
                                      const std::vector<float>& matrix, bool onY)
{
    if (mLoci.count(name) || alleles.empty())
        return nullptr;
    std::set<char> values;
    float sum = 0.0f;
    for (const AlleleImp& allele : alleles) {
        // Allele values must be distinct within a locus; insert answers false in second for a
        // repeat.
        if (!values.insert(allele.value()).second)
            return nullptr;
        sum += allele.getInitialFrequency() > 0.0f ? allele.getInitialFrequency() : 0.0f;
    }
    // A locus whose alleles all have frequency 0 could never be drawn.
    if (!(sum > 0.0f))
        return nullptr;
    std::vector<float> odds = matrix;
    if (type == MUTATION_SINGLE_RATE) {
        if (!(rate >= 0.0f && rate <= 1.0f))
            return nullptr;
        const int n = int(alleles.size());
        // A lone allele has nothing to mutate into, so its 1 x 1 matrix holds 1 and
        // singleRateMatrix is not called.
        odds = n > 1 ? LocusImp::singleRateMatrix(n, rate) : std::vector<float>{1.0f};
    }
    auto* locus = new LocusImp(name, type, alleles, odds, onY);
    mLoci[name] = locus;
    ++mLociStamp;
    return locus;
}

ChromosomeImp* GenomeDefinitions::addChromosome(const kelString& name, float length,
                                                float centromereLocation,
                                                const std::vector<LocusLocation>& loci,
                                                bool sexChromosome, float yLength)
{
    if (mChromosomes.count(name) || !(length > 0.0f))
        return nullptr;
    if (!(centromereLocation > 0.0f && centromereLocation <= length))
        return nullptr;
    // At most one sex chromosome is accepted. Its centromere must also fit on the Y, so a
    // centromere at 6 with yLength 5 is refused even when length is 10. For other chromosomes
    // yLength is not checked.
    if (sexChromosome) {
        for (const auto& entry : mChromosomes) {
            if (entry.second->isSexChromosome())
                return nullptr;
        }
        if (!(centromereLocation <= yLength))
            return nullptr;
    }
    std::set<Locus*> listed;
    for (const LocusLocation& entry : loci) {
        if (!(entry.location > 0.0f && entry.location <= length) || !entry.locus)
            return nullptr;
        // The locus must be the very object owned here under its name, not merely one with an
        // equal name, and may be listed once. That makes the cast to LocusImp below valid. The
        // null test above has to come first, since getName is called here.
        if (getLocus(entry.locus->getName()) != entry.locus || !listed.insert(entry.locus).second)
            return nullptr;
    }
    auto* chromosome =
        new ChromosomeImp(name, length, centromereLocation, loci, sexChromosome, yLength);
    mChromosomes[name] = chromosome;
    // Loci are linked only after every check has passed, so a refused chromosome leaves no locus
    // pointing at it.
    for (const LocusLocation& entry : loci)
        static_cast<LocusImp*>(entry.locus)->setChromosome(chromosome);
    return chromosome;
}

// An unknown name is ignored. Pointers to the locus are invalid afterwards, and the changed stamp
// is the signal to drop them.
void GenomeDefinitions::removeLocus(const kelString& name)
{
    const auto it = mLoci.find(name);
    if (it == mLoci.end())
        return;
    delete it->second;
    mLoci.erase(it);
    ++mLociStamp;
}

SequenceImp* GenomeDefinitions::getSequence(const kelString& name) const
{
    return findIn(mSequences, name);
}

LocusImp* GenomeDefinitions::getLocus(const kelString& name) const
{
    return findIn(mLoci, name);
}

ChromosomeImp* GenomeDefinitions::getChromosome(const kelString& name) const
{
    return findIn(mChromosomes, name);
}

// Once the name is known, every failure ends with the same general message, after a more specific
// one where the length is out of range.
SequenceImp* GenomeDefinitions::loadSequence(const kelXMLElement* element,
                                             const kelString& speciesName,
                                             kelStringVector* errors)
{
    const kelXMLElement* nameElement = element->getChild("SequenceName");
    if (!nameElement) {
        addError(errors,
                 joined({"One of the sequences was not given a name for species: ", speciesName}));
        return nullptr;
    }
    const kelString name = nameElement->getText();
    const kelString failure =
        joined({"Load or creation error for sequence ", name, " in species ", speciesName});
    const kelXMLElement* lengthElement = element->getChild("SequenceLength");
    const bool singleRate = hasSingleRate(element);
    const kelXMLElement* rateElement = element->getChild("MutationRate");
    if (!lengthElement || (singleRate && !rateElement)) {
        addError(errors, failure);
        return nullptr;
    }
    // The range is tested on the double, before the narrowing to int32_t in the addSequence call,
    // so an oversized number is refused rather than converted.
    const double length = lengthElement->getFloatValue();
    if (length < 0 || length > kMaxSequenceLength) {
        addError(errors, joined({"The length of sequence ", name, " must lie between 0 and ",
                                 kelString::fromInt(kMaxSequenceLength)}));
        addError(errors, failure);
        return nullptr;
    }
    const bool rna = element->getChild("IsRNA") && element->getChild("IsRNA")->getBoolValue();
    std::vector<NucleotideFrequency> frequencies;
    const kelXMLElement* frequencyElement = element->getChild("InitNucleotideFrequencies");
    if (frequencyElement) {
        // The letters decide which tags are read: with IsRNA set, FrequencyU is required in place
        // of FrequencyT. All four must be present once the parent element exists.
        const char letters[4] = {'A', rna ? 'U' : 'T', 'C', 'G'};
        for (char letter : letters) {
            kelString tag("Frequency");
            tag.append(kelString::fromChar(letter));
            const kelXMLElement* child = frequencyElement->getChild(tag);
            if (!child) {
                addError(errors, failure);
                return nullptr;
            }
            frequencies.push_back({letter, float(child->getFloatValue())});
        }
    }
    const kelXMLElement* initialElement = element->getChild("InitialSequence");
    const kelString initialText = initialElement ? initialElement->getText() : kelString();
    SequenceImp* sequence =
        addSequence(name, singleRate ? MUTATION_SINGLE_RATE : MUTATION_NONE, int32_t(length),
                    frequencyElement ? &frequencies : nullptr,
                    initialElement ? &initialText : nullptr, rna,
                    rateElement ? float(rateElement->getFloatValue()) : 0.0f);
    if (!sequence)
        addError(errors, failure);
    return sequence;
}

LocusImp* GenomeDefinitions::loadLocus(const kelXMLElement* element, const kelString& speciesName,
                                       kelStringVector* errors)
{
    const kelXMLElement* nameElement = element->getChild("LocusName");
    if (!nameElement)
        return nullptr;
    const kelString name = nameElement->getText();
    const kelString failure =
        joined({"Load or creation error for allele ", name, " in species ", speciesName});
    const bool singleRate = hasSingleRate(element);
    const kelXMLElement* rateElement = element->getChild("MutationRate");
    const kelXMLElement* onYElement = element->getChild("OnYChromosome");
    const bool onY = !onYElement || onYElement->getBoolValue();
    std::vector<AlleleImp> alleles;
    // A locus absent from the Y gets an extra allele N in first place. Its frequency of 0 adds
    // nothing to the sum addLocus checks, and a listed allele that also uses the value N makes
    // addLocus refuse the locus as having a repeat.
    if (!onY)
        alleles.emplace_back('N', "Null allele", 0.0f, "");
    const kelXMLElement* countElement = element->getChild("AlleleCount");
    kelXMLElementVector alleleElements;
    element->getChildren(alleleElements, {"Allele"});
    // AlleleCount wins over any Allele elements. A count of 3 makes alleles 0, 1 and 2, each with
    // frequency 1.
    if (countElement) {
        // A count of 11 or more reaches i = 10, whose first character 1 repeats that of i = 1, so
        // addLocus refuses the locus.
        const int count = countElement->getIntValue();
        // Values repeat past ten, which the creation refuses; stop there
        // rather than build a huge list first.
        for (int i = 0; i < count && i <= 10; ++i)
            alleles.emplace_back(kelString::fromInt(i).charAt(0), "", 1.0f, "");
    } else {
        if (alleleElements.empty())
            return nullptr;
        for (const kelXMLElement* child : alleleElements) {
            const kelXMLElement* frequency = child->getChild("InitialFrequency");
            alleles.emplace_back(characterOf(child->getChildText("AlleleValue")),
                                 child->getChildText("AlleleDescription"),
                                 frequency ? float(frequency->getFloatValue()) : 1.0f,
                                 child->getChildText("DNASequence"));
        }
    }
    bool anyDrawable = false;
    for (const AlleleImp& allele : alleles)
        anyDrawable = anyDrawable || allele.getInitialFrequency() > 0.0f;
    if (!anyDrawable)
        addError(errors, joined({"All initial allele frequencies of locus ", name, " are 0"}));
    LocusImp* locus = nullptr;
    if (anyDrawable && (!singleRate || rateElement))
        locus = addLocus(name, singleRate ? MUTATION_SINGLE_RATE : MUTATION_NONE, alleles,
                         rateElement ? float(rateElement->getFloatValue()) : 0.0f, {}, onY);
    if (!locus)
        addError(errors, failure);
    return locus;
}

ChromosomeImp* GenomeDefinitions::loadChromosome(const kelXMLElement* element,
                                                 const kelString& speciesName, bool diploid,
                                                 kelStringVector* errors)
{
    const kelXMLElement* nameElement = element->getChild("ChromosomeName");
    if (!nameElement) {
        addError(errors,
                 joined({"One of the chromosomes not given a name for species ", speciesName}));
        return nullptr;
    }
    const kelString name = nameElement->getText();
    const kelString failure =
        joined({"Load or creation error for chromosome ", name, " in species ", speciesName});
    const kelXMLElement* lengthElement = element->getChild("ChromosomeLength");
    const kelXMLElement* centromereElement = element->getChild("CentromereLocation");
    if (!lengthElement || !centromereElement) {
        addError(errors, failure);
        return nullptr;
    }
    const float length = float(lengthElement->getFloatValue());
    const kelXMLElement* sexElement = element->getChild("SexChromosome");
    // In a haploid species the flag is ignored, and yLength then equals length.
    const bool sex = diploid && sexElement && sexElement->getBoolValue();
    const kelXMLElement* yElement = element->getChild("YChromosomeLength");
    const float yLength = sex && yElement ? float(yElement->getFloatValue()) : length;

    std::vector<LocusLocation> loci;
    std::vector<kelString> madeHere;
    // Cleared when a locus has no location. The loop still goes on, so the remaining loci are read
    // and their errors collected, but the chromosome is not made.
    bool complete = true;
    kelXMLElementVector entries;
    element->getChildren(entries, {"LocusOnChromosome"});
    for (const kelXMLElement* entry : entries) {
        const kelXMLElement* locationElement = entry->getChild("Location");
        const kelXMLElement* locusElement = entry->getChild("Locus");
        LocusImp* locus = locusElement ? loadLocus(locusElement, speciesName, errors) : nullptr;
        if (!locus)
            continue;
        // Recorded before the location test, so a locus without a location is also removed on
        // failure. Names already taken do not get here, because loadLocus answers null for them,
        // so an older locus is not removed.
        madeHere.push_back(locus->getName());
        if (!locationElement) {
            complete = false;
            continue;
        }
        loci.push_back({locus, float(locationElement->getFloatValue())});
    }
    ChromosomeImp* chromosome =
        complete ? addChromosome(name, length, float(centromereElement->getFloatValue()), loci,
                                 sex, yLength)
                 : nullptr;
    // removeLocus requires that no chromosome names the locus, which holds here since none was
    // created.
    if (!chromosome) {
        for (const kelString& locusName : madeHere)
            removeLocus(locusName);
        addError(errors, failure);
    }
    return chromosome;
}

} // namespace Vantor
