// Helpers of the data-layer tests.
//
// RegistryScope gives a test an empty data-holder registry with the layer
// hooks in place, and leaves neither holders nor hooks behind, so suites of
// the layers below see the process as they would without the data holders.
#pragma once

#include "toolkit/text/kelmacrohook.h"
#include "toolkit/data/keldataholder.h"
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
