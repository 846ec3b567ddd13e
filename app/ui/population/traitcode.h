// TraitCode: one rule of a species' picture naming. When an individual's
// trait value matches, the code's text joins the names of the pictures that
// the drawing tool picks for it (see DrawTool::updateIndividualImage).
//
// A code owns its nested codes. Only the first level of nesting is consulted
// when a code is turned into text; deeper levels are kept as read. Trait
// values are read by name through the individual's published interface.
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

class kelXMLElement;

namespace Vantor {
class Individual;
}

namespace nuvelo {

class TraitCode
{
public:
    virtual ~TraitCode();

    // A QuanTraitCode when the element has "MinVal", else a DiscreteTraitCode.
    static std::unique_ptr<TraitCode> makeTraitCode(const kelXMLElement* element);

    virtual bool matches(Vantor::Individual* individual) const = 0;
    // The code text when it matches, then "_"-joined texts of the matching
    // nested codes (tested whether or not this code matched).
    kelString getCode(Vantor::Individual* individual) const;

    const kelString& getTraitName() const { return traitName_; }
    const kelString& getCodeText() const { return code_; }
    bool isOverlay() const { return overlay_; }

protected:
    explicit TraitCode(const kelXMLElement* element);

    kelString traitName_;

private:
    kelString code_;
    bool overlay_ = false;
    std::vector<std::unique_ptr<TraitCode>> nested_;
};

class DiscreteTraitCode : public TraitCode
{
public:
    explicit DiscreteTraitCode(const kelXMLElement* element);
    bool matches(Vantor::Individual* individual) const override;

private:
    kelString value_;
};

class QuanTraitCode : public TraitCode
{
public:
    explicit QuanTraitCode(const kelXMLElement* element);
    // lower <= v < upper; a NaN never matches.
    bool matches(Vantor::Individual* individual) const override;

private:
    float lower_ = 0.f;
    float upper_ = 0.f;
};

} // namespace nuvelo
