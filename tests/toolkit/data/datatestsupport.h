// Helpers of the data-layer tests.
//
// RegistryScope gives a test an empty data-holder registry with the layer
// hooks in place, and leaves neither holders nor hooks behind, so suites of
// the layers below see the process as they would without the data holders.
#pragma once

#include "toolkit/text/kelmacrohook.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/xml/xmlhooks.h"

class RegistryScope
{
public:
    RegistryScope()
    {
        kelDataHolder::deleteAllGroups();
        kelDataHolder::installLayerHooks();
    }
    ~RegistryScope()
    {
        kelDataHolder::sFunctionEvaluator = nullptr;
        kelDataHolder::deleteAllGroups();
        kelXMLHooks::setLoadErrorSink({});
        kelMacroHook::setExpander({});
    }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
};

// A new element with a text, for building content by hand.
inline kelXMLElement* textElement(const char* tag, const kelString& text)
{
    auto* element = new kelXMLElement(kelString(tag));
    element->setText(text);
    return element;
}

// Leaves the setting in the user's settings file in the file's own form, as
// an earlier program (or another hand) may have left it: the store's checks
// do not see it; the next load of the file takes it. The settings in the
// store are written with it.
inline bool leaveStoredSetting(const kelString& name, const kelString& value)
{
    const char* const marker = "lab.stored.marker";
    if (!kelProperty::setApplicationSetting(marker, "STORED_VALUE"))
        return false;
    kelString stored = kelDataHolder::dataHoldersToXML(kelDataHolder::kAppSettingsGroup, kelString());
    stored.replace(marker, name);
    stored.replace("STORED_VALUE", value);
    return kelTextFile::writeTextFile(kelProperty::getAppSettingsPath(), stored, false,
                                      kelProperty::getAppSettingsKey(), kelString());
}
