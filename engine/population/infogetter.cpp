/*
 * Builds info getters from XML, writes them back and keeps their id in a string parameter. Loading
 * runs from loadGetter through the factory to configureFromXML, which sets the id, then the trait
 * filters, then the parameters. The id has no field of its own, so getID and setID go through the
 * parameter that the constructor declares.
 */
#include "engine/population/infogetter.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/infogetterfactory.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

const char* const InfoGetter::kIdParameterName = "Value identifier";

InfoGetter::InfoGetter(kelString name, kelString nickname, VisibleModel* model)
    : ParameterOwnerImp(std::move(nickname), model), mTypeName(std::move(name))
{
    mIdParameter = addStringParameter(kIdParameterName, false, nullptr, "");
}

InfoGetter::~InfoGetter()
{
    // A subclass must not delete a parameter in this list itself, or it would be freed twice.
    for (kelValue* parameter : mParameters)
        delete parameter;
}

void InfoGetter::resetGetter()
{
    // Clears only the flag; a subclass that stores an answer must check gotInfo before using it.
    mGotInfo = false;
}

int InfoGetter::getInfoType()
{
    VantorException::throwIllegalBaseClassCall();
}

void InfoGetter::initParameters() {}

void InfoGetter::configureTraitFiltersWithXML(kelXMLElement*, LoadContext&)
{
}

kelString InfoGetter::getID() const
{
    kelString id;
    if (mIdParameter)
        id = mIdParameter->typedValue();
    return id;
}

void InfoGetter::setID(const kelString& id, bool asDefault)
{
    if (!mIdParameter)
        return;
    mIdParameter->setTypedValue(id);
    // The value has been set by now either way; the default follows only when the parameter
    // accepts the id.
    if (asDefault && mIdParameter->isPossibleValue(id))
        mIdParameter->setDefaultValue(id);
}

kelXMLElement* InfoGetter::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("InfoGetter");
    element->addChild(new kelXMLElement("InfoGetterName", mTypeName));
    if (!getNickname().isEmpty())
        element->addChild(new kelXMLElement("Nickname", getNickname()));
    // Written even when empty, unlike the nickname. Read back, the element is then present, and
    // configureFromXML reports no missing id.
    element->addChild(new kelXMLElement("InfoGetterID", getID()));
    addParameterXMLElements(element);
    return element;
}

InfoGetter* InfoGetter::makeInfoGetter(kelString name, kelString nickname, VisibleModel* model)
{
    return InfoGetterFactory::make(name, nickname, model);
}

InfoGetter* InfoGetter::loadGetter(kelXMLElement* element, LoadContext& context)
{
    kelXMLElement* nameElement = element->getChild("InfoGetterName");
    if (!nameElement) {
        // Without a type name there is nothing to make, and an alert about
        // the empty name would not say what is wrong.
        context.report("InfoGetter element without InfoGetterName");
        return nullptr;
    }
    const kelString name = nameElement->getText();
    kelXMLElement* nickElement = element->getChild("Nickname");
    // A getter without a nickname goes by its type name. As an empty nickname is not written, such
    // a getter comes back from XML under its type name.
    const kelString nickname = nickElement ? nickElement->getText() : name;

    InfoGetter* getter = makeInfoGetter(name, nickname, context.model);
    if (!getter)
        return nullptr;
    // Configuring waits until the getter is fully constructed, so that the virtual call for the
    // trait filters reaches the subclass's override.
    getter->configureFromXML(element, context);
    return getter;
}

void InfoGetter::configureFromXML(kelXMLElement* element, LoadContext& context)
{
    kelXMLElement* idElement = element->getChild("InfoGetterID");
    // A missing element sets an empty id, which a parameter read below may still replace.
    setID(idElement ? idElement->getText() : kelString(), true);
    configureTraitFiltersWithXML(element, context);
    kelXMLElementVector parameters;
    element->getChildren(parameters, {kelString("Parameter")});
    if (!parameters.empty())
        loadParameters(parameters, context);
    // The id may also come from a "Value identifier" parameter; without
    // either no binding can reach the getter.
    if (!idElement && getID().isEmpty())
        context.report("Info getter '" + mTypeName + "' has no InfoGetterID");
}

} // namespace Vantor
