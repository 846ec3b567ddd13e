/*
 * Looks up configuration values by name and writes them into two groups of data holders. A read
 * goes through getProperty, which tries the server names, then the settings, then the properties,
 * and expands macros on the way out; the typed getters convert its answer or supply a default.
 * setProperty and setApplicationSetting ask refusesWrite first, then store through defineProperty
 * or storeSetting, which also record the value's origin. The user data folder must be set before
 * settings are loaded or saved, because the settings path is empty until then.
 */
#include "toolkit/data/kelproperty.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholderregistry.h"
#include "toolkit/data/keldataholdersnapshot.h"
#include "toolkit/data/kelsettinggrants.h"
#include "toolkit/data/kelserverenvironment.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#ifndef KEL_SETTINGS_KEY
#error "KEL_SETTINGS_KEY (the settings file's key) must be defined by the build"
#endif

namespace {

// Set by the application before the settings are loaded.
kelString& userDataFolder()
{
    // Allocated once and never freed, so the folder can still be read while static objects are
    // destroyed at exit.
    static auto* folder = new kelString();
    return *folder;
}

kelDataHolderRegistry& registryKelproperty() { return kelDataHolderRegistry::instance(); }

// Null both when no holder has the name and when the one found is not a kelConfigHolder, so
// callers must test the result before they assign to it.
kelConfigHolder* configHolder(const kelString& name, const kelString& group)
{
    return dynamic_cast<kelConfigHolder*>(registryKelproperty().find(name, group));
}

// The first of the child texts, else the attribute, taken without expansion.
kelString firstOf(kelXMLElement* element, const char* lowerTag, const char* upperTag, const char* attribute)
{
    // A child that is present ends the search even when its text is empty; the attribute counts
    // only when neither tag exists.
    for (const char* tag : {lowerTag, upperTag})
        if (kelXMLElement* child = element->getChild(tag))
            return child->getText(false);
    return element->getAttribute(attribute);
}

} // namespace

kelProperty::kelProperty(const kelString& name, const kelString& value)
    : kelConfigHolder(name, kPropertiesGroup)
{
    assign(value);
}

// Goes through a Definition so that the element is read once for both name and value. A null
// element gives an empty name and value.
kelProperty::kelProperty(kelXMLElement* element) : kelProperty(readDefinition(element)) {}

kelProperty::kelProperty(const Definition& definition) : kelProperty(definition.name, definition.value) {}

kelProperty::Definition kelProperty::readDefinition(kelXMLElement* element)
{
    Definition definition;
    if (!element)
        return definition;
    definition.name = firstOf(element, "name", "Name", "name");
    definition.value = firstOf(element, "value", "Value", "value");
    // Slider style sheets are expanded once, when they are read.
    if (definition.name.indexOf(kelString("SliderCss")) >= 0)
        definition.value = expandMacros(definition.value);
    return definition;
}

// Finds the holder in the settings first and in the properties second, then expands its text
// according to where that text came from. The three server names never reach this search:
// "rest.server", for example, gives the "url" member of the environment that "server.id" selects.
kelString kelProperty::getProperty(const kelString& name, bool* found)
{
    const kelString member = kelServerEnvironment::memberFor(name);
    if (!member.isEmpty()) {
        // The two inner reads use names for which memberFor answers "", so the recursion ends
        // after one level. For a picked value, found means that it is not empty, not that a holder
        // exists.
        const kelString result = kelServerEnvironment::pick(
            getProperty("server.environment.list"), getProperty("server.id"), member);
        if (found)
            *found = !result.isEmpty();
        return result;
    }
    kelDataHolder* holder = registryKelproperty().find(name, kAppSettingsGroup);
    if (!holder)
        holder = registryKelproperty().find(name, kPropertiesGroup);
    if (found)
        *found = holder != nullptr;
    if (!holder)
        return kelString();
    // The origin of the holder is noted before its text is expanded, and it is noted for an empty
    // value too.
    noteOrigin(holder->getOrigin());
    if (!holder->holdsOutsideText())
        return expandMacros(holder->getData());
    return expandOutsideText(holder->getData(), holder->getOrigin());
}

// Compares the whole name, ignoring letter case and surrounding white space: " Proxy.Password " is
// a secret, "proxy.password2" is not. A new secret setting has to be added to the list here.
bool kelProperty::isSecretSetting(const kelString& name)
{
    // Asked on every read by outside content: no copy of the name is made.
    static const char* const secrets[] = {"proxy.password", "restservice.log.passphrase", "cloud.apikey"};
    int begin = 0;
    int end = name.size();
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    while (begin < end && std::isspace(static_cast<unsigned char>(name.at(begin))))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(name.at(end - 1))))
        --end;
    const int length = end - begin;
    // The lengths are compared first, since qstrnicmp looks at no more than length characters and
    // would accept a mere prefix of a secret's name.
    for (const char* secret : secrets)
        if (int(std::strlen(secret)) == length && qstrnicmp(name.constData() + begin, secret, uint(length)) == 0)
            return true;
    return false;
}

kelString kelProperty::getPropertyValue(const kelString& name) { return getProperty(name); }

// An empty value counts as missing, so a holder that exists but is empty also gives the default.
kelString kelProperty::getStringProperty(const kelString& name, const kelString& defaultValue)
{
    const kelString value = getProperty(name);
    return value.isEmpty() ? defaultValue : value;
}

bool kelProperty::getBoolProperty(const kelString& name, BoolReading reading)
{
    bool found = false;
    const kelString value = getProperty(name, &found);
    return found && value.toBool(reading);
}

// Unlike getBoolProperty, this tests for an empty value instead of a missing holder: a holder with
// empty text gives defaultValue here.
bool kelProperty::getBoolPropertyOr(const kelString& name, bool defaultValue, BoolReading reading)
{
    const kelString value = getProperty(name);
    return value.isEmpty() ? defaultValue : value.toBool(reading);
}

// A missing holder gives kMissingInt, so a caller that needs to tell "absent" from a stored 0
// compares with that constant.
int32_t kelProperty::getIntProperty(const kelString& name)
{
    bool found = false;
    const kelString value = getProperty(name, &found);
    return found ? kelString::toLongAt(kelStringVector{value}, 0) : kMissingInt;
}

float kelProperty::getFloatProperty(const kelString& name)
{
    bool found = false;
    const kelString value = getProperty(name, &found);
    return found ? float(value.toDouble()) : kMissingFloat;
}

void kelProperty::defineProperty(const kelString& name, const kelString& value)
{
    if (name.isEmpty())
        return;
    // An existing holder is changed in place, so pointers to it stay valid; a new one registers
    // itself while it is constructed.
    kelConfigHolder* holder = configHolder(name, kPropertiesGroup);
    if (holder)
        holder->assign(value);
    else
        holder = new kelProperty(name, value);
    // Set on both paths, so that a replaced value does not keep the origin of the text it
    // replaced.
    holder->setOrigin(readingOrigin());
}

bool kelProperty::refusesWrite(const kelString& name, const kelString& value, bool outsideText)
{
    // The name is tested before the value, and the first refusal returns, so one write logs at
    // most one line. The folder test below holds for inside writers as well.
    if ((outsideText || outsideTookPart()) && kelSettingGrants::refusesOutside(name))
        return true;
    return kelSettingGrants::refusesFolderValue(name, value, "where it is set");
}

bool kelProperty::setProperty(const kelString& name, const kelString& value, bool outsideText)
{
    if (refusesWrite(name, value, outsideText))
        return false;
    // Only a setting with text blocks the write. The refusal is the same with or without
    // "dev.mode"; that property merely decides whether the alert is shown.
    kelDataHolder* setting = registryKelproperty().find(name, kAppSettingsGroup);
    if (setting && !setting->getData().isEmpty()) {
        if (getBoolProperty("dev.mode"))
            kelTools::alert("Don't Do It!",
                            "You cannot set the value of a property that has a corresponding application setting.");
        return false;
    }
    defineProperty(name, value);
    return true;
}

// Visits the direct children only. "Property" and "PROP" both pass the test on the lower-cased
// tag; comment nodes are dropped first, since their name could contain "prop" as well.
template <typename Take> void kelProperty::forEachDefinition(const kelXMLElement* element, Take take)
{
    if (!element)
        return;
    std::vector<kelXMLElement*> children;
    element->getAllChildren(children);
    for (kelXMLElement* child : children) {
        const kelString tag = child->getName().toLower();
        if (tag.startsWith("!--") || tag.indexOf(kelString("prop")) < 0)
            continue;
        take(child);
    }
}

void kelProperty::loadProperties(const kelXMLElement* element, NameFilter takes)
{
    forEachDefinition(element, [takes](kelXMLElement* child) {
        // The definition is read before the filter is asked, because the name may stand in a child
        // element or in an attribute.
        const Definition definition = readDefinition(child);
        if (!takes || takes(definition.name))
            defineProperty(definition.name, definition.value);
    });
}

void kelProperty::loadModuleProperties(const kelXMLElement* element, const kelString& where)
{
    // The module's text from the start: what it defines is marked so, and
    // what is expanded while it is read expands as outside text.
    const DerivationScope derivation(nuvelo::ActionOrigin::DownloadedModule);
    // Both scopes must stand before the loop and last until the function returns, since
    // readDefinition and defineProperty run inside them.
    const OutsideTextScope outside(nuvelo::ActionOrigin::DownloadedModule);
    forEachDefinition(element, [&where](kelXMLElement* child) {
        const Definition definition = readDefinition(child);
        // The empty name is tested first, so a definition without a name is skipped without a
        // logged refusal.
        if (!definition.name.isEmpty() && !kelSettingGrants::refusesModuleInterface(definition.name, where))
            defineProperty(definition.name, definition.value);
    });
}

void kelProperty::setUserDataFolder(const kelString& folder) { userDataFolder() = folder; }

kelString kelProperty::getAppSettingsPath()
{
    // The empty path is the sign for "no file" that the callers test: loading then reads nothing,
    // saving counts as failed and clearing removes nothing.
    if (userDataFolder().isEmpty())
        return kelString();
    kelString path = userDataFolder();
    path.append('/');
    path.append(kSettingsFileName);
    return path;
}

kelString kelProperty::getAppSettingsKey() { return kelString(KEL_SETTINGS_KEY); }

void kelProperty::storeSetting(const kelString& name, const kelString& value, nuvelo::ActionOrigin origin)
{
    kelConfigHolder* holder = configHolder(name, kAppSettingsGroup);
    // A plain kelConfigHolder is made here, because kelProperty's constructor always puts its
    // holder into the properties group.
    if (!holder)
        holder = new kelConfigHolder(name, kAppSettingsGroup);
    holder->assign(value);
    // The less trusted origin wins, so a value given as installed content while less trusted text
    // is being read does not gain trust by being stored.
    holder->setOrigin(nuvelo::lessTrusted(readingOrigin(), origin));
}

bool kelProperty::loadAppSettings()
{
    std::fputs("Loading app settings\n", stdout);
    std::fflush(stdout);
    const kelString path = getAppSettingsPath();
    // Without a folder there is nothing to load, and that counts as success.
    if (path.isEmpty())
        return true;
    kelDataHolderSnapshot::applyFile(path, getAppSettingsKey(), true,
                                     [](const kelString& group, const kelString& name, const kelString& value,
                                        nuvelo::ActionOrigin origin) {
                                         // Settings go through storeSetting with the origin handed
                                         // over for each one, so a value's mark survives a
                                         // restart; values of other groups take the general path
                                         // for outside values.
                                         if (group == kAppSettingsGroup)
                                             storeSetting(name, value, origin);
                                         else
                                             setOutsideValue(name, value, group, origin);
                                     });
    return true;
}

bool kelProperty::setApplicationSetting(const kelString& name, const kelString& value, bool outsideText)
{
    if (name.isEmpty() || refusesWrite(name, value, outsideText))
        return false;
    // The setting changes in memory first, because the save writes the whole group from the
    // holders. A page's value is marked Page, and storeSetting may lower either origin further.
    storeSetting(name, value, outsideText ? nuvelo::ActionOrigin::Page : nuvelo::ActionOrigin::InstalledContent);
    const kelString path = getAppSettingsPath();
    const bool saved = !path.isEmpty() && saveDataHoldersToFile(kAppSettingsGroup, path, getAppSettingsKey());
    if (!saved)
        kelTools::alert("Application Settings Error",
                        "The application settings could not be saved to \"" + path + "\".");
    const kelEvent::ArgumentMap arguments{{"Setting", name}, {"Value", value}};
    // Sent after the store and the attempt to save, whether or not it succeeded, so a receiver
    // that reads the setting back gets the new value.
    Broadcaster::broadcastGlobal(kSettingChangedEvent, Broadcaster::kAllModels, arguments, 0);
    return saved;
}

void kelProperty::clearApplicationSettings()
{
    // Memory and file are both cleared; with the file left in place the next load would bring the
    // settings back. No change event is sent.
    deleteGroup(kAppSettingsGroup);
    const kelString path = getAppSettingsPath();
    if (!path.isEmpty())
        kelFileUtils::removePath(path);
}
