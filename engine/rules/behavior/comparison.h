// Comparison: a yes-or-no info getter that compares the values of other
// getters for the focal individual, one adjacent pair after the other, by
// one of eleven comparison codes, or tests each value for emptiness. A
// Condition uses one per case.
//
// Its getters are either defined inside its element (owned, reset with the
// comparison) or references to getters owned by the enclosing rules (reset by
// their owners). Each compared getter's kind is resolved once when the
// comparison is read, so asking it costs no lookup, cast or allocation.
//
// Between two resets its getters keep their answers, so a comparison asked
// twice for one individual answers the same. One evaluation at a time, on the
// thread that steps the model.
#pragma once

#include "engine/population/valuegetterkinds.h"
#include "toolkit/geometry/kelposition.h"

#include <map>
#include <vector>

class kelFunction;

namespace Vantor {

class IndividualGetter;
struct LoadContext;
class PositionGetter;

class Comparison : public BooleanGetter
{
public:
    enum Code {
        kMore = 0,
        kLess = 1,
        kEqual = 2,
        kEqualRounded = 3,
        kMoreOrEqual = 4,
        kLessOrEqual = 5,
        kNotEqual = 6,
        kAnd = 7,
        kOr = 8,
        kEmpty = 9,
        kNotEmpty = 10,
    };

    Comparison(kelString typeName, kelString nickname, VisibleModel* model);
    ~Comparison() override;

    // Read from a "Comparison" element: its "InfoGetter" children (with
    // content: a getter defined here; with text: the id of a visible getter)
    // and its "ComparisonType" word. Null, after reporting, when a getter
    // cannot be found or made, none is given, or their kinds do not suit the
    // code. The functions are accepted for symmetry with the rule loader.
    static Comparison* loadComparison(kelXMLElement* element, LoadContext& context,
                                      const std::vector<InfoGetter*>& visibleGetters,
                                      const std::map<kelString, kelFunction*>& visibleFunctions);

    bool getBoolean(Individual* focal, SimulationSite* site) override;
    // Resets the getters defined here, never the referenced ones.
    void resetGetter() override;
    // "Comparison": "ComparisonType", "Nickname" (when not empty), then each
    // compared getter: its element when owned, else an "InfoGetter" holding
    // its id.
    kelXMLElement* makeXMLRepresentation() override;

    int getComparisonType() const { return mComparisonType; }
    // The code of a word of the model file (any letter case), or -1.
    static int codeOfWord(const kelString& word);
    // The word the code is written as.
    static const char* wordOfCode(int code);

private:
    // A compared getter with its kind resolved once.
    struct Compared {
        InfoGetter* getter;
        int infoType;
        NumericalGetter* numerical;
        BooleanGetter* boolean;
        IndividualGetter* individual;
        PositionGetter* position;
        SpeciesGetter* species;
        SiteGetter* site;
        StringGetter* string;
    };

    void addCompared(InfoGetter* getter);
    bool kindsSuitCode() const;
    float numberOf(const Compared& value, Individual* focal, SimulationSite* site);
    bool valuesEqual(const Compared& left, const Compared& right, Individual* focal,
                     SimulationSite* site);
    bool isEmptyValue(const Compared& value, Individual* focal, SimulationSite* site);
    bool pairHolds(const Compared& left, const Compared& right, Individual* focal,
                   SimulationSite* site);
    // The one reference position the individual searches take, reused.
    const std::vector<kelPosition>& focalPositions(Individual* focal);

    int mComparisonType = kEqual;
    std::vector<InfoGetter*> mOwnedGetters;
    std::vector<Compared> mComparedGetters;
    std::vector<kelPosition> mFocalPosition;
};

} // namespace Vantor
