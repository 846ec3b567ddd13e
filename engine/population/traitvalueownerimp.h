// TraitValueOwnerImp: the trait values of a holder (the simulation data, each
// simulation site, each individual), one per definition of its trait owner.
//
// Ownership: the owner owns its values, keyed by the definition's identity
// and kept in the order of the definitions' slots (Trait::slot);
// the trait owner and the individuals named in individual-valued traits are
// not owned. The owner registers as a listener with every individual it
// names, so that a dead individual is dropped from its values.
//
// A definition removed from the trait owner must have its value taken out
// here first (removeTraitValue): a value keyed by a deleted definition would
// otherwise be read through a dangling key. The stream record is written in
// the trait owner's current order and only for its current definitions.
//
// TraitValueOwner is a virtual base: a class that also carries a published
// face deriving from it (Individual, SimulationSite, the simulation data) has
// one trait-value owner, answered here, without forwarding each operation.
//
// Getters of a missing value answer the engine's "not set" values (1e37,
// "MODEL ERROR", (1e37, 1e37), empty lists); setters answer false.
#pragma once

#include "engine/core/traitvalueowner.h"
#include "engine/population/individuallistener.h"
#include "engine/population/prefetch.h"
#include "engine/population/traitvalue.h"
#include "toolkit/base/kelpackedvector.h"

#include <map>
#include <utility>
#include <vector>

class kelStreamable;

namespace Vantor {

class IndividualImp;
class SimulationSite;
class SimulationSiteImp;

class TraitValueOwnerImp : public virtual TraitValueOwner, public IndividualListener
{
public:
    // The trait owner (model, model site or species) is not owned.
    // Inline, with the destructor: an individual is made and destroyed as
    // often as any object of the engine, and most hold no values.
    explicit TraitValueOwnerImp(TraitOwner* traitOwner) : mTraitOwner(traitOwner) {}
    TraitValueOwnerImp(const TraitValueOwnerImp&) = delete;
    TraitValueOwnerImp& operator=(const TraitValueOwnerImp&) = delete;

    TraitOwner* getTraitOwner() override;
    kelString getTraitValueAsString(kelString name, int precision) override;
    float getQuantTraitValue(kelString name) override;
    float getQuantTraitValue(Trait* trait) override;
    kelString getDiscreteTraitValue(kelString name) override;
    kelString getDiscreteTraitValue(Trait* trait) override;
    // The held index, read without a text (see DiscreteTrait).
    int getDiscreteStateIndex(Trait* trait) override;
    std::vector<Individual*> getIndividualTraitValue(kelString name) override;
    std::vector<Individual*> getIndividualTraitValue(Trait* trait) override;
    kelPosition getPositionTraitValue(kelString name) override;
    kelPosition getPositionTraitValue(Trait* trait) override;
    std::vector<float> getQuantListTraitValue(kelString name) override;
    std::vector<float> getQuantListTraitValue(Trait* trait) override;

    ~TraitValueOwnerImp() override
    {
        for (auto& entry : mValues)
            entry.release();
    }

    // Bounded: a value outside [min, max] stores the nearest bound, false.
    virtual bool setQuantTraitValue(kelString name, float value);
    virtual bool setQuantTraitValue(Trait* trait, float value);
    // Only one of the definition's states (exact comparison) is stored.
    virtual bool setDiscreteTraitValue(kelString name, kelString state);
    virtual bool setDiscreteTraitValue(Trait* trait, kelString state);
    // The state at index among the definition's states, as given by its
    // stateIndex or read from another value of it; an index outside the
    // states is refused.
    virtual bool setDiscreteStateIndex(Trait* trait, int index);
    virtual bool setIndividualTraitValue(kelString name, std::vector<Individual*> individuals);
    virtual bool setIndividualTraitValue(Trait* trait, std::vector<Individual*> individuals);
    // Bounded: a point outside the range (borders inside) is refused.
    virtual bool setPositionTraitValue(kelString name, kelPosition position);
    virtual bool setPositionTraitValue(Trait* trait, kelPosition position);
    virtual bool setQuantListTraitValue(kelString name, std::vector<float> values);
    virtual bool setQuantListTraitValue(Trait* trait, std::vector<float> values);
    virtual bool incrementQuantTraitValue(kelString name);
    virtual bool incrementQuantTraitValue(Trait* trait);
    virtual bool decrementQuantTraitValue(kelString name);
    virtual bool decrementQuantTraitValue(Trait* trait);
    virtual bool addToQuantTraitValue(kelString name, float delta);
    virtual bool addToQuantTraitValue(Trait* trait, float delta);
    virtual bool addToPositionTraitValue(kelString name, float dx, float dy);
    virtual bool addToPositionTraitValue(Trait* trait, float dx, float dy);
    // Every value takes its initial value, in the trait owner's order; an
    // individual that dies on the way gets no further values. Individual and
    // site are null for the values of sites and of the simulation data.
    virtual void initializeTraitValues(IndividualImp* individual, SimulationSite* site);
    virtual void initializeTraitValue(Trait* trait, IndividualImp* individual,
                                      SimulationSite* site);
    // Sets this owner's value to from's through the setter of the kind.
    virtual void copyTraitValue(Trait* trait, TraitValueOwner* from);
    // After a load: individuals named in individual-valued traits are replaced
    // by those of the site's table of replaced individuals; others dropped.
    virtual void resolveIndividualTraitValues(SimulationSiteImp* site);
    // A fresh value of the trait's kind, in place of any held for it; null
    // for a kind outside the five. Like getTraitValue's, the pointer is good
    // until this holder adds or removes a value: small values are kept in
    // the holder's block, which moves as it grows.
    virtual TraitValue* addTraitValue(Trait* trait);
    // One record per value, each starting with the tag byte 't'.
    virtual void storeTraitValues(kelStreamable* out);
    // Reads one record whose tag the caller has already consumed; false for
    // an unknown trait, a refused value or a truncated stream.
    virtual bool loadTraitValues(kelStreamable* in);

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

    // The value held for a live definition (its slot is read: a deleted
    // definition is no key); null for none.
    TraitValue* getTraitValue(Trait* trait) const;
    // How many values the holder keeps, of whatever definitions.
    size_t getNumberOfValues() const { return mValues.size(); }
    // Asks the processor for every line of the held values, which a read
    // or write of one of them touches; nothing for a holder without values.
    VANTOR_PREFETCH_HELPER void prefetchValueEntries() const
    {
        const char* first = reinterpret_cast<const char*>(mValues.begin());
        const char* end = reinterpret_cast<const char*>(mValues.end());
        for (const char* line = first; line < end; line += 64)
            prefetchToWrite(line);
    }
    // Room for count values, for a holder about to take that many: its
    // values then take one block, not one for each time it would grow.
    void reserveTraitValues(size_t count) { mValues.reserve(count); }
    // The bytes of room that hold count values, and taking such room (lent
    // by whoever made the holder, outliving it) for the values while the
    // holder has none: the values then live there until they outgrow it.
    static constexpr size_t valueRoomFor(size_t count)
    {
        return kelPackedVector<HeldTraitValue>::bytesFor(count);
    }
    void adoptValueRoom(void* room, size_t bytes) { mValues.adopt(room, bytes); }
    // Takes the trait's value out and deletes it (before the definition goes).
    void removeTraitValue(Trait* trait);
    // Withdraws this owner from every individual its values name.
    void stopListeningToIndividuals();

private:
    Trait* traitNamed(const kelString& name);
    template <typename Value>
    Value* valueOf(Trait* trait) const;
    bool namesIndividual(Individual* individual) const;
    void listenTo(const std::vector<Individual*>& individuals);

    using ValueEntry = HeldTraitValue;
    // The entry of the trait, or where it would go.
    ValueEntry* entryFor(Trait* trait);
    const ValueEntry* entryFor(Trait* trait) const;

    TraitOwner* mTraitOwner;
    // Ordered by the definition's slot (see entryBefore in the .cpp), in one
    // small block: an individual holds only a few values, often none, and
    // its quantitative and position values sit in the block itself. A
    // holder with all of its owner's values finds each at its slot. The
    // order reads the slots of the held definitions, which outlive their
    // values (see above).
    kelPackedVector<ValueEntry> mValues;
};

} // namespace Vantor
