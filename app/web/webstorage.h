// WebStorage: the values a user's lab pages keep through the bridge, between
// runs and between computers. Values live in the data-holder registry, one
// group per user and scope ("global" or a module name); each scope is saved
// as one document, both as a local file under the user's download folder and
// as an object in the cloud store's cache container, and on loading the copy
// with the newer "TimeStamp" wins (the local one on a tie).
//
// Names: a scope of letters and digits only keeps its historic file and
// object name ("123-global.xml"); any other scope gets that name plus "-"
// and 8 hex digits of the scope's SHA-1, so that scopes differing only in
// other characters ("My Lab_2", "MyLab2") no longer share one file. Loading
// falls back to the historic name when the new one is missing. The course
// folder comes from the data holder "CURRENT_COURSE", which pages can set,
// so it is reduced to one safe path segment.
//
// The document: "WebStorage" > "TimeStamp" (UTC, "yyyy-MM-dd_hh.mm.ss") and
// "EncryptedValues" (the group's data-holder snapshot, scrambled with the
// user key and base64). The key only keeps the file from casual reading.
//
// Ownership: the user session owns its storage (made when the user id is
// known, replaced when it changes, deleted at logout); the values stay in the
// registry after it. Main thread only; an asynchronous save hands copies of
// the text to a text-file thread and a cloud worker. Every failure is silent:
// a missing or damaged copy counts as no copy, and nothing in memory changes.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <memory>

class kelTimestamp;
class kelXMLElement;

namespace nuvelo {

class WebStorage : public Listener
{
public:
    static constexpr const char* kGlobalScope = "global";
    static constexpr const char* kAllScopes = "ALL";
    static constexpr const char* kAllModules = "ALL_MODULES";

    explicit WebStorage(const kelString& userId);
    ~WebStorage() override;

    const kelString& userId() const { return userId_; }

    // An empty scope means the current module.
    void setValue(const kelString& key, const kelString& value, const kelString& scope);
    kelString getValue(const kelString& key, const kelString& scope) const;

    kelString groupName(const kelString& scope) const;
    kelString objectName(const kelString& scope) const;
    // The name before scopes other than letters and digits were told apart.
    kelString legacyObjectName(const kelString& scope) const;
    // create: the user's folders are made when missing (the course folder is
    // made whenever a course applies). legacy: the file of the historic name.
    kelString localFilePath(const kelString& scope, bool create, bool legacy = false) const;

    void save(const kelString& scope, bool local, bool cloud, bool synchronous);
    // True when values were loaded.
    bool load(const kelString& scope, bool local, bool cloud);
    void clearWebStorage(const kelString& scope, bool local, bool cloud);

    // The document of a scope; null for an empty scope or switched off.
    std::unique_ptr<kelXMLElement> toXML(const kelString& scope) const;
    // The "DataHolders" element of a document (null when it is not one or
    // its values do not decipher); stamp gets its "TimeStamp" (unset when none).
    std::unique_ptr<kelXMLElement> parseXML(const kelString& text, kelTimestamp& stamp) const;

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // The module shown now ("" for none).
    static kelString currentModule();
    // A course name as one path segment.
    static kelString courseSegment(const kelString& course);

private:
    kelString scopeOrCurrent(const kelString& scope) const;
    kelString userFolder() const;

    kelString userId_;
};

} // namespace nuvelo
