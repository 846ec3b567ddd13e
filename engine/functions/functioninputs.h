// The role slots of the model functions: each concrete function keeps one
// input per role; kelFunction mirrors the bound value into the input's
// `bound` member, and the function reads the role through read().
//
// An input resolves the value it reads from once per bound value (which
// parameter kind it is, or which function's result): a network that runs
// once per individual then reads its inputs without type-name checks,
// conversions or casts. A role bound to a function reads that function's
// result, evaluating it first when it is dirty, as a read through getValue
// would. A value of a kind the input does not know is read through getValue
// under the role's type name.
#pragma once

#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/values/keltypedvalue.h"

#include <map>
#include <vector>

namespace Vantor {

class Environment;
class Individual;
class ModelSite;
class Species;

// Evaluates the function when its result is stale (clearing the flag of a
// cleanable one), exactly as kelFunction::getValue does before a read.
inline void refreshFunction(kelFunction* function)
{
    if (function->isDirty()) {
        function->evaluate();
        if (function->isCleanable())
            function->setDirty(false);
    }
}

template <typename T>
class RoleInput
{
public:
    using Getter = const T& (*)(const void* holder, T& scratch);

    virtual ~RoleInput() = default;

    // The value bound to the role (kept up to date by the function).
    kelValue* bound = nullptr;

    const T& read()
    {
        if (bound != mSeen)
            resolve();
        if (mFunction)
            refreshFunction(mFunction);
        if (!mGet) {
            mScratch = T{};
            return mScratch;
        }
        return mGet(mHolder, mScratch);
    }

protected:
    // Chooses holder and getter for the value that holds the data (the
    // bound value, or the result of a bound function); a kind it does not
    // know is read through readGeneric.
    virtual void bind(kelValue* data) = 0;

    void use(const void* holder, Getter get)
    {
        mHolder = holder;
        mGet = get;
    }
    // The toolkit's typed kinds (and the parameters built on them) hold a T
    // that is read as it is; false for any other kind.
    bool useTypedValue(kelValue* data)
    {
        const auto* typed = dynamic_cast<const kelTypedValue<T>*>(data);
        if (!typed)
            return false;
        use(typed, [](const void* holder, T&) -> const T& {
            return static_cast<const kelTypedValue<T>*>(holder)->typedValue();
        });
        return true;
    }

private:
    void resolve()
    {
        mSeen = bound;
        mFunction = dynamic_cast<kelFunction*>(bound);
        mGet = nullptr;
        mHolder = nullptr;
        kelValue* data = mFunction ? mFunction->getOutput() : bound;
        if (data)
            bind(data);
    }

    kelValue* mSeen = nullptr;
    kelFunction* mFunction = nullptr;
    const void* mHolder = nullptr;
    Getter mGet = nullptr;
    T mScratch{};
};

class FloatInput : public RoleInput<float>
{
protected:
    void bind(kelValue* data) override;
};

class IntInput : public RoleInput<int32_t>
{
protected:
    void bind(kelValue* data) override;
};

class BoolInput : public RoleInput<bool>
{
protected:
    void bind(kelValue* data) override;
};

class StringInput : public RoleInput<kelString>
{
protected:
    void bind(kelValue* data) override;
};

class StringVectorInput : public RoleInput<kelStringVector>
{
protected:
    void bind(kelValue* data) override;
};

class DoubleVectorInput : public RoleInput<std::vector<double>>
{
protected:
    void bind(kelValue* data) override;
};

class SpeciesTraitListInput : public RoleInput<SpeciesTraitList>
{
protected:
    void bind(kelValue* data) override;
};

class SpeciesNumberMapInput : public RoleInput<std::map<Species*, float>>
{
protected:
    void bind(kelValue* data) override;
};

class SiteTraitInput : public RoleInput<SiteTraitPair>
{
protected:
    void bind(kelValue* data) override;
};

class CompareTypeInput : public RoleInput<int>
{
protected:
    void bind(kelValue* data) override;
};

class IndividualInput : public RoleInput<Individual*>
{
protected:
    void bind(kelValue* data) override;
};

class IndividualVectorInput : public RoleInput<std::vector<Individual*>>
{
protected:
    void bind(kelValue* data) override;
};

class SiteInput : public RoleInput<ModelSite*>
{
protected:
    void bind(kelValue* data) override;
};

class SpeciesInput : public RoleInput<Species*>
{
protected:
    void bind(kelValue* data) override;
};

class EnvironmentInput : public RoleInput<Environment*>
{
protected:
    void bind(kelValue* data) override;
};

class SpeciesTraitInput : public RoleInput<SpeciesTraitPair>
{
protected:
    void bind(kelValue* data) override;
};

class SpeciesVectorInput : public RoleInput<std::vector<Species*>>
{
protected:
    void bind(kelValue* data) override;
};

} // namespace Vantor
