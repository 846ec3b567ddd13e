/*
 * Loads, evaluates and writes back a comparison between the answers of several getters.
 * loadComparison builds the object, lets addCompared sort each getter into a typed pointer, and
 * checks that the kinds suit the code. getBoolean then either tests every value for emptiness or
 * walks adjacent pairs through pairHolds, which relies on numberOf and valuesEqual. Evaluation
 * trusts the kinds recorded at loading, so a new kind of getter has to be added to addCompared as
 * well as to the switches that read it.
 */
#include "engine/rules/behavior/comparison.h"

#include "engine/core/individual.h"
#include "engine/population/individualgetter.h"
#include "engine/population/positiongetter.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <memory>

namespace Vantor {

namespace {

struct CodeWord {
    const char* word;
    int code;
};

// The words read, in any letter case; the first word of each code is the
// one written.
const CodeWord kWords[] = {
    {"more", Comparison::kMore},
    {">", Comparison::kMore},
    {"less", Comparison::kLess},
    {"<", Comparison::kLess},
    {"=", Comparison::kEqual},
    {"=I", Comparison::kEqualRounded},
    {"more than or equal to", Comparison::kMoreOrEqual},
    {">=", Comparison::kMoreOrEqual},
    {"less than or equal to", Comparison::kLessOrEqual},
    {"<=", Comparison::kLessOrEqual},
    {"!=", Comparison::kNotEqual},
    {"and", Comparison::kAnd},
    {"or", Comparison::kOr},
    {"empty", Comparison::kEmpty},
    {"not empty", Comparison::kNotEmpty},
};

// Selects the codes that pairHolds answers by comparing two numbers from numberOf. A code added
// here also needs a case in the switch there, whose default stands for kLessOrEqual.
bool isOrdering(int code)
{
    return code == Comparison::kMore || code == Comparison::kLess ||
           code == Comparison::kMoreOrEqual || code == Comparison::kLessOrEqual;
}

} // namespace

// The position vector gets its single element here because focalPositions writes to index 0
// without checking the size.
Comparison::Comparison(kelString typeName, kelString nickname, VisibleModel* model)
    : BooleanGetter(std::move(typeName), std::move(nickname), model), mFocalPosition(1)
{
}

// Deletes only the getters made from this comparison's own element. Those in mComparedGetters that
// were found by id belong to others and must not be deleted here. The same path frees the getters
// of a comparison that loadComparison gives up on.
Comparison::~Comparison()
{
    for (InfoGetter* getter : mOwnedGetters)
        delete getter;
}

int Comparison::codeOfWord(const kelString& word)
{
    for (const CodeWord& entry : kWords) {
        if (word.equals(kelString(entry.word), false))
            return entry.code;
    }
    return -1;
}

// The first entry with the code wins, so the order of kWords decides what is written: kMore gives
// "more", not ">". A code without an entry is written as "=".
const char* Comparison::wordOfCode(int code)
{
    for (const CodeWord& entry : kWords) {
        if (entry.code == code)
            return entry.word;
    }
    return "=";
}

// Sets at most one of the typed pointers, following the kind the getter reports. A failed cast
// leaves all of them null and the kind at -1, for which numberOf gives 0 and valuesEqual gives
// false.
void Comparison::addCompared(InfoGetter* getter)
{
    Compared value{getter, getter->getInfoType(), nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr};
    switch (value.infoType) {
    case kNumericalInfo: value.numerical = dynamic_cast<NumericalGetter*>(getter); break;
    case kBooleanInfo: value.boolean = dynamic_cast<BooleanGetter*>(getter); break;
    case kIndividualInfo: value.individual = dynamic_cast<IndividualGetter*>(getter); break;
    case kPositionInfo: value.position = dynamic_cast<PositionGetter*>(getter); break;
    case kSpeciesInfo: value.species = dynamic_cast<SpeciesGetter*>(getter); break;
    case kSiteInfo: value.site = dynamic_cast<SiteGetter*>(getter); break;
    case kStringInfo: value.string = dynamic_cast<StringGetter*>(getter); break;
    default: break;
    }
    // A getter that claims a kind it is not of suits no code that reads it.
    const bool resolved = value.numerical || value.boolean || value.individual || value.position ||
                          value.species || value.site || value.string;
    if (!resolved)
        value.infoType = -1;
    mComparedGetters.push_back(value);
}

// Problems with single getters or kinds only clear the sound flag, so one pass reports them all
// before null is returned. On success the caller receives the raw pointer and with it the
// ownership.
Comparison* Comparison::loadComparison(kelXMLElement* element, LoadContext& context,
                                       const std::vector<InfoGetter*>& visibleGetters,
                                       const std::map<kelString, kelFunction*>&)
{
    if (!element)
        return nullptr;
    VisibleModel* model = context.model;
    kelStringVector& errors = context.errors;
    // The nickname is written back when it is not empty, so it is read too.
    std::unique_ptr<Comparison> comparison(
        new Comparison("Comparison", element->getChildText("Nickname"), model));
    bool sound = true;

    kelXMLElementVector getterElements;
    element->getChildren(getterElements, {kelString("InfoGetter")});
    for (kelXMLElement* child : getterElements) {
        const kelString text = child->getText();
        InfoGetter* getter = nullptr;
        // Blank text means the getter is defined inside this child; other text is taken as the id
        // of a visible getter.
        if (text.trimmed().isEmpty()) {
            getter = InfoGetter::loadGetter(child, context);
            // Ownership is recorded at once, so every later return of null also frees this getter.
            if (getter)
                comparison->mOwnedGetters.push_back(getter);
        } else {
            const auto hasId = [&text](InfoGetter* visible) {
                return visible && visible->getID() == text;
            };
            const auto found = std::find_if(visibleGetters.begin(), visibleGetters.end(), hasId);
            if (found != visibleGetters.end())
                getter = *found;
        }
        if (getter) {
            comparison->addCompared(getter);
        } else {
            errors.push_back("Could not find the info getter " + text +
                             " needed for one of the comparisons");
            sound = false;
        }
    }

    const kelXMLElement* typeElement = element->getChild("ComparisonType");
    if (!typeElement) {
        errors.push_back("No comparison type given for one of the comparisons. Using =");
        comparison->mComparisonType = kEqual;
    } else {
        const int code = codeOfWord(typeElement->getText());
        // An unknown word is reported but does not reject the comparison, which goes on as "=".
        if (code < 0)
            errors.push_back("Comparison type " + typeElement->getText() +
                             " not recognized in one of the comparisons");
        comparison->mComparisonType = code < 0 ? int(kEqual) : code;
    }

    // This return also guarantees that front() below has an element to read.
    if (comparison->mComparedGetters.empty()) {
        errors.push_back("One of the comparisons does not contain any values to compare");
        return nullptr;
    }
    const int code = comparison->mComparisonType;
    const int firstType = comparison->mComparedGetters.front().infoType;
    // Equality asks every value to be of the first one's kind, and "and" and "or" ask for
    // yes-or-no values. Orderings admit individual searches beside numbers because numberOf turns
    // a search into a count. The two emptiness codes accept every kind.
    for (const Compared& value : comparison->mComparedGetters) {
        bool suits = true;
        if (code == kEqual || code == kNotEqual)
            suits = value.infoType == firstType;
        else if (code == kAnd || code == kOr)
            suits = value.infoType == kBooleanInfo;
        else if (code != kEmpty && code != kNotEmpty)
            suits = value.infoType == kNumericalInfo || value.infoType == kIndividualInfo;
        if (!suits) {
            errors.push_back("The types of the info getters used in one of the comparisons do "
                             "not all match each other");
            sound = false;
        }
    }
    return sound ? comparison.release() : nullptr;
}

// Overwrites the one stored position, so the returned reference shows the new focal individual
// after the next call. Without a focal individual it holds a default position.
const std::vector<kelPosition>& Comparison::focalPositions(Individual* focal)
{
    mFocalPosition[0] = focal ? focal->getPosition() : kelPosition();
    return mFocalPosition;
}

// An individual search counts as the number of individuals it finds: one that finds 7 is "more"
// than a number getter answering 5.
float Comparison::numberOf(const Compared& value, Individual* focal, SimulationSite* site)
{
    if (value.numerical)
        return value.numerical->getNumber(focal, site);
    if (value.individual)
        return float(value.individual->findIndividuals(site, focalPositions(focal), focal).size());
    return 0.0f;
}

// The left value's kind picks the branch, and the typed pointer of the right one is tested before
// use, so a mismatched pair is unequal instead of dereferencing null.
bool Comparison::valuesEqual(const Compared& left, const Compared& right, Individual* focal,
                             SimulationSite* site)
{
    switch (left.infoType) {
    case kBooleanInfo:
        return right.boolean &&
               left.boolean->getBoolean(focal, site) == right.boolean->getBoolean(focal, site);
    case kNumericalInfo: {
        const float a = numberOf(left, focal, site);
        const float b = numberOf(right, focal, site);
        // Under "=I" the values 2.6 and 3.2 both round to 3 and are equal; under "=" they differ,
        // since the floats must match exactly.
        if (mComparisonType == kEqualRounded)
            return kelTools::roundToInt(a) == kelTools::roundToInt(b);
        return a == b;
    }
    case kSpeciesInfo:
        // Two getters that both give no species count as equal.
        return right.species &&
               left.species->getSpecies(focal, site) == right.species->getSpecies(focal, site);
    case kSiteInfo:
        return right.site && left.site->getSite(focal, site) == right.site->getSite(focal, site);
    case kStringInfo:
        return right.string &&
               left.string->getString(focal, site) == right.string->getString(focal, site);
    default:
        // Individuals and positions never count as equal.
        return false;
    }
}

// Empty means that a search finds nobody, a position getter returns no positions, a species or
// site is null, or a string has no characters.
bool Comparison::isEmptyValue(const Compared& value, Individual* focal, SimulationSite* site)
{
    switch (value.infoType) {
    case kIndividualInfo:
        return !value.individual->getIndividual(site, focalPositions(focal), focal);
    case kPositionInfo:
        return value.position
            ->findPositions(site, focal ? focal->getPosition() : kelPosition())
            .empty();
    case kSpeciesInfo: return !value.species->getSpecies(focal, site);
    case kSiteInfo: return !value.site->getSite(focal, site);
    case kStringInfo: return value.string->getString(focal, site).isEmpty();
    default:
        // A yes-or-no or a number always counts as empty.
        return true;
    }
}

// Decides one adjacent pair. kNotEqual is the plain negation of valuesEqual, so a pair of kinds
// that never count as equal, such as two individual searches, always holds under "!=".
bool Comparison::pairHolds(const Compared& left, const Compared& right, Individual* focal,
                           SimulationSite* site)
{
    const int code = mComparisonType;
    if (isOrdering(code)) {
        const float a = numberOf(left, focal, site);
        const float b = numberOf(right, focal, site);
        switch (code) {
        case kMore: return a > b;
        case kLess: return a < b;
        case kMoreOrEqual: return a >= b;
        default: return a <= b;
        }
    }
    if (code == kAnd || code == kOr) {
        const bool a = left.boolean && left.boolean->getBoolean(focal, site);
        // Asked even when the left answer already settles the result, so both getters are
        // evaluated for each pair.
        const bool b = right.boolean && right.boolean->getBoolean(focal, site);
        return code == kAnd ? (a && b) : (a || b);
    }
    const bool equal = valuesEqual(left, right, focal, site);
    return code == kNotEqual ? !equal : equal;
}

bool Comparison::getBoolean(Individual* focal, SimulationSite* site)
{
    if (mComparedGetters.empty())
        return true;
    // These codes look at each value by itself, so a single getter is enough; the first value that
    // disagrees settles the answer.
    if (mComparisonType == kEmpty || mComparisonType == kNotEmpty) {
        const bool wantEmpty = mComparisonType == kEmpty;
        for (const Compared& value : mComparedGetters) {
            if (isEmptyValue(value, focal, site) != wantEmpty)
                return false;
        }
        return true;
    }
    // Only neighbours in the list are compared. "less" over 1, 3, 5 holds because 1 < 3 and 3 < 5,
    // while "!=" over 1, 2, 1 also holds because the first and last never meet. With a single
    // value the loop does not run and the answer is true.
    for (size_t i = 1; i < mComparedGetters.size(); ++i) {
        if (!pairHolds(mComparedGetters[i - 1], mComparedGetters[i], focal, site))
            return false;
    }
    return true;
}

void Comparison::resetGetter()
{
    for (InfoGetter* getter : mOwnedGetters)
        getter->resetGetter();
    BooleanGetter::resetGetter();
}

kelXMLElement* Comparison::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Comparison");
    element->addChild(new kelXMLElement("ComparisonType", wordOfCode(mComparisonType)));
    if (!getNickname().isEmpty())
        element->addChild(new kelXMLElement("Nickname", getNickname()));
    // Written in the order of comparison, because the order decides the pairs: swapping the two
    // values of a "less" would reverse its meaning on the next load.
    for (const Compared& value : mComparedGetters) {
        const bool owned = std::find(mOwnedGetters.begin(), mOwnedGetters.end(), value.getter) !=
                           mOwnedGetters.end();
        element->addChild(owned ? value.getter->makeXMLRepresentation()
                                : new kelXMLElement("InfoGetter", value.getter->getID()));
    }
    return element;
}

} // namespace Vantor
