// A diploid species "Vole" in the stat world's model, for the genetic
// statistics: the locus "Coat" (alleles a and b), the four-base sequence
// "Gene", and helpers that make individuals (owned here) carrying chosen
// alleles or bases.
#pragma once

#include "engine/population/alleleimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/sequenceimp.h"
#include "tests/engine/parameters/stat_world.h"

#include <cstring>
#include <memory>
#include <vector>

namespace StatTests {

inline std::vector<char> letters(const char* text)
{
    return std::vector<char>(text, text + std::strlen(text));
}

struct GeneWorld
{
    GeneWorld()
    {
        world.full.addSpecies(vole = new EngineDoubles::TestSpecies("Vole"));
        coat = addLocus("Coat", "ab");
        const kelString initial("ACGT");
        gene = vole->genome().addSequence("Gene", MUTATION_NONE, 4, nullptr, &initial, false, 0.0f);
    }
    // A locus of the vole with these alleles, in this order, at even odds.
    Locus* addLocus(const char* name, const char* alleles)
    {
        std::vector<AlleleImp> made;
        for (const char* allele = alleles; *allele; ++allele)
            made.emplace_back(*allele, kelString(), 1.0f / float(std::strlen(alleles)), kelString());
        return vole->genome().addLocus(name, MUTATION_NONE, made, 0.0f, {}, false);
    }
    IndividualImp* carrier(char first, char second, bool gamete = false)
    {
        return carrierAt(coat, first, second, gamete);
    }
    IndividualImp* carrierAt(Locus* locus, char first, char second, bool gamete = false)
    {
        auto* made = gamete ? new EngineDoubles::TestGamete(vole) : new IndividualImp(vole);
        owned.emplace_back(made);
        if (gamete)
            made->addLocusCopy(locus, first);
        else
            made->addLocusCopy(locus, first, second);
        return made;
    }
    IndividualImp* withGene(const char* bases)
    {
        owned.emplace_back(new IndividualImp(vole));
        owned.back()->addSequenceCopy(gene, letters(bases));
        return owned.back().get();
    }
    std::unique_ptr<ModelStat> stat(const char* id)
    {
        auto made = makeStat(id, &world.model);
        made->setSpecies(vole);
        return made;
    }

    StatWorld world;
    EngineDoubles::TestSpecies* vole = nullptr;
    Locus* coat = nullptr;
    Sequence* gene = nullptr;
    std::vector<std::unique_ptr<IndividualImp>> owned;
};

// The statistic a "Stat" element makes, loaded into the model; messages go
// to errors.
inline std::unique_ptr<ModelStat> loadStat(const kelString& text, VisibleModel* model,
                                           kelStringVector& errors)
{
    std::vector<TempLinkedParamValue> links;
    auto element = parseElement(text);
    LoadContext context(model, links, errors);
    return std::unique_ptr<ModelStat>(ModelStat::loadStatistic(element.get(), context));
}

// The element's text without its "SpeciesName" of the vole.
inline kelString withoutSpecies(const kelString& text)
{
    kelString out(text);
    out.replace("<SpeciesName>Vole</SpeciesName>", "");
    return out;
}

inline kelString textOf(ModelStat& stat, const char* name)
{
    kelString value;
    stat.getParameter(name)->getValue(&value, "string", 4);
    return value;
}

inline void setText(ModelStat& stat, const char* name, const char* text)
{
    const kelString value(text);
    stat.getParameter(name)->setValue(&value, "string");
}

} // namespace StatTests
