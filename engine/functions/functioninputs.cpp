/*
 * Decides, for each kind of role input, how its value is fetched on later reads.
 * RoleInput::resolve calls bind when it sees a newly bound value; bind tests the concrete class
 * with dynamic_cast and gives use() a holder pointer and a matching getter. Later reads go
 * straight through that getter, so the class is not tested again until another value is bound. A
 * class that no test recognises is read by readAs under a type name. The holder travels as const
 * void*, so a getter must cast it back to exactly the pointer type given to use(), or the address
 * could be wrong.
 */
#include "engine/functions/functioninputs.h"

#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/individualparameter.h"
#include "engine/parameters/individualvectorparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciesvectorparameter.h"

namespace Vantor {

namespace {

// The value read through getValue under the type name, for kinds no input
// resolves.
template <typename T>
const T& readAs(const void* holder, T& scratch, const kelString& type)
{
    // Resetting first means that a getValue call which writes nothing yields an empty T, not the
    // value left over from the previous read.
    scratch = T{};
    // The fallback binds the kelValue pointer itself, so this is the cast that matches it. The
    // const has to go because use() keeps holders as const while getValue is called on a non-const
    // value.
    const_cast<kelValue*>(static_cast<const kelValue*>(holder))->getValue(&scratch, type, 4);
    return scratch;
}

} // namespace

// A lambda without captures converts to the plain function pointer Getter, so the type name cannot
// be captured; it lives in a static inside the body, built on the first read. A macro splits its
// arguments at commas outside parentheses, so a type such as std::map<Species*, float> has to be
// passed through an alias.
#define VANTOR_GENERIC(T, typeName)                                                  \
    [](const void* holder, T& scratch) -> T const& {                               \
        static const kelString type(typeName);                                       \
        return readAs<T>(holder, scratch, type);                                     \
    }

void FloatInput::bind(kelValue* data)
{
    // A value that is no kelTypedValue<float>, for example one that holds an int, fails the cast
    // inside useTypedValue and is asked for "float" by name instead.
    if (!useTypedValue(data))
        use(data, VANTOR_GENERIC(float, "float"));
}

void IntInput::bind(kelValue* data)
{
    if (!useTypedValue(data))
        use(data, VANTOR_GENERIC(int32_t, "int"));
}

void BoolInput::bind(kelValue* data)
{
    if (!useTypedValue(data))
        use(data, VANTOR_GENERIC(bool, "bool"));
}

void StringInput::bind(kelValue* data)
{
    if (!useTypedValue(data))
        use(data, VANTOR_GENERIC(kelString, "string"));
}

void StringVectorInput::bind(kelValue* data)
{
    if (!useTypedValue(data))
        use(data, VANTOR_GENERIC(kelStringVector, "string vector"));
}

void DoubleVectorInput::bind(kelValue* data)
{
    if (const auto* list = dynamic_cast<const DoubleVectorParameter*>(data)) {
        // The list is handed on by reference and scratch stays unused, so this getter relies on
        // getValues returning a reference; a by-value return would leave the caller with a
        // dangling one.
        use(list, [](const void* holder, std::vector<double>&) -> const std::vector<double>& {
            return static_cast<const DoubleVectorParameter*>(holder)->getValues();
        });
        return;
    }
    use(data, VANTOR_GENERIC(std::vector<double>, "double vector"));
}

void SpeciesTraitListInput::bind(kelValue* data)
{
    if (const auto* list = dynamic_cast<const SpeciesTraitVectorParameter*>(data)) {
        use(list, [](const void* holder, SpeciesTraitList&) -> const SpeciesTraitList& {
            return static_cast<const SpeciesTraitVectorParameter*>(holder)->getList();
        });
        return;
    }
    use(data, VANTOR_GENERIC(SpeciesTraitList, "species trait vector"));
}

void SpeciesNumberMapInput::bind(kelValue* data)
{
    using Map = std::map<Species*, float>;
    if (const auto* map = dynamic_cast<const SpeciesNumberMapParameter*>(data)) {
        use(map, [](const void* holder, Map&) -> const Map& {
            return static_cast<const SpeciesNumberMapParameter*>(holder)->getNumbers();
        });
        return;
    }
    // The alias Map is required here, since the comma in the full map type would be taken as a
    // macro argument separator.
    use(data, VANTOR_GENERIC(Map, "species number map"));
}

void SiteTraitInput::bind(kelValue* data)
{
    if (const auto* pair = dynamic_cast<const SiteTraitParameter*>(data)) {
        use(pair, [](const void* holder, SiteTraitPair& scratch) -> const SiteTraitPair& {
            const auto* parameter = static_cast<const SiteTraitParameter*>(holder);
            // Site and trait come from separate getters, so the pair is assembled on each read and
            // follows a change of either. The caller receives a reference to this input's scratch,
            // which the next read overwrites.
            scratch = SiteTraitPair(parameter->getSite(), parameter->getTrait());
            return scratch;
        });
        return;
    }
    use(data, VANTOR_GENERIC(SiteTraitPair, "site trait"));
}

void CompareTypeInput::bind(kelValue* data)
{
    if (const auto* compare = dynamic_cast<const CompareTypeParameter*>(data)) {
        use(compare, [](const void* holder, int& scratch) -> const int& {
            scratch = static_cast<const CompareTypeParameter*>(holder)->getCode();
            return scratch;
        });
        return;
    }
    // The role holds a plain int like IntInput, but the fallback asks under its own type name, so
    // the value can tell a comparison code from a number.
    use(data, VANTOR_GENERIC(int, "compare type"));
}

void IndividualInput::bind(kelValue* data)
{
    if (const auto* one = dynamic_cast<const IndividualParameter*>(data)) {
        use(one, [](const void* holder, Individual*& scratch) -> Individual* const& {
            scratch = static_cast<const IndividualParameter*>(holder)->getIndividual();
            return scratch;
        });
        return;
    }
    // A search function's list read as one individual: its first.
    if (const auto* list = dynamic_cast<const IndividualVectorParameter*>(data)) {
        use(list, [](const void* holder, Individual*& scratch) -> Individual* const& {
            const auto& all = static_cast<const IndividualVectorParameter*>(holder)->getIndividuals();
            // Emptiness is tested on each read and not in bind, because the list can be refilled
            // between reads while the same value stays bound. An empty list reads as null; calling
            // front() on it would be undefined.
            scratch = all.empty() ? nullptr : all.front();
            return scratch;
        });
        return;
    }
    use(data, VANTOR_GENERIC(Individual*, "individual"));
}

void IndividualVectorInput::bind(kelValue* data)
{
    // Only a list is recognised here. A single individual bound to this role is not wrapped into a
    // list but asked through getValue for an "individual vector".
    if (const auto* list = dynamic_cast<const IndividualVectorParameter*>(data)) {
        use(list, [](const void* holder, std::vector<Individual*>&) -> const std::vector<Individual*>& {
            return static_cast<const IndividualVectorParameter*>(holder)->getIndividuals();
        });
        return;
    }
    use(data, VANTOR_GENERIC(std::vector<Individual*>, "individual vector"));
}

void SiteInput::bind(kelValue* data)
{
    if (const auto* site = dynamic_cast<const SiteParameter*>(data)) {
        use(site, [](const void* holder, ModelSite*& scratch) -> ModelSite* const& {
            // The pointer is fetched anew on each read, so a parameter that is later set to
            // another site needs no new bind.
            scratch = static_cast<const SiteParameter*>(holder)->getSite();
            return scratch;
        });
        return;
    }
    use(data, VANTOR_GENERIC(ModelSite*, "site"));
}

void SpeciesInput::bind(kelValue* data)
{
    if (const auto* species = dynamic_cast<const SpeciesParameter*>(data)) {
        use(species, [](const void* holder, Species*& scratch) -> Species* const& {
            scratch = static_cast<const SpeciesParameter*>(holder)->getSpecies();
            return scratch;
        });
        return;
    }
    use(data, VANTOR_GENERIC(Species*, "species"));
}

void EnvironmentInput::bind(kelValue* data)
{
    if (const auto* environment = dynamic_cast<const EnvironmentParameter*>(data)) {
        use(environment, [](const void* holder, Environment*& scratch) -> Environment* const& {
            scratch = static_cast<const EnvironmentParameter*>(holder)->getEnvironment();
            return scratch;
        });
        return;
    }
    // When getValue writes nothing, the reset in readAs makes this role read as null, which the
    // functions using it have to test for.
    use(data, VANTOR_GENERIC(Environment*, "environment"));
}

void SpeciesTraitInput::bind(kelValue* data)
{
    if (const auto* pair = dynamic_cast<const SpeciesTraitParameter*>(data)) {
        use(pair, [](const void* holder, SpeciesTraitPair& scratch) -> const SpeciesTraitPair& {
            const auto* parameter = static_cast<const SpeciesTraitParameter*>(holder);
            // Either half may be null independently of the other, so users of the pair check both
            // first and second.
            scratch = SpeciesTraitPair(parameter->getSpecies(), parameter->getTrait());
            return scratch;
        });
        return;
    }
    use(data, VANTOR_GENERIC(SpeciesTraitPair, "species trait"));
}

void SpeciesVectorInput::bind(kelValue* data)
{
    if (const auto* list = dynamic_cast<const SpeciesVectorParameter*>(data)) {
        use(list, [](const void* holder, std::vector<Species*>&) -> const std::vector<Species*>& {
            return static_cast<const SpeciesVectorParameter*>(holder)->getSpeciesList();
        });
        return;
    }
    use(data, VANTOR_GENERIC(std::vector<Species*>, "species vector"));
}

#undef VANTOR_GENERIC

} // namespace Vantor
