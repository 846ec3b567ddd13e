/*
 * Keeps one holder's trait values in a sorted list of entries and is the route by which they are
 * read, set, copied, saved and loaded. Calls by name resolve to a definition first and then join
 * the calls by definition, which find the entry, check its kind and apply the definition's limits.
 * A value must be added before it can be set; setters do not create one. The holder also listens
 * to the individuals named in its individual values, so every change to those lists has to keep
 * the listening in step with what is still named.
 */
#include "engine/population/traitvalueownerimp.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/traitowner.h"
#include "engine/core/vantorexception.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualtraitimp.h"
#include "engine/population/positiontraitimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitvalue.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelstreamable.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Vantor {

namespace {

const char* const kValueError = "Error accessing or setting a trait value";

// Runs body; a VantorException passes with its own message, anything else
// becomes "Error accessing or setting a trait value".
template <typename Body>
auto valueGuarded(Body body) -> decltype(body())
{
    return reportingFailuresAs(kValueError, body);
}

// Like valueGuarded, but every failure becomes the value error.
template <typename Body>
auto sealed(Body body) -> decltype(body())
{
    // Wraps changes that may allocate or call into other objects, so that their callers see a
    // single message whatever failed underneath.
    try {
        return body();
    } catch (const std::exception&) {
        throw VantorException(kValueError);
    }
}

IndividualImp* asIndividualImp(Individual* individual)
{
    // Null elements are allowed in the lists: they give null here, and callers test the result
    // before they add or remove a listener.
    return individual ? individual->asIndividualImp() : nullptr;
}

} // namespace

TraitOwner* TraitValueOwnerImp::getTraitOwner()
{
    return mTraitOwner;
}

Trait* TraitValueOwnerImp::traitNamed(const kelString& name)
{
    // Without an owner no name resolves. The null trait is then passed on to the overloads taking
    // a definition, which answer their default or false for it.
    return mTraitOwner ? mTraitOwner->getTrait(name) : nullptr;
}

namespace {

// The order of the entries: by slot, the definitions no owner numbered
// (slot -1) after all others; equal slots (definitions of different owners)
// and unnumbered definitions by address.
bool entryBefore(const Trait* entry, const Trait* key)
{
    // The conversion turns -1 into the largest unsigned value, which is what puts unnumbered
    // definitions last: slots 0, 3 and -1 sort in just that order.
    const unsigned entrySlot = unsigned(entry->slot());
    const unsigned keySlot = unsigned(key->slot());
    if (entrySlot != keySlot)
        return entrySlot < keySlot;
    // std::less orders unrelated pointers consistently, which the built-in comparison does not
    // promise and a binary search needs.
    return std::less<const Trait*>()(entry, key);
}

template <typename Entries>
auto lowerEntry(Entries& entries, Trait* trait)
{
    // Answers the first entry that does not sort before the trait. That is the trait's own entry
    // if there is one, and otherwise the place to insert it, possibly the end, so callers must
    // compare the definition themselves.
    return std::lower_bound(entries.begin(), entries.end(), trait,
                            [](const auto& entry, Trait* key) {
                                // The slot is read from the definition at each search. Definitions
                                // must outlive their entries, and their slots must not change in a
                                // way that breaks the order while entries are held.
                                return entryBefore(entry.trait(), key);
                            });
}

} // namespace

TraitValueOwnerImp::ValueEntry* TraitValueOwnerImp::entryFor(Trait* trait)
{
    return lowerEntry(mValues, trait);
}

const TraitValueOwnerImp::ValueEntry* TraitValueOwnerImp::entryFor(Trait* trait) const
{
    return lowerEntry(mValues, trait);
}

TraitValue* TraitValueOwnerImp::getTraitValue(Trait* trait) const
{
    if (!trait)
        return nullptr;
    // A holder with every value of its owner keeps each at its slot.
    const int slot = trait->slot();
    // The slot is tried as an index first. With slots 0, 1 and 2 all held, slot 2 sits at index 2
    // and is found at once; if slot 1 is absent, index 1 holds slot 2's entry, the comparison
    // fails and the binary search decides.
    if (slot >= 0 && size_t(slot) < mValues.size()) {
        const ValueEntry& atSlot = mValues.begin()[slot];
        if (atSlot.trait() == trait)
            return atSlot.value();
    }
    const auto it = entryFor(trait);
    // For a trait that is not held the search stops at the next larger entry or at the end, so
    // both cases have to be ruled out before the value is used.
    return it == mValues.end() || it->trait() != trait ? nullptr : it->value();
}

namespace {

IndividualTraitValue* individualsIn(TraitValue* value)
{
    // The kind is tested before the cast because the value classes have no virtual functions and a
    // dynamic cast is not available.
    return value && value->kind() == VARIABLE_INDIVIDUAL ? static_cast<IndividualTraitValue*>(value)
                                                         : nullptr;
}

} // namespace

template <typename Value>
Value* TraitValueOwnerImp::valueOf(Trait* trait) const
{
    TraitValue* value = getTraitValue(trait);
    // A value of another kind answers null just like an absent one. Getters then fall back to
    // their default and setters answer false, so no value is read as the wrong class.
    return value && value->kind() == Value::kKind ? static_cast<Value*>(value) : nullptr;
}

kelString TraitValueOwnerImp::getTraitValueAsString(kelString name, int precision)
{
    Trait* trait = traitNamed(name);
    // A trait without a value gives an empty text here, before the getters below could supply
    // their defaults such as 1e37 or "MODEL ERROR".
    if (!trait || !getTraitValue(trait))
        return "";
    switch (trait->getTraitType()) {
    case VARIABLE_DISCRETE:
        return getDiscreteTraitValue(trait);
    case VARIABLE_QUANTITATIVE:
        return kelTools::formatSignificant(getQuantTraitValue(trait), precision);
    case VARIABLE_POSITION: {
        const kelPosition p = getPositionTraitValue(trait);
        kelString text("x: ");
        text.append(kelTools::formatSignificant(p.x, precision));
        text.append(kelString("; y: "));
        text.append(kelTools::formatSignificant(p.y, precision));
        // A point whose parts format as 1.5 and 2 reads "x: 1.5; y: 2".
        return text;
    }
    case VARIABLE_INDIVIDUAL:
        return "INDIVIDUAL";
    case VARIABLE_QUANT_LIST: {
        kelStringVector parts;
        for (float v : getQuantListTraitValue(trait))
            parts.push_back(kelTools::formatSignificant(v, precision));
        return kelString::joinWithCommaSpace(parts);
    }
    }
    return "";
}

float TraitValueOwnerImp::getQuantTraitValue(kelString name)
{
    return getQuantTraitValue(traitNamed(name));
}

float TraitValueOwnerImp::getQuantTraitValue(Trait* trait)
{
    const QuantTraitValue* value = valueOf<QuantTraitValue>(trait);
    // 1e37 is also what a new QuantTraitValue starts with, so a caller cannot tell an absent value
    // from one that was never set.
    return value ? value->getValue() : 1e37f;
}

kelString TraitValueOwnerImp::getDiscreteTraitValue(kelString name)
{
    return getDiscreteTraitValue(traitNamed(name));
}

kelString TraitValueOwnerImp::getDiscreteTraitValue(Trait* trait)
{
    return valueGuarded([&]() -> kelString {
        const DiscreteTraitValue* value = valueOf<DiscreteTraitValue>(trait);
        // A non-null value proves that trait is non-null, so the definition can be asked without
        // another test.
        DiscreteTrait* discrete = value ? trait->asDiscreteTrait() : nullptr;
        // A value is only ever set through its definition's states.
        return discrete ? discrete->stateText(value->getIndex()) : kelString("MODEL ERROR");
    });
}

int TraitValueOwnerImp::getDiscreteStateIndex(Trait* trait)
{
    // A held value answers its own index, which after addTraitValue is the definition's unset
    // index. Without a value the same unset index is answered, and the general constant serves
    // when there is no discrete definition to ask.
    if (const DiscreteTraitValue* value = valueOf<DiscreteTraitValue>(trait))
        return value->getIndex();
    DiscreteTrait* discrete = trait ? trait->asDiscreteTrait() : nullptr;
    return discrete ? discrete->unsetIndex() : DiscreteTrait::kUnsetState;
}

std::vector<Individual*> TraitValueOwnerImp::getIndividualTraitValue(kelString name)
{
    return getIndividualTraitValue(traitNamed(name));
}

std::vector<Individual*> TraitValueOwnerImp::getIndividualTraitValue(Trait* trait)
{
    return valueGuarded([&]() {
        const IndividualTraitValue* value = valueOf<IndividualTraitValue>(trait);
        // The list is answered as a copy, so a caller may change this trait's value while still
        // walking the old individuals.
        return value ? value->getValue() : std::vector<Individual*>();
    });
}

kelPosition TraitValueOwnerImp::getPositionTraitValue(kelString name)
{
    return getPositionTraitValue(traitNamed(name));
}

kelPosition TraitValueOwnerImp::getPositionTraitValue(Trait* trait)
{
    const PositionTraitValue* value = valueOf<PositionTraitValue>(trait);
    // The default equals the start value of a PositionTraitValue, as for quantitative values.
    return value ? value->getValue() : kelPosition(1e37f, 1e37f);
}

std::vector<float> TraitValueOwnerImp::getQuantListTraitValue(kelString name)
{
    return getQuantListTraitValue(traitNamed(name));
}

// No alert here: this runs inside model steps on a worker thread, where no
// message box may be shown; the exception alone reports the failure.
std::vector<float> TraitValueOwnerImp::getQuantListTraitValue(Trait* trait)
{
    return valueGuarded([&]() {
        const QuantListTraitValue* value = valueOf<QuantListTraitValue>(trait);
        return value ? value->getValue() : std::vector<float>();
    });
}

bool TraitValueOwnerImp::setQuantTraitValue(kelString name, float value)
{
    return setQuantTraitValue(traitNamed(name), value);
}

bool TraitValueOwnerImp::setQuantTraitValue(Trait* trait, float value)
{
    QuantTraitValue* stored = valueOf<QuantTraitValue>(trait);
    if (!stored)
        return false;
    QuantTrait* quant = trait ? trait->asQuantTrait() : nullptr;
    if (quant && quant->getBounded()) {
        // A value outside the bounds is replaced by the nearest bound and the answer is still
        // false. With a maximum of 10, setting 12 stores 10 and answers false, so false does not
        // mean that the old value was kept.
        if (value < quant->getMinValue()) {
            stored->setValue(quant->getMinValue());
            return false;
        }
        if (value > quant->getMaxValue()) {
            stored->setValue(quant->getMaxValue());
            return false;
        }
    }
    stored->setValue(value);
    return true;
}

bool TraitValueOwnerImp::setDiscreteTraitValue(kelString name, kelString state)
{
    return setDiscreteTraitValue(traitNamed(name), state);
}

bool TraitValueOwnerImp::setDiscreteTraitValue(Trait* trait, kelString state)
{
    DiscreteTraitValue* stored = valueOf<DiscreteTraitValue>(trait);
    DiscreteTrait* discrete = trait ? trait->asDiscreteTrait() : nullptr;
    if (!stored || !discrete)
        return false;
    // The text is turned into the definition's index. A negative index means no such state, and
    // the stored state then stays as it was.
    const int index = discrete->stateIndex(state);
    if (index < 0)
        return false;
    stored->setIndex(index);
    return true;
}

bool TraitValueOwnerImp::setDiscreteStateIndex(Trait* trait, int index)
{
    DiscreteTraitValue* stored = valueOf<DiscreteTraitValue>(trait);
    if (!stored || index < 0)
        return false;
    // The stored value found above proves that trait is non-null. With three states the indexes 0
    // to 2 are accepted; others leave the value unchanged.
    DiscreteTrait* discrete = trait->asDiscreteTrait();
    if (!discrete || index >= discrete->stateCount())
        return false;
    stored->setIndex(index);
    return true;
}

bool TraitValueOwnerImp::namesIndividual(Individual* individual) const
{
    // Several traits may name the same individual while the holder listens to it as a whole. This
    // walk over all entries tells whether listening is still needed after one list has changed, so
    // it must run after that change.
    for (const auto& entry : mValues) {
        if (auto* value = individualsIn(entry.value())) {
            const auto& list = value->individuals();
            if (std::find(list.begin(), list.end(), individual) != list.end())
                return true;
        }
    }
    return false;
}

void TraitValueOwnerImp::listenTo(const std::vector<Individual*>& individuals)
{
    for (Individual* individual : individuals) {
        // Runs once per element, so an individual listed twice, or already listened to because of
        // another trait, reaches addListener again.
        if (IndividualImp* imp = asIndividualImp(individual))
            imp->addListener(this);
    }
}

bool TraitValueOwnerImp::setIndividualTraitValue(kelString name,
                                                 std::vector<Individual*> individuals)
{
    return setIndividualTraitValue(traitNamed(name), std::move(individuals));
}

bool TraitValueOwnerImp::setIndividualTraitValue(Trait* trait,
                                                 std::vector<Individual*> individuals)
{
    return sealed([&]() {
        IndividualTraitValue* stored = valueOf<IndividualTraitValue>(trait);
        if (!stored)
            return false;
        // The old list is copied before it is overwritten, since afterwards it tells whom to
        // release. Going from A, B to B, C with no other trait naming A, the listener is removed
        // from A, B stays named, and B and C are passed to listenTo.
        const std::vector<Individual*> old = stored->getValue();
        stored->setValue(individuals);
        std::set<Individual*> released;
        for (Individual* individual : old) {
            // The new list is already stored, so namesIndividual covers it as well as the other
            // traits. The set keeps an individual that stood twice in the old list from being
            // released twice.
            if (!namesIndividual(individual) && released.insert(individual).second) {
                if (IndividualImp* imp = asIndividualImp(individual))
                    imp->removeListener(this);
            }
        }
        listenTo(individuals);
        return true;
    });
}

bool TraitValueOwnerImp::setPositionTraitValue(kelString name, kelPosition position)
{
    return setPositionTraitValue(traitNamed(name), position);
}

bool TraitValueOwnerImp::setPositionTraitValue(Trait* trait, kelPosition position)
{
    PositionTraitValue* stored = valueOf<PositionTraitValue>(trait);
    if (!stored)
        return false;
    PositionTrait* kind = trait ? trait->asPositionTrait() : nullptr;
    // A point outside the range is refused and the old point kept, whereas a quantitative value is
    // moved to its bound.
    if (kind && kind->getBounded() && !kind->getRange().contains(position))
        return false;
    stored->setValue(kelPosition(position.x, position.y));
    return true;
}

bool TraitValueOwnerImp::setQuantListTraitValue(kelString name, std::vector<float> values)
{
    return setQuantListTraitValue(traitNamed(name), std::move(values));
}

bool TraitValueOwnerImp::setQuantListTraitValue(Trait* trait, std::vector<float> values)
{
    return sealed([&]() {
        QuantListTraitValue* stored = valueOf<QuantListTraitValue>(trait);
        if (!stored)
            return false;
        // The list is stored whole; there are no limits to check and no listeners to adjust for
        // numbers.
        stored->setValue(values);
        return true;
    });
}

bool TraitValueOwnerImp::incrementQuantTraitValue(kelString name)
{
    return incrementQuantTraitValue(traitNamed(name));
}

bool TraitValueOwnerImp::incrementQuantTraitValue(Trait* trait)
{
    // The step goes through addToQuantTraitValue and so keeps the bounds: at a maximum of 10
    // another increment leaves 10 and answers false.
    return valueGuarded([&]() { return addToQuantTraitValue(trait, 1.0f); });
}

bool TraitValueOwnerImp::decrementQuantTraitValue(kelString name)
{
    return decrementQuantTraitValue(traitNamed(name));
}

bool TraitValueOwnerImp::decrementQuantTraitValue(Trait* trait)
{
    return valueGuarded([&]() { return addToQuantTraitValue(trait, -1.0f); });
}

bool TraitValueOwnerImp::addToQuantTraitValue(kelString name, float delta)
{
    return addToQuantTraitValue(traitNamed(name), delta);
}

bool TraitValueOwnerImp::addToQuantTraitValue(Trait* trait, float delta)
{
    // Without a value of this kind the getter would supply 1e37, so the call ends before that
    // default enters the sum.
    if (!valueOf<QuantTraitValue>(trait))
        return false;
    // The setter applies the bounds to the sum. From 9.5 with a maximum of 10, adding 1 gives
    // 10.5, stores 10 and answers false.
    return setQuantTraitValue(trait, getQuantTraitValue(trait) + delta);
}

bool TraitValueOwnerImp::addToPositionTraitValue(kelString name, float dx, float dy)
{
    return addToPositionTraitValue(traitNamed(name), dx, dy);
}

bool TraitValueOwnerImp::addToPositionTraitValue(Trait* trait, float dx, float dy)
{
    if (!valueOf<PositionTraitValue>(trait))
        return false;
    const kelPosition p = getPositionTraitValue(trait);
    // The new point is accepted or refused as a whole: if dx alone leads out of a bounded range,
    // dy is not applied either.
    return setPositionTraitValue(trait, kelPosition(p.x + dx, p.y + dy));
}

void TraitValueOwnerImp::initializeTraitValues(IndividualImp* individual, SimulationSite* site)
{
    if (!mTraitOwner)
        return;
    auto initializeEach = [&](const auto& traits) {
        for (Trait* trait : traits) {
            initializeTraitValue(trait, individual, site);
            // Initializing a trait may run a rule, and the individual may be dead afterwards. The
            // remaining traits are then left as they are.
            if (individual && !individual->isAlive())
                return;
        }
    };
    // An individual's values are its species': its own list spares a copy.
    SpeciesImp* species = individual ? individual->getSpecies() : nullptr;
    // The species is converted to its TraitOwner base so that both sides have the same type. The
    // shorter way is taken only when this holder's owner really is that species.
    if (species && static_cast<TraitOwner*>(species) == mTraitOwner)
        initializeEach(species->traitList());
    else
        initializeEach(mTraitOwner->getAllTraits());
}

void TraitValueOwnerImp::initializeTraitValue(Trait* trait, IndividualImp* individual,
                                              SimulationSite* site)
{
    // The definition initializes its value in this holder and may answer a rule to run afterwards.
    // The rule needs both an individual and a site, so initializing without an individual runs the
    // definition's part alone.
    TraitInitializingRule* rule = trait ? trait->initializeValueOf(*this, individual, site) : nullptr;
    if (rule && individual && site)
        rule->doRule(individual, site);
}

void TraitValueOwnerImp::copyTraitValue(Trait* trait, TraitValueOwner* from)
{
    if (!trait || !from)
        return;
    // Every case stores through this holder's own setter, so its limits apply and a trait it has
    // no value for is passed over. The setters' answers are ignored: a refused point or state
    // leaves the present one in place.
    switch (trait->getTraitType()) {
    case VARIABLE_DISCRETE:
        // Both holders are asked about the same definition, so an index means the same state on
        // either side and no text is needed. A negative index from the source is refused.
        setDiscreteStateIndex(trait, from->getDiscreteStateIndex(trait));
        break;
    case VARIABLE_QUANTITATIVE:
        setQuantTraitValue(trait, from->getQuantTraitValue(trait));
        break;
    case VARIABLE_POSITION:
        setPositionTraitValue(trait, from->getPositionTraitValue(trait));
        break;
    case VARIABLE_INDIVIDUAL:
        // Copying the individuals also makes this holder listen to them.
        setIndividualTraitValue(trait, from->getIndividualTraitValue(trait));
        break;
    case VARIABLE_QUANT_LIST:
        setQuantListTraitValue(trait, from->getQuantListTraitValue(trait));
        break;
    }
}

// The site's table holds the individuals that replace the ones named before
// the load; an individual found among them is kept and listened to again,
// every other one is dropped.
void TraitValueOwnerImp::resolveIndividualTraitValues(SimulationSiteImp* site)
{
    std::set<Individual*> loaded;
    // Without a site the set stays empty, and every individual list is emptied below.
    if (site) {
        for (const auto& entry : site->getLoadedIndividuals())
            loaded.insert(entry.second);
    }
    for (auto& entry : mValues) {
        auto* value = individualsIn(entry.value());
        if (!value)
            continue;
        std::vector<Individual*> kept;
        for (Individual* individual : value->individuals()) {
            // The old pointers are only looked up by address and not followed, and no listener is
            // removed from those dropped. Order and repeats among the kept ones survive.
            if (loaded.count(individual))
                kept.push_back(individual);
        }
        value->setValue(kept);
        listenTo(kept);
    }
}

TraitValue* TraitValueOwnerImp::addTraitValue(Trait* trait)
{
    return sealed([&]() -> TraitValue* {
        if (!trait)
            return nullptr;
        // The new entry is made before the old one is touched, so a type without a value class
        // ends the call with the present value intact. An entry does not delete its value; once
        // inserted, the copy in the list is the one that must be released.
        const ValueEntry made(trait, trait->getTraitType());
        if (made.isEmpty())
            return nullptr;
        // Removing first keeps one entry per definition and ends the listening that an old
        // individual list required.
        removeTraitValue(trait);
        // The place is searched after the removal, because erasing shifts the later entries. The
        // value is taken from the inserted entry and not from made: a quantitative or position
        // value lies inside its entry, and a pointer into the local would dangle after the return.
        TraitValue* value = mValues.insert(entryFor(trait), made)->value();
        // Unset, as its definition numbers an unset value.
        if (value->kind() == VARIABLE_DISCRETE) {
            if (DiscreteTrait* discrete = trait->asDiscreteTrait())
                static_cast<DiscreteTraitValue*>(value)->setIndex(discrete->unsetIndex());
        }
        return value;
    });
}

void TraitValueOwnerImp::removeTraitValue(Trait* trait)
{
    if (!trait)
        return;
    const auto it = entryFor(trait);
    // The search may have stopped at another definition's entry, which must not be removed in its
    // place.
    if (it == mValues.end() || it->trait() != trait)
        return;
    // The entry leaves the block; its copy keeps the value until it is read.
    ValueEntry gone = *it;
    // The entry has to leave before namesIndividual is asked below. Otherwise the list being
    // removed would still name its own individuals and no listener would ever be taken away.
    mValues.erase(it);
    if (auto* individuals = individualsIn(gone.value())) {
        for (Individual* individual : individuals->individuals()) {
            IndividualImp* imp = asIndividualImp(individual);
            if (imp && !namesIndividual(individual))
                imp->removeListener(this);
        }
    }
    // The release comes last because the loop above reads the individual list from the heap value
    // that it deletes.
    gone.release();
}

void TraitValueOwnerImp::storeTraitValues(kelStreamable* out)
{
    if (!mTraitOwner)
        return;
    for (Trait* trait : mTraitOwner->getAllTraits()) {
        if (!getTraitValue(trait))
            continue;
        // Each held value becomes one record: the letter, the definition's name, then data whose
        // form depends on the type. loadTraitValues starts at the name, so its caller must already
        // have consumed the letter.
        out->writeChar('t');
        out->writeString(trait->getName());
        switch (trait->getTraitType()) {
        case VARIABLE_DISCRETE:
            // The state is saved as text and not as its index, so loading finds it even if the
            // definition numbers its states differently by then.
            out->writeString(getDiscreteTraitValue(trait));
            break;
        case VARIABLE_QUANTITATIVE: {
            const float value = getQuantTraitValue(trait);
            out->writeFloats(&value, 1);
            break;
        }
        case VARIABLE_POSITION: {
            const kelPosition p = getPositionTraitValue(trait);
            const float xy[2] = {p.x, p.y};
            out->writeFloats(xy, 2);
            break;
        }
        case VARIABLE_QUANT_LIST: {
            const std::vector<float> values = getQuantListTraitValue(trait);
            // The count goes first so that the loader knows how many floats follow: a list of
            // three is written as 3 and then three floats, an empty list as 0 alone.
            const int32_t count = int32_t(values.size());
            out->writeInts(&count, 1);
            if (count > 0)
                out->writeFloats(values.data(), count);
            break;
        }
        // An individual value writes the letter and the name but no individuals, and the loader
        // accordingly reads nothing after the name for it.
        default:
            break;
        }
    }
}

bool TraitValueOwnerImp::loadTraitValues(kelStreamable* in)
{
    try {
        // Reads a single record. For an unknown name the data after it stay unread, since their
        // form depends on the definition's type.
        Trait* trait = traitNamed(in->readString());
        if (!trait)
            return false;
        switch (trait->getTraitType()) {
        case VARIABLE_DISCRETE:
            // A text that is no state of the definition answers false and leaves the present
            // state.
            return setDiscreteTraitValue(trait, in->readString());
        case VARIABLE_QUANTITATIVE: {
            const float value = in->readFloat();
            QuantTrait* quant = trait ? trait->asQuantTrait() : nullptr;
            // Tested here because setQuantTraitValue would store the bound for a value outside:
            // with a maximum of 10, a loaded 12 is refused and the present value stays. Written as
            // a negated range, the test also refuses NaN, for which both comparisons are false.
            if (quant && quant->getBounded()
                && !(value >= quant->getMinValue() && value <= quant->getMaxValue()))
                return false;
            return setQuantTraitValue(trait, value);
        }
        case VARIABLE_POSITION: {
            // Two statements fix the reading order, x before y as written. As arguments of one
            // call the two reads could happen in either order.
            const float x = in->readFloat();
            const float y = in->readFloat();
            return setPositionTraitValue(trait, kelPosition(x, y));
        }
        case VARIABLE_QUANT_LIST: {
            const int32_t count = in->readInt();
            // Each element takes four bytes: a count the data cannot hold is
            // refused before anything is allocated.
            const int64_t remaining = int64_t(in->getBufferSize()) - in->getReadPosition();
            // The count is widened before the multiplication, as a large 32-bit count times four
            // would overflow. With 40 bytes left, a count of 10 passes and 11 is refused.
            if (count < 0 || int64_t(count) * 4 > remaining)
                return false;
            std::vector<float> values;
            values.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i)
                values.push_back(in->readFloat());
            // The setter's answer is not passed on: true here tells that the list was read in
            // full.
            setQuantListTraitValue(trait, values);
            return true;
        }
        default:
            return true;
        }
    } catch (const kelException&) {
        return false;
    }
}

void TraitValueOwnerImp::individualDied(Individual* dead)
{
    // Takes the dead individual out of every list, with all its repeats, while the others keep
    // their order. The pointer is only compared, and the lists are edited in place, so the entries
    // themselves do not move.
    for (auto& entry : mValues) {
        if (auto* value = individualsIn(entry.value())) {
            auto& list = value->individuals();
            list.erase(std::remove(list.begin(), list.end(), dead), list.end());
        }
    }
}

void TraitValueOwnerImp::stopListeningToIndividuals()
{
    // Most owners hold no values at all: nothing to walk.
    if (mValues.empty())
        return;
    // Gathering the individuals in a set first means that one named by several traits, or twice in
    // a list, is released once. The lists keep their contents; only the listening ends.
    std::set<Individual*> named;
    for (auto& entry : mValues) {
        if (auto* value = individualsIn(entry.value()))
            named.insert(value->individuals().begin(), value->individuals().end());
    }
    for (Individual* individual : named) {
        if (IndividualImp* imp = asIndividualImp(individual))
            imp->removeListener(this);
    }
}

} // namespace Vantor
