// ParameterValueName<T>: the type name of the parameter kind whose value type
// is T, so that a typed read or write with a wrong type can say both types in
// words a model author knows. Every kind holds a value type of its own; a
// type no kind holds has no name here and does not compile as a typed read or
// write.
#pragma once

#include "engine/core/vantortypes.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Vantor {

class Environment;
class Individual;
class ModelSite;
class Sequence;
class Species;
class Trait;
struct SpeciesTraitList;

template <typename T>
struct ParameterValueName;

#define VANTOR_PARAMETER_VALUE_NAME(Type, text)                                                    \
    template <>                                                                                    \
    struct ParameterValueName<Type>                                                                \
    {                                                                                              \
        static constexpr const char* name = text;                                                  \
    }

VANTOR_PARAMETER_VALUE_NAME(int32_t, "int");
VANTOR_PARAMETER_VALUE_NAME(float, "float");
VANTOR_PARAMETER_VALUE_NAME(bool, "bool");
VANTOR_PARAMETER_VALUE_NAME(CompareType, "compare type");
VANTOR_PARAMETER_VALUE_NAME(kelString, "string");
VANTOR_PARAMETER_VALUE_NAME(kelStringVector, "string vector");
VANTOR_PARAMETER_VALUE_NAME(Environment*, "environment");
VANTOR_PARAMETER_VALUE_NAME(ModelSite*, "site");
VANTOR_PARAMETER_VALUE_NAME(Species*, "species");
VANTOR_PARAMETER_VALUE_NAME(std::vector<Species*>, "species vector");
using SpeciesNumberMap = std::map<Species*, float>;
VANTOR_PARAMETER_VALUE_NAME(SpeciesNumberMap, "species number map");
using SiteNumberMap = std::map<ModelSite*, float>;
VANTOR_PARAMETER_VALUE_NAME(SiteNumberMap, "site number map");
using SiteTraitPair = std::pair<ModelSite*, Trait*>;
VANTOR_PARAMETER_VALUE_NAME(SiteTraitPair, "site trait");
using SpeciesTraitPair = std::pair<Species*, Trait*>;
VANTOR_PARAMETER_VALUE_NAME(SpeciesTraitPair, "species trait");
VANTOR_PARAMETER_VALUE_NAME(SpeciesTraitList, "species trait vector");
using SpeciesSequencePair = std::pair<Species*, Sequence*>;
VANTOR_PARAMETER_VALUE_NAME(SpeciesSequencePair, "species sequence");
VANTOR_PARAMETER_VALUE_NAME(std::vector<double>, "double vector");
VANTOR_PARAMETER_VALUE_NAME(Individual*, "individual");
VANTOR_PARAMETER_VALUE_NAME(std::vector<Individual*>, "individual vector");

#undef VANTOR_PARAMETER_VALUE_NAME

} // namespace Vantor
