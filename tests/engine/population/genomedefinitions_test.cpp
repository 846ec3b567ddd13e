/*
 * Checks how a genome's sequences, loci and chromosomes are created, read from XML, written back
 * and mutated. GenomeDefinitions makes and holds the definitions: its add methods take values, its
 * load methods take elements, and both return null when they refuse, which must leave no partial
 * entry behind. Tests that draw at random first set the shared state in kelTools, so their results
 * repeat, and then compare counts with the expected odds within a tolerance. Refused loads are
 * also checked for the last message they leave.
 */
#include "engine/population/genomedefinitions.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

std::unique_ptr<kelXMLElement> parseGenome(const char* text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// Makes one allele for each character, all with weight 1, so that a draw from the locus is even.
// Names and DNA are left blank.
std::vector<AlleleImp> alleles(const char* values)
{
    std::vector<AlleleImp> out;
    for (const char* c = values; *c; ++c)
        out.emplace_back(*c, "", 1.0f, "");
    return out;
}

kelString text(const std::vector<char>& bytes)
{
    return kelString::fromCharVector(bytes);
}

} // namespace

// Without given frequencies the four bases are equally likely, so 4000 draws should give about
// 1000 of each. The spread of such a count is about 27, which makes the margin of 120 a wide one.
TEST(GenomeSequence, DefaultsDrawEvenOddsAndRnaNeverDrawsT)
{
    kelTools::sRandomState = -11;
    GenomeDefinitions genome;
    SequenceImp* dna = genome.addSequence("d", MUTATION_NONE, 4000, nullptr, nullptr, false, 0);
    SequenceImp* rna = genome.addSequence("r", MUTATION_NONE, 4000, nullptr, nullptr, true, 0);
    ASSERT_TRUE(dna && rna);
    EXPECT_FALSE(dna->hasFixedInitialSequence());
    const kelString d = text(dna->getInitialSequence());
    const kelString r = text(rna->getInitialSequence());
    EXPECT_EQ(d.size(), 4000);
    for (char c : {'A', 'C', 'G', 'T'})
        EXPECT_NEAR(d.count(c), 1000, 120) << c;
    EXPECT_EQ(r.count('T'), 0);
    // U takes the place of T in RNA, so about 1000 are expected here too; the limit only has to
    // rule out U being rare or missing.
    EXPECT_GT(r.count('U'), 800);
}

// Two genomes are needed because one genome refuses a second sequence with the same name.
TEST(GenomeSequence, SeededDrawsRepeat)
{
    GenomeDefinitions a, b;
    kelTools::sRandomState = -5;
    const kelString first = text(a.addSequence("s", MUTATION_NONE, 50, nullptr, nullptr, false, 0)
                                     ->getInitialSequence());
    // The state has moved on since the first sequence was made. It is put back before addSequence,
    // so that any draw made on creation or on reading starts from the same point in both runs.
    kelTools::sRandomState = -5;
    const kelString second = text(b.addSequence("s", MUTATION_NONE, 50, nullptr, nullptr, false, 0)
                                      ->getInitialSequence());
    EXPECT_EQ(first, second);
}

// Given text is used only if its length equals the sequence's. Lower case becomes upper case and a
// letter that is no base is replaced by a drawn one, so "acgx" gives "ACG" and then any of the
// four. Text of the wrong length is neither padded nor refused: the sequence is drawn as if none
// had been given.
TEST(GenomeSequence, InitialTextIsKeptOnlyAtTheRightLength)
{
    GenomeDefinitions genome;
    const kelString mixed("acgx");
    SequenceImp* fixed = genome.addSequence("f", MUTATION_NONE, 4, nullptr, &mixed, false, 0);
    const kelString value = text(fixed->getInitialSequence());
    EXPECT_TRUE(fixed->hasFixedInitialSequence());
    EXPECT_EQ(value.left(3), kelString("ACG"));
    EXPECT_NE(kelString("ACGT").indexOf(value.charAt(3)), -1);
    const kelString shortText("AC");
    SequenceImp* drawn = genome.addSequence("g", MUTATION_NONE, 4, nullptr, &shortText, false, 0);
    EXPECT_FALSE(drawn->hasFixedInitialSequence());
    EXPECT_EQ(drawn->getInitialSequence().size(), 4u);
}

TEST(GenomeSequence, MutationTable)
{
    GenomeDefinitions genome;
    SequenceImp* dna = genome.addSequence("d", MUTATION_NONE, 1, nullptr, nullptr, false, 0);
    SequenceImp* rna = genome.addSequence("r", MUTATION_NONE, 1, nullptr, nullptr, true, 0);
    struct Case { SequenceImp* seq; char from; int kind; char to; };
    // The kind, 0 to 2, picks among the three other bases in the order A, T, C, G with the current
    // one left out. For C that leaves A, T, G, so kind 1 gives T; for G it leaves A, T, C, so kind
    // 2 gives C. RNA uses the same order with U in place of T, and a byte that is no base stays as
    // it is.
    const Case cases[] = {{dna, 'A', 0, 'T'}, {dna, 'A', 1, 'C'}, {dna, 'A', 2, 'G'},
                          {dna, 'C', 0, 'A'}, {dna, 'C', 1, 'T'}, {dna, 'C', 2, 'G'},
                          {dna, 'G', 0, 'A'}, {dna, 'G', 1, 'T'}, {dna, 'G', 2, 'C'},
                          {dna, 'T', 0, 'A'}, {dna, 'T', 1, 'C'}, {dna, 'T', 2, 'G'},
                          {rna, 'A', 0, 'U'}, {rna, 'C', 1, 'U'}, {rna, 'U', 2, 'G'},
                          {dna, 'x', 1, 'x'}};
    for (const Case& c : cases) {
        std::vector<char> bytes{c.from};
        c.seq->mutateNucleotide(bytes, 0, c.kind);
        EXPECT_EQ(bytes[0], c.to) << c.from << c.kind;
    }
}

// The mutation type decides before the rate does: MUTATION_NONE with a rate of 1 changes nothing.
// Both sequences are defined with length 0, yet all 2000 bytes passed in are worked on, so mutate
// goes by the vector and not by the defined length.
TEST(GenomeSequence, MutateFollowsTheRate)
{
    kelTools::sRandomState = -3;
    GenomeDefinitions genome;
    SequenceImp* none = genome.addSequence("n", MUTATION_NONE, 0, nullptr, nullptr, false, 1);
    SequenceImp* often = genome.addSequence("o", MUTATION_SINGLE_RATE, 0, nullptr, nullptr, false, 0.5f);
    std::vector<char> a(2000, 'A'), b(2000, 'A');
    none->mutate(a);
    often->mutate(b);
    EXPECT_EQ(text(a).count('A'), 2000);
    EXPECT_NEAR(text(b).count('A'), 1000, 100);
    // At a rate of 0.5 about 1000 bytes change, and they spread evenly over the three other bases,
    // which gives about 333 of each.
    EXPECT_NEAR(text(b).count('T'), 333, 70);
}

// A rate of exactly 1 is still accepted, while 1.5 is not. The second call is refused only for its
// name, which the first has already taken.
TEST(GenomeSequence, CreationChecks)
{
    GenomeDefinitions genome;
    EXPECT_TRUE(genome.addSequence("s", MUTATION_SINGLE_RATE, 3, nullptr, nullptr, false, 1.0f));
    EXPECT_FALSE(genome.addSequence("s", MUTATION_NONE, 3, nullptr, nullptr, false, 0));
    EXPECT_FALSE(genome.addSequence("t", MUTATION_SINGLE_RATE, 3, nullptr, nullptr, false, 1.5f));
    EXPECT_FALSE(genome.addSequence("u", MUTATION_NONE, -1, nullptr, nullptr, false, 0));
    // Frequencies are relative weights, so four zeros leave nothing to draw from and the sequence
    // is refused.
    const std::vector<NucleotideFrequency> zero{{'A', 0}, {'T', 0}, {'C', 0}, {'G', 0}};
    EXPECT_FALSE(genome.addSequence("v", MUTATION_NONE, 3, &zero, nullptr, false, 0));
}

TEST(GenomeSequence, ElementRoundTrip)
{
    auto element = parseGenome("<Sequence><SequenceName>COI</SequenceName><SequenceLength>8</SequenceLength>"
                         "<MutationType>SingleRate</MutationType><MutationRate>0.01</MutationRate>"
                         "<InitNucleotideFrequencies><FrequencyA>1</FrequencyA><FrequencyT>1</FrequencyT>"
                         "<FrequencyC>1</FrequencyC><FrequencyG>5</FrequencyG></InitNucleotideFrequencies>"
                         "<InitialSequence>ACGTACGT</InitialSequence></Sequence>");
    GenomeDefinitions first, second;
    kelStringVector errors;
    SequenceImp* read = first.loadSequence(element.get(), "Mouse", &errors);
    ASSERT_TRUE(read);
    EXPECT_TRUE(errors.empty());
    std::unique_ptr<kelXMLElement> written(read->makeXMLRepresentation());
    // The written element goes into a second genome, because the first already holds "COI" and
    // would refuse it as a duplicate.
    SequenceImp* again = second.loadSequence(written.get(), "Mouse", &errors);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getMutationRateType(), MUTATION_SINGLE_RATE);
    EXPECT_FLOAT_EQ(again->getMutationRate(), 0.01f);
    EXPECT_TRUE(again->hasFixedInitialSequence());
    EXPECT_EQ(text(again->getInitialSequence()), kelString("ACGTACGT"));
    const auto freqs = again->getInitialNucleotideFrequencies();
    ASSERT_EQ(freqs.size(), 4u);
    // Frequencies come back in the order A, T, C, G, so index 3 is G. They are scaled to add up to
    // 1: the weights 1, 1, 1 and 5 total 8, and 5 / 8 = 0.625.
    EXPECT_EQ(freqs[3].nucleotide, 'G');
    EXPECT_NEAR(freqs[3].frequency, 0.625f, 1e-5);
}

// A missing name gets a message of its own, since there is nothing to call the sequence by. A
// missing length, an excessive length and a refused mutation type all end in the same general
// message.
TEST(GenomeSequence, LoadErrors)
{
    struct Case { const char* xml; const char* message; };
    const Case cases[] = {
        {"<Sequence><SequenceLength>3</SequenceLength></Sequence>",
         "One of the sequences was not given a name for species: Mouse"},
        {"<Sequence><SequenceName>S</SequenceName></Sequence>",
         "Load or creation error for sequence S in species Mouse"},
        {"<Sequence><SequenceName>S</SequenceName><SequenceLength>99999999</SequenceLength></Sequence>",
         "Load or creation error for sequence S in species Mouse"},
        {"<Sequence><SequenceName>S</SequenceName><SequenceLength>3</SequenceLength>"
         "<MutationType>singlevalue</MutationType></Sequence>",
         "Load or creation error for sequence S in species Mouse"},
    };
    for (const Case& c : cases) {
        GenomeDefinitions genome;
        kelStringVector errors;
        auto element = parseGenome(c.xml);
        EXPECT_FALSE(genome.loadSequence(element.get(), "Mouse", &errors)) << c.xml;
        ASSERT_FALSE(errors.empty()) << c.xml;
        // Only the last message is compared, so a more detailed one may come before it.
        EXPECT_EQ(errors.back(), kelString(c.message));
        EXPECT_TRUE(genome.sequences().empty());
    }
}

// A locus marked as not on the Y chromosome gets an extra allele 'N' at index 0, ahead of the two
// listed. Its frequency is 0, so it is not drawn at the start, and the listed alleles, which give
// no frequency, share the odds at 0.5 each.
TEST(GenomeLocus, NullAlleleComesFirstWhenNotOnY)
{
    auto element = parseGenome("<Locus><LocusName>Eye</LocusName><OnYChromosome>false</OnYChromosome>"
                         "<Allele><AlleleValue>A</AlleleValue></Allele>"
                         "<Allele><AlleleValue>a</AlleleValue><DNASequence>acgxt</DNASequence></Allele></Locus>");
    GenomeDefinitions genome;
    LocusImp* locus = genome.loadLocus(element.get(), "Mouse", nullptr);
    ASSERT_TRUE(locus);
    ASSERT_EQ(locus->getAlleleCount(), 3);
    EXPECT_EQ(locus->getAlleles()[0]->getAlleleValue(), 'N');
    EXPECT_EQ(locus->getAlleleDescription('N'), kelString("Null allele"));
    EXPECT_FLOAT_EQ(locus->alleles()[0].getInitialFrequency(), 0.0f);
    EXPECT_FLOAT_EQ(locus->alleles()[1].getInitialFrequency(), 0.5f);
    EXPECT_TRUE(locus->isAllele('N'));
    // The unknown letter in "acgxt" is dropped and the rest becomes upper case. This differs from
    // a sequence's initial text, where such a letter is replaced and the length is kept.
    EXPECT_EQ(text(locus->getAlleleDNA('a')), kelString("ACGT"));
    EXPECT_EQ(locus->getAlleleDescription('z'), kelString(""));
}

// The element written for a locus must already contain everything that loading worked out. The
// count of 3 after the second load shows that the null allele is not added a second time, and the
// single rate comes back as a matrix.
TEST(GenomeLocus, WrittenLocusReadsBackTheSame)
{
    auto element = parseGenome("<Locus><LocusName>Eye</LocusName><OnYChromosome>false</OnYChromosome>"
                         "<MutationType>singlerate</MutationType><MutationRate>0.3</MutationRate>"
                         "<Allele><AlleleValue>A</AlleleValue><InitialFrequency>3</InitialFrequency></Allele>"
                         "<Allele><AlleleValue>a</AlleleValue></Allele></Locus>");
    GenomeDefinitions first, second;
    LocusImp* read = first.loadLocus(element.get(), "Mouse", nullptr);
    ASSERT_TRUE(read);
    std::unique_ptr<kelXMLElement> written(read->makeXMLRepresentation());
    kelStringVector errors;
    LocusImp* again = second.loadLocus(written.get(), "Mouse", &errors);
    // The condition keeps back() from being called on an empty list if the load fails without
    // leaving a message.
    ASSERT_TRUE(again) << (errors.empty() ? "" : errors.back().constData());
    ASSERT_EQ(again->getAlleleCount(), 3);
    EXPECT_EQ(again->getMutationRateType(), MUTATION_MATRIX);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(again->getMutationOdds(row, col), read->getMutationOdds(row, col), 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(again->alleles()[size_t(i)].getInitialFrequency(),
                    read->alleles()[size_t(i)].getInitialFrequency(), 1e-6);
}

// The two ways of giving a rate mean different things. For addLocus, 0.3 is the odds that an
// allele changes at all, split over the two others as 0.15 each, with 0.7 left for staying the
// same. For setMutationRate the number is the odds for each other allele, so with three alleles
// 0.5 is the most that fits: 2 x 0.5 = 1 leaves 0 on the diagonal, while 0.6 would need 1.2.
TEST(GenomeLocus, MutationMatrixAndRate)
{
    GenomeDefinitions genome;
    LocusImp* locus = genome.addLocus("L", MUTATION_SINGLE_RATE, alleles("ABC"), 0.3f, {}, true);
    ASSERT_TRUE(locus);
    EXPECT_EQ(locus->getMutationRateType(), MUTATION_MATRIX);
    EXPECT_NEAR(locus->getMutationOdds(0, 1), 0.15f, 1e-6);
    EXPECT_NEAR(locus->getMutationOdds(2, 2), 0.7f, 1e-6);
    EXPECT_FALSE(locus->setMutationRate(0.6f));
    // A refused rate must leave the matrix as it was.
    EXPECT_NEAR(locus->getMutationOdds(0, 1), 0.15f, 1e-6);
    EXPECT_FALSE(locus->setMutationRate(-0.1f));
    EXPECT_TRUE(locus->setMutationRate(0.5f));
    EXPECT_NEAR(locus->getMutationOdds(1, 1), 0.0f, 1e-6);
    LocusImp* fixed = genome.addLocus("F", MUTATION_NONE, alleles("AB"), 0, {}, true);
    // A locus created without mutation cannot be given a rate afterwards.
    EXPECT_FALSE(fixed->setMutationRate(0.1f));
}

TEST(GenomeLocus, DrawsAndMutationsAreSeeded)
{
    GenomeDefinitions genome;
    std::vector<AlleleImp> list{{'A', "", 3.0f, ""}, {'a', "", 1.0f, ""}};
    LocusImp* locus = genome.addLocus("L", MUTATION_SINGLE_RATE, list, 0.5f, {}, true);
    // Records each drawn allele and what it mutates into, so that equal strings mean that both
    // kinds of draw used the random numbers in the same order. mutateAllele changes its argument
    // in place.
    auto run = [locus]() {
        kelString out;
        for (int i = 0; i < 40; ++i) {
            char c = locus->pickRandomAllele();
            out.append(kelString::fromChar(c));
            locus->mutateAllele(c);
            out.append(kelString::fromChar(c));
        }
        return out;
    };
    kelTools::sRandomState = -21;
    const kelString first = run();
    kelTools::sRandomState = -21;
    EXPECT_EQ(run(), first);

    // Weights of 3 and 1 give 'A' in three draws out of four, about 3000 of 4000. The rate of 0.5
    // applies to both alleles alike, so about 2000 change whichever was drawn.
    kelTools::sRandomState = -2;
    int countA = 0, changed = 0;
    for (int i = 0; i < 4000; ++i) {
        char c = locus->pickRandomAllele();
        countA += c == 'A';
        const char before = c;
        locus->mutateAllele(c);
        changed += c != before;
    }
    EXPECT_NEAR(countA, 3000, 120);
    EXPECT_NEAR(changed, 2000, 120);
    // Neither letter is an allele of this locus, not even 'N', as it was created without a null
    // allele. Such values pass through unchanged.
    char stranger = 'z', null = 'N';
    locus->mutateAllele(stranger);
    locus->mutateAllele(null);
    EXPECT_EQ(stranger, 'z');
    EXPECT_EQ(null, 'N');
}

TEST(GenomeLocus, GenotypesBoundsAndFrequencies)
{
    GenomeDefinitions genome;
    LocusImp* locus = genome.addLocus("L", MUTATION_NONE, alleles("Aa"), 0, {}, true);
    // Each mixed pair is listed once, as "Aa" and not also as "aA".
    EXPECT_EQ(locus->getAllPossibleGenotypes(), (kelStringVector{"AA", "Aa", "aa"}));
    // Lowest and highest go by character value, in which capitals come before small letters.
    EXPECT_EQ(locus->getLowestAlleleValue(), 'A');
    EXPECT_EQ(locus->getHighestAlleleValue(), 'a');
    // New weights are scaled to add up to 1, so 0 and 2 become 0 and 1, and from then on only 'a'
    // can be drawn.
    locus->setInitialFrequencies({{'A', 0.0f}, {'a', 2.0f}});
    EXPECT_FLOAT_EQ(locus->alleles()[0].getInitialFrequency(), 0.0f);
    EXPECT_FLOAT_EQ(locus->alleles()[1].getInitialFrequency(), 1.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(locus->pickRandomAllele(), 'a');
}

// The message flag is false for the rows without a name or without any alleles; for those the test
// only asks that no locus is made. Repeated allele values, a count of 11 and frequencies that add
// up to 0 must each leave the message.
TEST(GenomeLocus, LoadRefusals)
{
    struct Case { const char* xml; bool message; };
    const Case cases[] = {
        {"<Locus><AlleleCount>2</AlleleCount></Locus>", false},
        {"<Locus><LocusName>L</LocusName></Locus>", false},
        {"<Locus><LocusName>L</LocusName><Allele><AlleleValue>A</AlleleValue></Allele>"
         "<Allele><AlleleValue>A</AlleleValue></Allele></Locus>", true},
        {"<Locus><LocusName>L</LocusName><AlleleCount>11</AlleleCount></Locus>", true},
        {"<Locus><LocusName>L</LocusName><Allele><AlleleValue>A</AlleleValue>"
         "<InitialFrequency>0</InitialFrequency></Allele></Locus>", true},
    };
    for (const Case& c : cases) {
        GenomeDefinitions genome;
        kelStringVector errors;
        auto element = parseGenome(c.xml);
        EXPECT_FALSE(genome.loadLocus(element.get(), "Mouse", &errors)) << c.xml;
        if (c.message) {
            ASSERT_FALSE(errors.empty()) << c.xml;
            EXPECT_EQ(errors.back(), kelString("Load or creation error for allele L in species Mouse"));
        }
        EXPECT_TRUE(genome.loci().empty());
    }
    GenomeDefinitions genome;
    // A locus given only a count names its alleles with digits from '0', so a count of 3 makes
    // '0', '1' and '2', and the first genotype is "00".
    auto counted = parseGenome("<Locus><LocusName>C</LocusName><AlleleCount>3</AlleleCount></Locus>");
    LocusImp* locus = genome.loadLocus(counted.get(), "Mouse", nullptr);
    ASSERT_TRUE(locus);
    EXPECT_EQ(locus->getAllPossibleGenotypes().front(), kelString("00"));
    EXPECT_TRUE(locus->isAllele('2'));
}

// A locus nested in a chromosome is added to the genome as well and points back to its chromosome,
// so it can be found by name like any other.
TEST(GenomeChromosome, LoadsLociAndLinksThem)
{
    auto element = parseGenome("<Chromosome><ChromosomeName>X</ChromosomeName><ChromosomeLength>100</ChromosomeLength>"
                         "<CentromereLocation>50</CentromereLocation><SexChromosome>true</SexChromosome>"
                         "<YChromosomeLength>60</YChromosomeLength><LocusOnChromosome><Location>10</Location>"
                         "<Locus><LocusName>Eye</LocusName><Allele><AlleleValue>R</AlleleValue></Allele></Locus>"
                         "</LocusOnChromosome></Chromosome>");
    GenomeDefinitions genome;
    ChromosomeImp* chromosome = genome.loadChromosome(element.get(), "Mouse", true, nullptr);
    ASSERT_TRUE(chromosome);
    EXPECT_TRUE(chromosome->isSexChromosome());
    EXPECT_FLOAT_EQ(chromosome->getYLength(), 60.0f);
    ASSERT_EQ(chromosome->getLoci().size(), 1u);
    EXPECT_EQ(genome.getLocus("Eye")->getChromosome(), chromosome);
    GenomeDefinitions haploid;
    // The same element loaded with the diploid argument false still makes a chromosome, but its
    // sex chromosome mark is ignored.
    EXPECT_FALSE(haploid.loadChromosome(element.get(), "Mouse", false, nullptr)->isSexChromosome());
}

// Positions must fit the length: with length 5, a centromere at 6 and a locus at 7 are both
// refused, and so is a Y length of 3 when the centromere lies at 4. In the row with the misplaced
// locus, that locus must not stay behind in the genome without its chromosome.
TEST(GenomeChromosome, RefusalsLeaveNothingBehind)
{
    struct Case { const char* xml; const char* message; };
    const Case cases[] = {
        {"<Chromosome><ChromosomeLength>5</ChromosomeLength></Chromosome>",
         "One of the chromosomes not given a name for species Mouse"},
        {"<Chromosome><ChromosomeName>C</ChromosomeName><ChromosomeLength>5</ChromosomeLength>"
         "<CentromereLocation>6</CentromereLocation></Chromosome>",
         "Load or creation error for chromosome C in species Mouse"},
        {"<Chromosome><ChromosomeName>C</ChromosomeName><ChromosomeLength>5</ChromosomeLength>"
         "<CentromereLocation>2</CentromereLocation><LocusOnChromosome><Location>7</Location>"
         "<Locus><LocusName>E</LocusName><Allele><AlleleValue>R</AlleleValue></Allele></Locus>"
         "</LocusOnChromosome></Chromosome>",
         "Load or creation error for chromosome C in species Mouse"},
        {"<Chromosome><ChromosomeName>C</ChromosomeName><ChromosomeLength>5</ChromosomeLength>"
         "<CentromereLocation>4</CentromereLocation><SexChromosome>true</SexChromosome>"
         "<YChromosomeLength>3</YChromosomeLength></Chromosome>",
         "Load or creation error for chromosome C in species Mouse"},
    };
    for (const Case& c : cases) {
        GenomeDefinitions genome;
        kelStringVector errors;
        auto element = parseGenome(c.xml);
        EXPECT_FALSE(genome.loadChromosome(element.get(), "Mouse", true, &errors)) << c.xml;
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), kelString(c.message));
        EXPECT_TRUE(genome.loci().empty());
        EXPECT_TRUE(genome.chromosomes().empty());
    }
    GenomeDefinitions genome;
    EXPECT_TRUE(genome.addChromosome("A", 5, 2, {}, true, 5));
    // The same values were accepted under the name "A", so what stops "B" is that the genome
    // already has a sex chromosome.
    EXPECT_FALSE(genome.addChromosome("B", 5, 2, {}, true, 5));
}

// The locus is built directly because loading refuses an allele list whose frequencies add up to
// 0. With no odds to choose by, the draw throws instead of returning an arbitrary allele.
TEST(GenomeLocus, EmptyDrawRaises)
{
    std::vector<AlleleImp> none{{'A', "", 0.0f, ""}};
    LocusImp locus("L", MUTATION_NONE, none, {}, true);
    try {
        locus.pickRandomAllele();
        FAIL();
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Fenwold model error"));
    }
}
