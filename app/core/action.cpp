/*
 * Turns an action string or an XML element into a map of parameters and answers questions about it
 * on demand. Both ways in go through parseParameters. The map holds raw text, and getParam expands
 * macros and placeholder words afresh on each call, so one key can read differently at different
 * times. Sub-actions form a tree that is owned from the top: cloning, narrowing, setting the combo
 * and deleting all walk it recursively. A relative time step depends on a base taken while the
 * tree is built, so parameters must be in place before sub-actions are added.
 */
#include "app/core/action.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDateTime>

#include <climits>
#include <cmath>
#include <optional>

namespace nuvelo {

namespace {

// Raised in both constructors and lowered in the destructor. Copying is deleted, and fromText and
// clone use the default constructor, so their results are counted too.
int sLiveCount = 0;

int64_t now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// A composite's rounds: a count below none is none. The rounds a composite
// actually files are bounded by LoopRounds when it is filed, before any copy
// is made.
constexpr kelWholeRange kRoundsRange(0, INT_MAX);

// The decoding that "replacechars=true" asks for, for text that went through
// a URL: each rule runs once over the whole text, in this order, so "%2B"
// gives a literal "+" and "%2520" gives "%20". Only upper-case escapes are
// decoded.
const char* const kReplacements[][2] = {
    {"+", " "},    {"%20", " "},  {"%21", "!"},  {"%22", "\""}, {"%23", "#"},  {"%24", "$"},
    {"%25", "%"},  {"%26", "&"},  {"%27", "'"},  {"%28", "("},  {"%29", ")"},  {"%2A", "*"},
    {"%2B", "+"},  {"%2C", ","},  {"%2D", "-"},  {"%2E", "."},  {"%2F", "/"},  {"%3A", ":"},
    {"%3B", ";"},  {"%3C", "<"},  {"%3D", "="},  {"%3E", ">"},  {"%3F", "?"},  {"%40", "@"},
    {"%5B", "["},  {"%5C", "\\"}, {"%5D", "]"},  {"%5E", "^"},  {"%60", "`"},  {"%7B", "{"},
    {"%7C", "|"},  {"%7D", "}"},  {"%7E", "~"},  {"__QM__", "?"}, {"__AMP__", "&"}, {"&", "*"},
};

// The words by which a value carries characters the grammar reserves.
const char* const kPlaceholders[][2] = {
    {"ASTERISK_CHAR", "*"}, {"STAR_CHAR", "*"},      {"AMP_CHAR", "&"},
    {"QUESTION_CHAR", "?"}, {"NEWLINE_CHAR", "\n"}, {"TAB_CHAR", "\t"},
};

// A URL's query: everything after the first "?" when the first "=" follows it.
kelString withoutUrlPrefix(const kelString& text)
{
    // "page?action=a*x=1" gives "action=a*x=1". In "action=a*q=why?" the "=" comes first, so a
    // question mark inside a value cuts nothing.
    const int question = text.indexOf('?');
    const int equals = text.indexOf('=');
    if (question >= 0 && equals > question)
        return text.mid(question + 1);
    return text;
}

} // namespace

Action::Action() : creationTime_(now())
{
    ++sLiveCount;
}

Action::Action(const kelXMLElement* element, Origin origin)
    : creationTime_(now()), origin_(origin), textOrigin_(origin)
{
    ++sLiveCount;
    if (!element)
        return;
    // A holder wins over a fixed "Loops". The -1 is what getLoopCount falls back to while the
    // holder has no usable number; with neither element the count stays 1.
    if (const kelXMLElement* holder = element->getChild("LoopsDataholder")) {
        loopDataHolder_ = holder->getText(false);
        loopCount_ = -1;
    } else if (const kelXMLElement* loops = element->getChild("Loops")) {
        loopCount_ = kRoundsRange.of(loops->getText(false));
    }
    std::vector<kelXMLElement*> children;
    element->getChildren(children, {"Action"});
    // A composite has no parameters at this point, so its time step is -1 and a child's "+5"
    // counts from 0.
    for (const kelXMLElement* child : children)
        addSubAction(new Action(child, origin));
    if (!children.empty())
        return;
    parameters_ = parseParameters(element->getText(false));
    // The name is evaluated under origin_, which the initialiser list has already set, so the
    // limits on outside text hold here too.
    name_ = getParam("action", true);
    // Rebuilt from the map, so it lists the keys in sorted order and holds a repeated key once,
    // unlike the element's own text.
    sourceText_ = toText();
}

Action::~Action()
{
    // Deletes the whole tree below this action, so a sub-action must not be deleted by anyone
    // else.
    --sLiveCount;
    for (Action* sub : subActions_)
        delete sub;
}

Action* Action::fromText(const kelString& text, Origin origin)
{
    kelString working = withoutUrlPrefix(text);
    // The flag is sought in the full text, so it also counts when it stands before the "?".
    // Decoding comes before parsing: a "*" that results from "%2A" or "&" separates pairs, and
    // "action=a&x=1" becomes two parameters.
    if (text.indexOf("replacechars=true") >= 0) {
        for (const auto& rule : kReplacements)
            working.replace(rule[0], rule[1]);
    }
    ParameterMap parameters = parseParameters(working);
    const auto named = parameters.find("action");
    if (named == parameters.end())
        return nullptr;
    auto* action = new Action();
    // Taken as written: unlike the XML constructor, this path expands no macro in the name.
    action->name_ = named->second;
    action->parameters_ = std::move(parameters);
    action->sourceText_ = working;
    action->origin_ = action->textOrigin_ = origin;
    return action;
}

void Action::narrowOrigin(Origin cause)
{
    // Each sub-action is compared by its own origin, so one that is already less trusted than the
    // cause keeps its level. textOrigin_ is left alone.
    origin_ = lessTrusted(origin_, cause);
    for (Action* sub : subActions_)
        sub->narrowOrigin(cause);
}

void Action::narrowToWhatMadeIt()
{
    // The weakest origin so far is handed into each lookup, so the result does not depend on the
    // order of the parameters.
    Origin origin = lessTrusted(origin_, PerformingOrigin::current());
    for (const auto& parameter : parameters_)
        origin = kelDataHolder::originOfText(parameter.second, origin);
    narrowOrigin(origin);
}

Action* Action::clone(const Action& action)
{
    // The creation time, parent, parent time step and failure start fresh. Until setParent is
    // called, "+5" in the copy therefore means step 5, whatever base the source had.
    auto* copy = new Action();
    copy->parameters_ = action.parameters_;
    copy->combo_ = action.combo_;
    copy->loopCount_ = action.loopCount_;
    copy->loopDataHolder_ = action.loopDataHolder_;
    copy->name_ = action.name_;
    copy->sourceText_ = action.sourceText_;
    copy->origin_ = action.origin_;
    copy->textOrigin_ = action.textOrigin_;
    // Has to follow the copying of parameters and origin: addSubAction asks the copy for its time
    // step, which evaluates "timestep" under that origin.
    for (const Action* sub : action.subActions_)
        copy->addSubAction(clone(*sub));
    return copy;
}

kelString Action::quoteStringOf(const kelString& text)
{
    if (text.indexOf("*usequotes=t") >= 0)
        return "\"";
    static const kelString kQuoteKey = "*quotestring=";
    // The leading "*" is part of the search, so a quote string declared as the very first
    // parameter is not found. "action=a*quotestring=~*x=~1*2~" gives "~".
    const int at = text.indexOf(kQuoteKey);
    if (at < 0)
        return kelString();
    const int start = at + kQuoteKey.size();
    const int end = text.indexOf('*', start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

Action::ParameterMap Action::parseParameters(const kelString& text)
{
    const kelString quote = quoteStringOf(text);
    kelString working = text;
    // The declaration holds the quote string once itself. Left in, it would count as an opening
    // quote and upset the splitting of what follows.
    if (!quote.isEmpty())
        working.replace("quotestring=" + quote, kelString());
    ParameterMap parameters;
    for (const kelString& item : kelString::split(working, '*', quote)) {
        // Only the first "=" divides, so "url=a=b" gives the key "url" and the value "a=b". An
        // item without "=" is stored as an empty key with an empty value.
        const int equals = item.indexOf('=');
        kelString key = equals < 0 ? kelString() : item.left(equals);
        kelString value = equals < 0 ? kelString() : item.mid(equals + 1);
        parameters[key.trim()] = value.trim();
    }
    return parameters;
}

kelString Action::getParam(const kelString& key, bool evaluate) const
{
    const auto found = parameters_.find(key);
    if (found == parameters_.end())
        return kelString();
    kelString value = found->second;
    if (evaluate) {
        // What a page or a downloaded module wrote reaches no secret and no
        // function macro when it is evaluated.
        std::optional<kelDataHolder::OutsideTextScope> outside;
        // The optional opens the scope for outside origins only, yet keeps it alive until the
        // block ends, after the evaluation.
        if (isOutsideOrigin(origin_))
            outside.emplace(origin_);
        value = kelString::parseEvalString(value);
    }
    // Runs after evaluation, so words that came out of a macro are replaced as well. It also runs
    // without evaluate; the untouched value is in getParameters().
    for (const auto& word : kPlaceholders)
        value.replace(word[0], word[1]);
    return value;
}

kelStringVector Action::getParamKeys() const
{
    kelStringVector keys;
    keys.reserve(parameters_.size());
    for (const auto& pair : parameters_)
        keys.push_back(pair.first);
    return keys;
}

kelString Action::toText() const
{
    return joinParameters(false);
}

kelString Action::toMaskedText() const
{
    return joinParameters(true);
}

int Action::fail(const kelString& parameter, const kelString& reason) const
{
    // A new record replaces the previous one. The reason must not be empty, because hasFailure
    // looks at nothing else.
    failure_ = {parameter, reason, false, false};
    return kFailed;
}

int Action::failShown(const kelString& parameter, const kelString& reason) const
{
    failure_ = {parameter, reason, true, false};
    return kFailed;
}

int Action::failAlerted(const kelString& parameter, const kelString& reason, bool shown) const
{
    failure_ = {parameter, reason, shown, true};
    return kFailed;
}

kelString Action::describeFailure() const
{
    return describe(failure_.parameter, failure_.reason);
}

kelString Action::describe(const kelString& parameter, const kelString& reason) const
{
    kelString line = "Action \"" + name_ + "\": ";
    if (!parameter.isEmpty()) {
        // The value is quoted only when the parameter exists. A missing one gives, for example,
        // Action "run": model: not given.
        const auto found = parameters_.find(parameter);
        line += parameter;
        if (found != parameters_.end())
            line += " \"" + (isSecretKey(parameter) ? kelString("***") : found->second) + "\"";
        line += ": ";
    }
    return line + reason;
}

kelString Action::joinParameters(bool maskSecrets) const
{
    kelString text;
    for (const auto& pair : parameters_) {
        // Each pair adds at least "=", so the text is empty only before the first pair.
        if (!text.isEmpty())
            text.append('*');
        const bool masked = maskSecrets && isSecretKey(pair.first);
        text.append(pair.first + "=" + (masked ? kelString("***") : pair.second));
    }
    return text;
}

bool Action::isSecretKey(const kelString& key)
{
    // Matches any part of the key, so "keyboard" is masked along with "apikey".
    const kelString lower = key.toLower();
    for (const char* word : {"pass", "token", "key", "secret", "cipher"}) {
        if (lower.indexOf(word) >= 0)
            return true;
    }
    return false;
}

int Action::getTimestep() const
{
    // With a parent at step 10, "+5" gives 15; without one it gives 5. Text that is no number
    // counts as 0, so "abc" gives step 0 and not the -1 of an absent parameter.
    kelString step = getParam("timestep", true);
    if (step.isEmpty())
        return -1;
    int base = 0;
    if (step.startsWith('+')) {
        step = step.mid(1);
        if (parentTimestep_ >= 0)
            base = parentTimestep_;
    }
    // Expanded once, as every parameter is: a value that spells a macro stays text.
    const int value = kelWholeRange::anyInt().otherwise(0).of(step);
    // Added in 64 bits and then clamped: base 10 plus INT_MAX would overflow an int.
    return int(qBound<int64_t>(INT_MIN, int64_t(base) + value, INT_MAX));
}

int Action::getLoopCount() const
{
    if (loopDataHolder_.isEmpty())
        return loopCount_;
    // Read on each call, so the count follows the holder. For an action read from XML, a value
    // that is no number gives -1, which callers must expect.
    const kelString value = kelDataHolder::getDataHolderValue(loopDataHolder_, kelString());
    return kRoundsRange.otherwise(loopCount_).of(value);
}

int Action::liveCount()
{
    return sLiveCount;
}

void Action::setParent(Action* parent)
{
    parent_ = parent;
    // Evaluates the parent's time step now. Passing null clears the base, whereas forgetParent
    // keeps it.
    parentTimestep_ = parent ? parent->getTimestep() : -1;
}

void Action::setComboAction(kelComboAction* combo)
{
    combo_ = combo;
    // Reaches only the sub-actions present now; addSubAction does not pass the combo on to later
    // ones.
    for (Action* sub : subActions_)
        sub->setComboAction(combo);
}

void Action::addSubAction(Action* action)
{
    if (!action)
        return;
    // The action must come from new and have no other owner, since the destructor deletes it.
    action->setParent(this);
    subActions_.push_back(action);
}

} // namespace nuvelo
