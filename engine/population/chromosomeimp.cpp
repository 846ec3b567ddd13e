/*
 * Builds a chromosome from values its caller has already settled and writes it out as a tree of
 * XML elements. The constructor just stores what it is given, so the writer turns the fields into
 * text as they stand; the sex-chromosome flag and the type of each locus decide which optional
 * parts appear.
 */
#include "engine/population/chromosomeimp.h"

#include "engine/population/locus.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

ChromosomeImp::ChromosomeImp(kelString name, float length, float centromereLocation,
                             std::vector<LocusLocation> loci, bool sexChromosome, float yLength)
    : mName(std::move(name)), mLength(length), mCentromereLocation(centromereLocation),
      mLoci(std::move(loci)), mSexChromosome(sexChromosome), mYLength(yLength)
{
}

ChromosomeImp::~ChromosomeImp() = default;

kelXMLElement* ChromosomeImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Chromosome");
    element->addChild(new kelXMLElement("ChromosomeName", mName));
    element->addChild(new kelXMLElement("ChromosomeLength", kelTools::formatShortest(mLength)));
    element->addChild(
        new kelXMLElement("CentromereLocation", kelTools::formatShortest(mCentromereLocation)));
    if (mSexChromosome) {
        element->addChild(new kelXMLElement("SexChromosome", "true"));
        element->addChild(new kelXMLElement("YChromosomeLength", kelTools::formatShortest(mYLength)));
    }
    for (const LocusLocation& entry : mLoci) {
        // The cast gives null both for a null locus and for one that is not a kelXMLSaver. Such an
        // entry is left out whole, its location included.
        auto* saver = dynamic_cast<kelXMLSaver*>(entry.locus);
        if (!saver)
            continue;
        auto* child = new kelXMLElement("LocusOnChromosome");
        child->addChild(new kelXMLElement("Location", kelTools::formatShortest(entry.location)));
        child->addChild(saver->makeXMLRepresentation());
        element->addChild(child);
    }
    return element;
}

} // namespace Vantor
