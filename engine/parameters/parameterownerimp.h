// ParameterOwnerImp: the owner of an object's named, typed parameters (the
// settings a model author or student can change on a rule, timer or
// statistic).
//
// This is the part the engine core uses: the owner's name and model, finding
// parameters by display name (without regard to letter case, own parameters
// first, then the child owners' in order), declaring integer parameters and
// writing the "Parameter" elements. Loading from a model file, the other
// parameter kinds, binding names, link groups and the clean-up hooks come
// with the parameter subsystem.
//
// Ownership: the owner keeps its lists but deletes neither the parameters nor
// the child owners; the class that declared them does.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelValue;
class kelXMLElement;

namespace Vantor {

class IntParameter;
class VisibleModel;

class ParameterOwnerImp
{
public:
    ParameterOwnerImp(kelString name, VisibleModel* model);
    ParameterOwnerImp(const ParameterOwnerImp&) = delete;
    ParameterOwnerImp& operator=(const ParameterOwnerImp&) = delete;
    virtual ~ParameterOwnerImp();

    virtual std::vector<ParameterOwnerImp*> getChildOwners();
    // The owner's per-run reset; nothing here.
    virtual void reset();

    kelString getName() const { return mName; }
    VisibleModel* getModel() const { return mModel; }
    kelValue* getParameter(kelString name);
    std::vector<kelValue*> getParameters() const { return mParameters; }

    // A new parameter under the display name, or null (nothing added) when the
    // owner already finds one of that name. With a range the value is clamped
    // into it; a range with max below min is dropped.
    IntParameter* addIntParameter(kelString name, bool hasRange, int min, int max,
                                  int defaultValue);
    // One "Parameter" element per own parameter that writes a value.
    void addParameterXMLElements(kelXMLElement* parent);

protected:
    std::vector<kelValue*> mParameters;
    std::vector<ParameterOwnerImp*> mChildOwners;

private:
    kelString mName;
    VisibleModel* mModel;
};

} // namespace Vantor
