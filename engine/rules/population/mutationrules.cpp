/*
 * Two rules change individuals of one species by chance, one draw per individual against a
 * probability parameter. Both refill mAll from the site's list on every call and ignore the list
 * handed to doRule, so trait filters do not narrow who may mutate. The sequence rule edits a
 * scratch copy of the bases, writes it back through the model, then scales a fitness trait if one
 * is set. The trait rule overwrites the value with a fresh uniform one.
 */
#include "engine/rules/population/mutationrules.h"

#include "engine/core/constructablemodel.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/sequenceimp.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// The parameter is given the address of this list, so it is a function static that stays valid
// after the constructor returns.
const kelStringVector& multiplierChoices()
{
    static const kelStringVector choices = {"+20%", "+10%", "+5%", "+1%", "0%",
                                            "-1%",  "-5%",  "-10%", "-20%"};
    return choices;
}

} // namespace

SequenceMutationPopRule::SequenceMutationPopRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mSequence(addText("Sequence name")),
      mProbability(addRate("Mutant probability", 0.0f)),
      mMultiplier(addStringParameter("Fitness multiplier choice", false, &multiplierChoices(), "0%")),
      mFitness(addSpeciesTraitParameter("Fitness trait"))
{
}

float SequenceMutationPopRule::getFitnessMultiplier(const kelString& choice)
{
    struct Row {
        const char* text;
        float share;
    };
    // The texts must match multiplierChoices() exactly. A choice added there without a row here
    // falls through to 0, and its mutants keep their fitness.
    static const Row rows[] = {{"0%", 0.0f},    {"+20%", 0.2f},  {"+10%", 0.1f},
                               {"+5%", 0.05f},  {"+1%", 0.01f},  {"-1%", -0.01f},
                               {"-5%", -0.05f}, {"-10%", -0.1f}, {"-20%", -0.2f}};
    for (const Row& row : rows)
        if (choice == row.text)
            return row.share;
    return 0.0f;
}

bool SequenceMutationPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        if (mAll.empty())
            return true;
        const float p = mProbability->getFloat();
        auto* sequence = dynamic_cast<SequenceImp*>(getSpecies()->getSequence(mSequence->getString()));
        auto* model = dynamic_cast<ConstructableModel*>(getModel());
        // Either cast gives null for a null pointer or another type; the rule then ends as a
        // success and changes nobody.
        if (!sequence || !model)
            return true;
        Trait* fitness = mFitness->getTrait();
        const float m = getFitnessMultiplier(mMultiplier->getString());
        for (IndividualImp* individual : mAll) {
            // With p 0.25, a draw of 0.3 skips the individual and a draw of 0.2 lets it mutate.
            if (p < kelTools::randomFloat())
                continue;
            const std::vector<char>* copy = individual->getSequenceCopy(sequence);
            // An individual without bases of the sequence has none to change.
            if (!copy || copy->empty())
                continue;
            // The stored bases are reached through a const pointer, so the change is made in this
            // member buffer, which keeps its capacity from one individual to the next.
            mBases = *copy;
            sequence->mutateNucleotide(mBases, int(randomPickIndex(mBases.size())), -1);
            model->setIndivSequence1(individual, sequence, mBases);
            // The smallest non-zero share is 0.01, far above this threshold, so only a share of 0
            // skips the trait update.
            if (fitness && std::fabs(m) > 1e-7f) {
                const float f = individual->getQuantTraitValue(fitness);
                // The share is relative to the present value: 50 with "-20%" becomes 50 * -0.2 +
                // 50 = 40.
                individual->setQuantTraitValue(fitness, f * m + f);
            }
        }
        return true;
    });
}

TraitMutationPopRule::TraitMutationPopRule(kelString name, kelString nickname,
                                           VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSpeciesTraitParameter("Trait")),
      mProbability(addRate("Mutant probability", 0.0f)),
      mMinimum(addFloatParameter("Minimum value", true, 0.0f, 1e37f, 0.0f)),
      mMaximum(addFloatParameter("Maximum value", true, 0.0f, 1e37f, 0.0f))
{
}

bool TraitMutationPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    siteListOf(site, getSpecies(), mAll);
    const float p = mProbability->getFloat();
    const float low = mMinimum->getFloat();
    const float high = mMaximum->getFloat();
    Trait* trait = mTrait->getTrait();
    // The second draw is made for mutants only. It places the value between the limits: 2 and 6
    // with a draw of 0.25 give 3.
    for (IndividualImp* individual : mAll)
        if (p >= kelTools::randomFloat())
            individual->setQuantTraitValue(trait, low + kelTools::randomFloat() * (high - low));
    return true;
}

} // namespace Vantor
