#include "app/web/valueservices.h"

#include "app/ui/scenes.h"
#include "app/web/bridgeservices.h"
#include "app/web/contextmacros.h"
#include "app/web/pageaccess.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/text/kelmacrohook.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace nuvelo {

namespace ValueServices {

namespace {

// The refusal of holders a page may not set (the program's own).
kelString notWritableText(const kelString& names)
{
    return "Data holder not writable from pages: " + names;
}

const char* const kContextMacroGroup = "ContextMacroGroup";

kelString compact(const QJsonObject& object)
{
    return kelString(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString qs(const kelString& text)
{
    return text.toQString();
}

// The holders of one group as name -> value, into `out`; the empty group
// means every group. Groups and names a page may not read are left out.
void collectGroup(const kelString& group, QJsonObject& out)
{
    const kelStringVector groups = group.isEmpty() ? kelDataHolder::getGroupNames() : kelStringVector{group};
    for (const kelString& each : groups) {
        if (!PageAccess::isReadableGroup(each))
            continue;
        for (const kelString& raw : kelDataHolder::getDataHolderNames(each)) {
            const kelString name = raw.trimmed();
            if (PageAccess::isReadable(name, each))
                out.insert(qs(name), qs(kelDataHolder::getDataHolderValue(name, each)));
        }
    }
}

// The two quoted lists of a value-list request; false (and the 400 answer)
// when their lengths differ.
bool pairedLists(BridgeRequest& request, const char* namesKey, kelStringVector& names,
                 kelStringVector& values)
{
    names = kelString::split(request.text(namesKey), ',', "\"");
    values = kelString::split(request.text("values"), ',', "\"");
    if (names.size() == values.size())
        return true;
    request.error(400, "keys and values arrays sizes not equal");
    return false;
}

// Another user's web-storage groups and the configuration store are out of
// a page's reach; false (and the 400 answer) for one of those.
bool writableGroup(BridgeRequest& request, const kelString& group)
{
    if (PageAccess::isReadableGroup(group) && !kelDataHolder::isReservedGroup(group))
        return true;
    request.error(400, "Group not writable from pages: " + group);
    return false;
}

// A backslash before a comma keeps the comma in the value.
kelString unescapeCommas(kelString value)
{
    value.replace("\\,", ",");
    return value;
}

} // namespace

void evaluateExpression(BridgeRequest& request)
{
    const kelString expression = request.text("exp");
    // The page's expression is outside text: one that reaches for a secret
    // or a function macro is not evaluated at all.
    kelString result;
    bool refused = false;
    {
        const kelDataHolder::OutsideTextScope outside;
        result = kelString::parseEvalString(expression);
        refused = outside.refusedAny();
    }
    if (refused || PageAccess::revealsSecret(result))
        result = kelString();
    QJsonObject answer{{"service", "ExpressionEvaluator"}, {"expression", qs(expression)}};
    if (result.isEmpty()) {
        answer.insert("error", "Unable to evaluate expression");
        request.answerWithError(400, compact(answer), "Bad request");
        return;
    }
    answer.insert("result", qs(result));
    request.answer(200, compact(answer));
}

void dataHolderGroupValues(BridgeRequest& request)
{
    if (request.method != "get") {
        request.error(400, "Unsupported method: " + request.method);
        return;
    }
    QJsonObject values;
    for (const kelString& group : kelString::split(request.text("dataholdergroups"), ','))
        collectGroup(group, values);
    request.answer(200, compact({{"dataholders", values}}));
}

void dataHolderValues(BridgeRequest& request)
{
    const kelString group = request.text("group");
    kelStringVector names;
    kelStringVector values;
    if (request.method == "get") {
        QJsonObject out;
        for (const kelString& name : kelString::split(request.text("dataholders"), ',', "\""))
            out.insert(qs(name), PageAccess::isReadable(name, group)
                                     ? qs(kelDataHolder::getDataHolderValue(name, group))
                                     : QString());
        request.answer(200, compact({{"dataholders", out}}));
    } else if (request.method == "post" || request.method == "put") {
        if (!pairedLists(request, "dataholders", names, values) || !writableGroup(request, group))
            return;
        kelStringVector refused;
        for (size_t i = 0; i < names.size(); ++i)
            if (!kelDataHolder::setOutsideValue(names[i], unescapeCommas(values[i]), group))
                refused.push_back(names[i]);
        if (!refused.empty()) {
            request.error(400, notWritableText(kelString::joinWithCommaSpace(refused)));
            return;
        }
        request.answer(200, kelString());
    } else {
        request.error(400, "Unsupported method: " + request.method);
    }
}

void applicationSettings(BridgeRequest& request)
{
    kelStringVector names;
    kelStringVector values;
    if (request.method == "get") {
        QJsonObject out;
        for (const kelString& name : kelString::split(request.text("keys"), ',', "\""))
            out.insert(qs(name), PageAccess::isReadable(name, kelString())
                                     ? qs(kelProperty::getPropertyValue(name))
                                     : QString());
        request.answer(200, compact({{"appsettings", out}}));
    } else if (request.method == "post" || request.method == "put") {
        if (!pairedLists(request, "keys", names, values))
            return;
        for (size_t i = 0; i < names.size(); ++i) {
            if (kelProperty::refusesWrite(names[i], unescapeCommas(values[i]), true)) {
                request.error(400, PageAccess::notWritableText(names[i]));
                return;
            }
            // The settings file keeps no mark of where a value came from, so
            // a page's value holding a macro would expand freely next time.
            if (kelMacroHook::holdsMacro(values[i])) {
                request.error(400, PageAccess::macroRefusedText(names[i]));
                return;
            }
        }
        for (size_t i = 0; i < names.size(); ++i)
            kelProperty::setApplicationSetting(names[i], unescapeCommas(values[i]), true);
        request.answer(200, kelString());
    } else if (request.method == "delete") {
        // The settings pages may not write outlive a page's clearing.
        std::vector<std::pair<kelString, kelString>> kept;
        for (const kelString& name : kelDataHolder::getDataHolderNames(kelDataHolder::kAppSettingsGroup))
            if (!PageAccess::isWritableSetting(name))
                kept.emplace_back(name, kelDataHolder::getDataHolderValue(name, kelDataHolder::kAppSettingsGroup));
        kelProperty::clearApplicationSettings();
        for (const auto& setting : kept)
            kelProperty::setApplicationSetting(setting.first, setting.second);
        request.answer(200, kelString());
    } else {
        request.error(400, "Unsupported method: " + request.method);
    }
}

void dataHolderValue(BridgeRequest& request)
{
    const kelString name = request.text("dataholder");
    const kelString group = request.text("group");
    if (request.method == "get") {
        request.answer(200, PageAccess::isReadable(name, group) ? kelDataHolder::getDataHolderValue(name, group)
                                                                : kelString());
    } else if (request.method.startsWith("p")) {
        if (!writableGroup(request, group))
            return;
        if (!kelDataHolder::setOutsideValue(name, request.text("value"), group)) {
            request.error(400, notWritableText(name));
            return;
        }
        request.answer(200, kelString());
    } else {
        request.error(400, "Unsupported method: " + request.method);
    }
}

void sceneData(BridgeRequest& request)
{
    if (request.method != "get") {
        request.error(400, "Unsupported method: " + request.method + " for service: " + "SceneData");
        return;
    }
    QJsonObject scenes;
    for (const SceneSection& section : sceneSections()) {
        if (section.empty())
            continue;
        QJsonObject entries;
        for (const SceneListEntry& entry : section)
            entries.insert(qs(entry.sceneId), QJsonObject{{"masterIndex", QString::number(entry.position)},
                                                          {"sectionIndex", QString::number(entry.sectionIndex)},
                                                          {"pageIndex", QString::number(entry.indexInSection)}});
        scenes.insert(qs(section.front().section), entries);
    }
    QJsonObject answer{{"scenes", scenes}};
    if (request.flagText("includeDataholders")) {
        QJsonObject holders;
        collectGroup("scene", holders);
        answer.insert("dataholders", holders);
    }
    request.answer(200, compact(answer));
}

// The REST paths take the macro from the document that set it alone; the
// group stays what web storage and the usage log read the course from.
void setContextMacro(BridgeRequest& request)
{
    kelDataHolder::setOutsideValue(request.text("name"), request.text("value"), kContextMacroGroup);
    ContextMacros::set(request.bridge, request.document, request.text("name"), request.text("value"));
}

void clearContextMacros(BridgeRequest& request)
{
    kelDataHolder::deleteGroup(kContextMacroGroup);
    ContextMacros::clear(request.bridge);
}

} // namespace ValueServices

} // namespace nuvelo
