// kelValue: the common root of every named value the toolkit and the engine
// exchange without knowing its concrete class (typed values, the matrix,
// functions, rule parameters, statistics).
//
// A value is read and written through type names ("float", "string", ...);
// the names it accepts are kept lower-case and compared without regard to
// case. "native" means the kind's own representation; "native-no-link" is the
// same representation handed on by a linked value, and only named values
// accept it, so an anonymous value never takes part in pushes.
//
// Links are one-way pointers to values of the same type name, not owned. A
// value also remembers which values link to it, so that on deletion it leaves
// every list it is in and no link ever dangles. Values push their content to
// their links only when their owner asks (pushToLinkedValues); receiving a
// push never pushes further.
//
// Whatever keeps a value's address without owning it enters itself as one of
// its holders (kelvalueholder.h) and is told when the value is deleted.
// Values are not locked: one thread at a time.
#pragma once

#include "toolkit/text/kelstring.h"

#include <set>
#include <vector>

class kelXMLElement;
class kelValueHolder;
class kelValueManager;

class kelValue
{
public:
    // Comparison results.
    // kNotEqual answers the kinds whose values have no order.
    enum CompareResult { kEqual = 1, kLess = 2, kGreater = 4, kNotEqual = 8, kNotComparable = 16 };

    static const char* const kNativeType;
    static const char* const kNativeNoLinkType;
    // Common type names as kept texts, for callers that read or write through
    // a type name for every individual: a literal would make a new text at
    // every call.
    static const kelString& floatType();
    static const kelString& intType();
    static const kelString& stringType();
    static const kelString& floatVectorType();
    static const kelString& boolType();

    kelValue();
    explicit kelValue(const kelString& name);
    virtual ~kelValue();
    kelValue(const kelValue&) = delete;
    kelValue& operator=(const kelValue&) = delete;

    // Writes the value converted to type into out; false (out untouched) when
    // type is not accepted. precision is the number of significant figures
    // used when a float is turned into text.
    virtual bool getValue(void* out, const kelString& type, int precision) = 0;
    // Reads the new value from in, given as type; false (value unchanged) when
    // type is not accepted.
    virtual bool setValue(const void* in, const kelString& type) = 0;
    // kEqual, kLess or kGreater for this against other, read under this
    // value's own type name; kNotComparable when other cannot be read so.
    virtual int compareTo(kelValue* other) = 0;
    virtual kelString getTypeName() const;
    virtual void resetToDefault() {}
    // Sets the id only once; false when an id was already there.
    virtual bool initId(const kelString& id);
    virtual void pushToLinkedValues() {}
    virtual void connectValues(const kelString& first, const kelString& second, kelValue* value) {}
    // Reads "Name", "Id" (registered with manager when it is not null) and
    // "Value" children.
    virtual void configureWithXML(kelXMLElement* element, kelValueManager* manager);
    // Sets the value from element's text (macros not expanded) as "string".
    virtual void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager);
    virtual void readRangeFromXML(kelXMLElement* element) {}
    virtual void attachContext(void* context) {}
    virtual void writeXMLChildren(kelXMLElement* element) {}

    kelString getName() const { return name_; }
    kelString getID() const { return id_; }
    // Set by derived values confined to a range; the toolkit's kinds never are.
    int getRangeFlag() const { return rangeFlag_; }

    void addLinkType(const kelString& type);
    bool acceptsLinkType(const kelString& type) const;
    bool sharesLinkType(const kelValue* other) const;

    // Links other to this value (one way). Appends "Model error: Link type
    // mismatch" to errors and returns false when the type names differ; false
    // without a message when other is already linked. With propagate, every
    // earlier partner of this value and other are linked to each other first.
    bool linkValue(kelValue* other, kelStringVector& errors, bool propagate);
    // Hands in, this value's own representation, to every linked value as
    // "native-no-link", in link order.
    void updateLinkedValues(const void* in);
    const std::vector<kelValue*>& getLinkedValues() const { return links_; }

    // The holder is told when this value is deleted (once, however often it
    // was added) until it is removed again.
    void addHolder(kelValueHolder* holder);
    void removeHolder(kelValueHolder* holder);

    // A new empty value of the kind with this type name (any case); null for
    // an unknown name. The caller owns the result.
    static kelValue* createValue(const kelString& typeName);

protected:
    int rangeFlag_ = 0;

private:
    std::set<kelString> acceptedTypes_;
    kelString name_;
    kelString id_;
    std::vector<kelValue*> links_;
    // The values whose link lists hold this one.
    std::vector<kelValue*> linkedFrom_;
    std::vector<kelValueHolder*> holders_;
};
