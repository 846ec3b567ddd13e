/*
 * Maps three server names to members of a JSON environment list and reads the wanted member from
 * the chosen entry.
 */
#include "toolkit/data/kelserverenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace kelServerEnvironment {

kelString memberFor(const kelString& name)
{
    if (name == "rest.server")
        return "url";
    if (name == "cache.container")
        return "container";
    if (name == "runtime.update.url")
        return "runtimeupdateurl";
    return kelString();
}

kelString pick(const kelString& listJson, const kelString& serverId, const kelString& member)
{
    if (listJson.isEmpty())
        return kelString();
    const QJsonDocument document = QJsonDocument::fromJson(listJson);
    // Text that does not parse gives a null document, which is no array either, so both cases end
    // here.
    if (!document.isArray())
        return kelString();
    const QString wantedId = serverId.toQString();
    const QString key = member.toQString();
    for (const QJsonValue& item : document.array()) {
        const QJsonObject environment = item.toObject();
        // The first match ends the search, even when its member is missing or no string; the
        // result is then "". Among entries with the same id the first one wins.
        if (serverId.isEmpty() || environment.value(QStringLiteral("id")).toString() == wantedId)
            return kelString::fromQString(environment.value(key).toString());
    }
    return kelString();
}

} // namespace kelServerEnvironment
