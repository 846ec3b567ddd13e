// kelProperty: the configuration store. Module properties live in the
// data-holder group "properties" (from the base properties file and each
// experiment's), application settings in "appsettings" (from the user's
// settings file). One lookup answers for both, a setting overriding a
// property of the same name; three server names are picked out of the server
// environment list instead.
//
// The settings file is the "appsettings" snapshot in a "<CompressedEncrypted>"
// envelope, "plinova.settings" in the user's data folder, rewritten in full
// (never truncated on failure) after every change. Its key is a build setting
// (KEL_SETTINGS_KEY). These are the only operations that change the two groups.
//
// Main thread only, like the registry; the file is written synchronously.
#pragma once

#include "toolkit/data/kelconfigholder.h"

#include <cstdint>

class kelXMLElement;

class kelProperty : public kelConfigHolder
{
public:
    static constexpr const char* kSettingsFileName = "plinova.settings";
    static constexpr const char* kSettingChangedEvent = "ApplicationSettingChanged";
    static constexpr int32_t kMissingInt = -999999;
    static constexpr float kMissingFloat = -1000000.0f;

    kelProperty(const kelString& name, const kelString& value);
    // Name and value from the element's "name"/"Name" child or attribute and
    // "value"/"Value" child or attribute; registered when the name is not empty.
    explicit kelProperty(kelXMLElement* element);

    // The setting, else the property of that name, macro-expanded; "" when
    // neither exists. *found tells whether a holder was found.
    static kelString getProperty(const kelString& name, bool* found = nullptr);
    static kelString getPropertyValue(const kelString& name);
    static kelString getStringProperty(const kelString& name, const kelString& defaultValue);
    // A yes/no setting: false when no holder is found; its value read first
    // letter t/T/y/Y unless the setting's own reading is given.
    static bool getBoolProperty(const kelString& name, BoolReading reading = BoolReading::FirstLetterTY);
    // The default when the value is empty, else the value read as above.
    static bool getBoolPropertyOr(const kelString& name, bool defaultValue,
                                  BoolReading reading = BoolReading::FirstLetterTY);
    static int32_t getIntProperty(const kelString& name);
    static float getFloatProperty(const kelString& name);

    // Sets a module property, unless a non-empty setting of that name
    // overrides it (refused; with an alert in "dev.mode") or the write is
    // refused (refusesWrite). False when nothing was set.
    static bool setProperty(const kelString& name, const kelString& value, bool outsideText = false);
    // A property for every child whose lower-cased tag contains "prop",
    // with the names `takes` answers true for (every name without it).
    using NameFilter = bool (*)(const kelString& name);
    static void loadProperties(const kelXMLElement* element, NameFilter takes = nullptr);
    // The same for a downloaded module's properties (its interface's, its
    // views'): only the names kelSettingGrants grants a module's interface,
    // every other refused with one line naming it and `where` it stood ("the
    // interface file <path>"). Their values are outside text: read back,
    // they expand no secret, and one expanded as it is read (a slider style
    // sheet) expands as outside text.
    static void loadModuleProperties(const kelXMLElement* element, const kelString& where);

    // The folder of the settings file; the application sets it at start-up.
    static void setUserDataFolder(const kelString& folder);
    // "" until the folder is set.
    static kelString getAppSettingsPath();
    static kelString getAppSettingsKey();
    // Takes the stored settings whose names exist as settings or properties.
    static bool loadAppSettings();
    // Sets the setting, saves the file and broadcasts "ApplicationSettingChanged"
    // with "Setting" and "Value". False when the name is empty or the file
    // could not be written (the setting is changed and announced anyway).
    // outsideText marks the value as a page's (kelDataHolder: outside text).
    // A refused write (refusesWrite) changes and announces nothing.
    static bool setApplicationSetting(const kelString& name, const kelString& value,
                                      bool outsideText = false);
    // True (after one logged line) when a write of the setting or property
    // is refused: while outside text takes part (outsideText, or
    // kelDataHolder::outsideTookPart) any setting kelSettingGrants does not
    // grant outside content, and for a setting that names a folder any value
    // but a plain name. The two writers above ask it first; a door asks it
    // too when it answers for the refusal.
    static bool refusesWrite(const kelString& name, const kelString& value, bool outsideText);

    // The settings whose values are secrets (the proxy password, the cloud
    // key, the REST log's pass phrase): outside text never expands them and
    // no page is given them.
    static bool isSecretSetting(const kelString& name);
    static void clearApplicationSettings();

private:
    struct Definition
    {
        kelString name;
        kelString value;
    };
    explicit kelProperty(const Definition& definition);
    static Definition readDefinition(kelXMLElement* element);
    // Calls `take` with the definition of every property child.
    template <typename Take> static void forEachDefinition(const kelXMLElement* element, Take take);
    // Replaces the value of an existing holder in place, or makes one.
    static void defineProperty(const kelString& name, const kelString& value);
    // The value takes the less trusted of origin and the reading origin.
    static void storeSetting(const kelString& name, const kelString& value,
                             nuvelo::ActionOrigin origin = nuvelo::ActionOrigin::InstalledContent);
};
