// InfoGetter: a small configurable object that a rule consults while it acts
// for one focal individual in one site, to learn one thing: individuals found
// by a search, a position, a yes or no, a number, a species, a site or a text.
// The kinds of answer are the abstract classes of infogetterkinds.h; concrete
// getters are made by display name (makeInfoGetter) and read from their
// "InfoGetter" element (loadGetter).
//
// The type name is always the factory's display name of the class; the
// parameter owner's name is the getter's nickname. The id, which the rule's
// "UseInfoGetter" bindings refer to, is the text of the "Value identifier"
// parameter, so it is written twice and a "Value identifier" parameter read
// after "InfoGetterID" has the last word.
//
// Ownership: the rule that loaded a getter owns it and deletes it with
// itself. A getter owns every parameter in its own list (this base deletes
// them, subclasses declare and forget); it only refers to individuals,
// species, sites and environments.
//
// Used by the thread that steps its model; no locks.
#pragma once

#include "engine/parameters/loadcontext.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class StringParameter;
class VisibleModel;

// What a getter answers; the number is what getInfoType returns.
enum InfoType {
    kIndividualInfo = 0,
    kPositionInfo = 1,
    kBooleanInfo = 2,
    kNumericalInfo = 3,
    kSpeciesInfo = 4,
    kSiteInfo = 5,
    kStringInfo = 6,
};

class InfoGetter : public ParameterOwnerImp, public kelXMLSaver
{
public:
    static const char* const kIdParameterName; // "Value identifier"

    InfoGetter(kelString name, kelString nickname, VisibleModel* model);
    ~InfoGetter() override;

    // Drops the cached answer.
    virtual void resetGetter();
    // The InfoType of the kind; the bare base raises VantorException
    // "Illegal call of base class method".
    virtual int getInfoType();
    // Declares the class's parameters. Constructors make the same
    // declarations themselves; the base's id is declared by its constructor.
    virtual void initParameters();
    // Reads the trait filters of the getter's element; only the
    // single-species individual searches have any.
    virtual void configureTraitFiltersWithXML(kelXMLElement* element, LoadContext& context);

    // The type name (the factory's display name), not the nickname.
    kelString getName() const { return mTypeName; }
    void setName(kelString name) { mTypeName = std::move(name); }
    kelString getNickname() const { return ParameterOwnerImp::getName(); }

    // The "Value identifier" parameter's text.
    kelString getID() const;
    // Sets the id; with asDefault the id also becomes the parameter's
    // default (the parameter takes any text).
    void setID(const kelString& id, bool asDefault);
    StringParameter* getIdParameter() const { return mIdParameter; }

    bool gotInfo() const { return mGotInfo; }

    // "InfoGetter" with "InfoGetterName", "Nickname" (when not empty),
    // "InfoGetterID", then one "Parameter" per parameter; the same for every
    // getter class.
    kelXMLElement* makeXMLRepresentation() override;

    // A new getter of the class whose display name is exactly the name, or
    // null after an alert.
    static InfoGetter* makeInfoGetter(kelString name, kelString nickname, VisibleModel* model);
    // A getter made from an "InfoGetter" element, or null (reported).
    static InfoGetter* loadGetter(kelXMLElement* element, LoadContext& context);
    // What loadGetter reads into a getter once it is made: the id of
    // "InfoGetterID" (also as default), the trait filters, then the
    // "Parameter" children.
    void configureFromXML(kelXMLElement* element, LoadContext& context);

protected:
    void setGotInfo(bool gotInfo) { mGotInfo = gotInfo; }

private:
    bool mGotInfo = false;
    kelString mTypeName;
    StringParameter* mIdParameter = nullptr;
};

} // namespace Vantor
