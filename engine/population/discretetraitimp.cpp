/*
 * Holds a discrete trait as an ordered list of state texts, where a state's position is its index,
 * plus one initialiser that supplies starting values. The constructor chosen decides the kind of
 * initialiser: a default state, a probability distribution or a map from alleles. Later calls for
 * initial values, and part of the XML output, are passed on to it.
 */
#include "engine/population/discretetraitimp.h"

#include "engine/population/traitvalueownerimp.h"

#include "engine/core/vantorexception.h"
#include "engine/population/locusimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {
kelString initializerName(const kelString& traitName)
{
    kelString name = traitName;
    return name.append(kelString(" Initializer"));
}

// The text of a value never set, shared by every reader of one.
const kelString& unsetText()
{
    static const kelString text(DiscreteTrait::kUnsetStateText);
    return text;
}

// A model may list the unset text as a state of its own, and that state's index then stands for
// unset values too. The states A, "MODEL ERROR" give 1; A alone gives kUnsetState.
int findUnsetIndex(const kelStringVector& states)
{
    const int index = indexOfState(states, unsetText());
    return index >= 0 ? index : DiscreteTrait::kUnsetState;
}
} // namespace

DiscreteTraitImp::DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                                   kelStringVector states, const kelString& defaultState)
    : TraitDefinition(std::move(name), TRAIT_INIT_DEFAULT_VALUE, copyParentValues),
      mStates(std::move(states))
{
    // The default has to be a state. It is appended, so existing indices do not move: A, B with
    // default C makes C index 2.
    if (!hasState(defaultState))
        mStates.push_back(defaultState);
    // Looked up only after the default may have been added, since the default can itself be the
    // unset text.
    mUnsetIndex = findUnsetIndex(mStates);
    // Uses mName because the name argument has already been moved from.
    mInitializer.reset(
        new DefaultValDiscreteInitializer(initializerName(mName), model, defaultState, mStates));
}

// Members are initialised in the order the class declares them, so mStates must be declared before
// mUnsetIndex, which is computed from it.
DiscreteTraitImp::DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                                   kelStringVector states,
                                   const std::vector<kelDiscreteProbDist::Entry>& distribution)
    : TraitDefinition(std::move(name), TRAIT_INIT_DISTRIBUTION, copyParentValues),
      mStates(std::move(states)), mUnsetIndex(findUnsetIndex(mStates))
{
    mInitializer.reset(
        new ProbabilisticDiscreteInitializer(initializerName(mName), model, distribution));
}

DiscreteTraitImp::DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                                   kelStringVector states, const AlleleToDiscTraitMap& map)
    : TraitDefinition(std::move(name), TRAIT_INIT_GENETIC, copyParentValues),
      mStates(std::move(states)), mUnsetIndex(findUnsetIndex(mStates))
{
    try {
        // A VantorException raised while the map is turned into an initialiser is replaced by one
        // general message; other exceptions pass through unchanged.
        mInitializer.reset(new GeneticDiscreteInitializer(initializerName(mName), model, map));
    } catch (const VantorException&) {
        throw VantorException("Error creating trait");
    }
}

DiscreteTraitImp::~DiscreteTraitImp() = default;

std::vector<Locus*> DiscreteTraitImp::getLoci()
{
    auto* genetic = dynamic_cast<GeneticDiscreteInitializer*>(mInitializer.get());
    // Only a trait initialised from alleles depends on loci; the others give an empty list.
    if (mInitType != TRAIT_INIT_GENETIC || !genetic)
        return {};
    const std::vector<LocusImp*> loci = genetic->getLociUsedInMap();
    // Copied element by element, as a vector of LocusImp pointers does not convert to a vector of
    // Locus pointers.
    return std::vector<Locus*>(loci.begin(), loci.end());
}

bool DiscreteTraitImp::hasState(const kelString& state) const
{
    return indexOfState(mStates, state) >= 0;
}

int DiscreteTraitImp::stateIndex(const kelString& state)
{
    return indexOfState(mStates, state);
}

kelString DiscreteTraitImp::stateText(int index)
{
    // With three states, 0 to 2 give their texts, while -1 and 3 both read as the unset text.
    return index >= 0 && size_t(index) < mStates.size() ? mStates[size_t(index)] : unsetText();
}

kelString DiscreteTraitImp::getInitialValue(IndividualImp* individual, SimulationSite* site)
{
    return mInitializer->getInitialValue(individual, site);
}

kelXMLElement* DiscreteTraitImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Trait");
    element->addChild(new kelXMLElement("TraitName", mName));
    if (mCopyParentValues)
        element->addChild(new kelXMLElement("CopyParentValues", "true"));
    auto* kind = new kelXMLElement("DiscreteTrait");
    // Written in list order, because that order is what gives the states their indices.
    for (const kelString& state : mStates)
        kind->addChild(new kelXMLElement("TraitState", state));
    kind->addChild(mInitializer->makeXMLRepresentation());
    addInitializingRuleElement(kind);
    // The initialiser's parameters (its "Default value" with any link or id)
    // go where the loader reads them.
    mInitializer->addParameterXMLElements(kind);
    element->addChild(kind);
    return element;
}

TraitInitializingRule* DiscreteTraitImp::initializeValueOf(TraitValueOwnerImp& holder,
                                                     IndividualImp* individual, SimulationSite* site)
{
    // The initialiser's value is set first; the trait's initialising rule is only handed back, not
    // run here.
    holder.setDiscreteTraitValue(this, getInitialValue(individual, site));
    return getInitializingRule();
}

} // namespace Vantor
