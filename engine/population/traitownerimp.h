// TraitOwnerImp: an ordered set of trait definitions under unique names,
// mixed into the model, every model site and every species.
//
// Ownership: the owner owns its definitions and deletes each through its
// implementation class; a definition owns its initialiser and initialising
// rule. Names are compared exactly (same bytes, case-sensitive).
//
// Each definition carries a slot: the lowest number not used by the
// owner's other definitions when it was added, so that n definitions use
// 0..n-1 (value holders read by it). Reordering and renaming keep it; it is
// free again once the definition is removed.
//
// Removing a definition calls traitRemoved first, then tells the owner's
// value holders (the model, which walks its simulation data, sites and
// individuals), so that no value outlives its definition.
//
// TraitOwner is a virtual base, so that a species (whose published face is a
// TraitOwner too) is one trait owner answered here.
//
// Loading reports through the caller's list of messages and goes on with the
// next element; a duplicate or unnamed trait is told to the user through the
// alert instead.
#pragma once

#include "engine/core/traitowner.h"
#include "engine/core/traitvalueholders.h"
#include "engine/population/traitcreationinfo.h"
#include "toolkit/base/changestamp.h"

#include <list>

namespace Vantor {

class AlleleToDiscTraitMap;
class AlleleToQuantTraitMap;
struct LoadContext;
class TempLinkedParamValue;
class TraitInitializingRule;
class VisibleModel;

class TraitOwnerImp : public virtual TraitOwner
{
public:
    TraitOwnerImp() = default;
    TraitOwnerImp(const TraitOwnerImp&) = delete;
    TraitOwnerImp& operator=(const TraitOwnerImp&) = delete;

    Trait* getTrait(kelString name) override;
    std::vector<Trait*> getAllTraits() override;
    // The definitions themselves, in order, without the copy getAllTraits
    // makes: for paths every new individual takes.
    const std::list<Trait*>& traitList() const { return mTraits; }
    int getNumberOfTraits() override;
    bool isTraitEditable(kelString name) override;
    bool changeTraitIndex(kelString name, int newIndex) override;
    bool changeTraitIndex(int oldIndex, int newIndex) override;
    bool changeTraitName(kelString oldName, kelString newName) override;
    void removeTrait(int index) override;
    void removeTrait(kelString name) override;
    bool hasTrait(Trait* trait) override;
    void addTraitXMLElements(kelXMLElement* parent) override;
    uint64_t getTraitsStamp() override { return mTraitsStamp; }

    ~TraitOwnerImp() override;

    // Reads "Trait" elements; false when any of them failed. ownerElement is
    // for owners that read more of their own element (may be null).
    virtual bool loadTraitsFromXML(std::vector<kelXMLElement*>* traitElements,
                                   kelXMLElement* ownerElement, LoadContext& context);
    virtual void markTraitChanged(kelString name);
    virtual void markTraitChanged(Trait* trait);
    virtual void reset();
    virtual bool loadDiscreteTrait(kelString name, kelXMLElement* traitElement,
                                   LoadContext& context);
    virtual bool loadQuantTrait(kelString name, kelXMLElement* traitElement, LoadContext& context);
    virtual bool loadIndividualTrait(kelString name, kelXMLElement* traitElement,
                                     LoadContext& context);
    virtual bool loadPositionTrait(kelString name, kelXMLElement* traitElement,
                                   LoadContext& context);
    virtual bool loadQuantListTrait(kelString name, kelXMLElement* traitElement,
                                    LoadContext& context);
    // The map of a genetic trait's "AlleleToTraitMap" element, owned by the
    // caller; false (with a message in errors) when it cannot be made. Only a
    // species has the loci a map reads: here both raise VantorException
    // "Error creating trait".
    virtual bool makeDiscreteTraitMap(kelXMLElement* mapElement, AlleleToDiscTraitMap** result,
                                      kelStringVector* errors);
    virtual bool makeQuantTraitMap(kelXMLElement* mapElement, AlleleToQuantTraitMap** result,
                                   kelStringVector* errors);
    // A new definition, or null when refused (see the checks in the .cpp).
    // The new trait is inserted before index when 0 <= index < count, else
    // appended. A bounded position default outside its range raises
    // VantorException "Error creating trait".
    virtual Trait* addTrait(TraitCreationInfo* info, int index);
    // Called just before a definition is removed.
    virtual void traitRemoved(Trait* trait);
    // Told, after traitRemoved, before a definition is deleted: the holders
    // take its values out (see the design note). Not owned; null for none.
    void setValueHolders(TraitValueHolders* holders) { mValueHolders = holders; }
    TraitValueHolders* getValueHolders() const { return mValueHolders; }
    // Takes the initialisers that the loader registered with the model out of
    // its parameter owners; for whoever removes a whole species or site from
    // a model that lives on (the model's own traits go with the model).
    void withdrawInitializersFromModel();
    // The behaviour rule of an "InitializingBehaviorRule" element, made by
    // the rule layer that the owner belongs to; null here (no rule layer),
    // which the loader reports as a rule load error.
    virtual TraitInitializingRule* loadInitializingRule(kelXMLElement* ruleElement,
                                                        LoadContext& context);

    bool getRestrictTraitChanges() const { return mRestrictTraitChanges; }
    void setRestrictTraitChanges(bool restrict) { mRestrictTraitChanges = restrict; }

private:
    // The shared tail of the kind loaders (rule, refusal, addTrait).
    bool finishLoading(TraitCreationInfo& info, bool refused, kelXMLElement* kindElement,
                       LoadContext& context);
    // Reads the kind element's "Parameter" children into the initialiser of
    // a discrete or quantitative trait and registers it with its model.
    void loadInitializerParameters(Trait* trait, kelXMLElement* kindElement, LoadContext& context);
    static void deleteTrait(Trait* trait);
    // The lowest slot none of the definitions uses.
    int freeSlot() const;
    void traitsChanged() { mTraitsStamp = kelTools::newChangeStamp(); }

    std::list<Trait*> mTraits;
    bool mRestrictTraitChanges = false;
    TraitValueHolders* mValueHolders = nullptr;
    std::vector<Trait*> mChangedTraits;
    uint64_t mTraitsStamp = kelTools::newChangeStamp();
};

} // namespace Vantor
