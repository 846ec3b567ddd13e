// Logger: a user's REST event log, one small file per event, so support staff
// can see what passed between a student's pages and the REST server.
//
// Layout below the log folder: one session folder per Logger lifetime, named
// by the UTC milliseconds at its start; in it one entry per event, named by
// the UTC milliseconds, "-" and the entry counter (plain entries end in
// "__PT__"). Entries are scrambled with the pass phrase, the setting
// "restservice.log.passphrase" (the built-in value when unset; it is never
// written to a log); plain entries are written only when both
// "restservice.log.unencrypted" and "dev.mode" are on. Collecting packs the
// newest sessions into one zip named after the log; deciphering turns that
// zip into one "<LogEntries>" document.
//
// Pruning removes only session folders (all-digit names) older than the
// lifespan; any other folder stays.
//
// Every Logger registers itself in a process-wide registry while it lives
// (registered()), which the "restlogs" action uses to find the first log.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QDateTime>

#include <vector>

namespace nuvelo {

class Logger
{
public:
    Logger(const kelString& folder, const kelString& name);
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void startSession();
    bool log(const kelString& text);
    void deleteOldLogs(const QDateTime& before);
    bool collectLogs(const QDateTime& since, int sessions);
    bool decryptLogs();

    const kelString& folder() const { return folder_; }
    const kelString& name() const { return name_; }
    const kelString& sessionId() const { return sessionId_; }
    kelString zipPath() const { return folder_ + "/" + name_; }

    static kelString passPhrase();
    static bool writesPlainEntries();
    // Every live Logger, oldest first.
    static const std::vector<Logger*>& registered();

private:
    kelString folder_;
    kelString name_;
    int32_t counter_ = -1;
    kelString sessionId_;
};

} // namespace nuvelo
