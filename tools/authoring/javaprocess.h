// JavaProcess: one run of the Java runtime as a child process, the way every
// XSLT transform of the authoring tools runs (Saxon has no other face).
//
// Java starts from an argument list, never from a command text: the program
// is $JAVA_HOME/bin/java when that variable is set, else "java" found once on
// the search path; each path and "name=value" parameter is one argument, so a
// module folder holding blanks or quotes stays one argument and no shell sees
// it. The command text that the logs show is the program and its arguments
// joined by blanks. Java runs under a UTF-8 locale (the inherited one when it
// is UTF-8, else C.UTF-8), so non-ASCII paths reach it as they are.
//
// A run is bounded: 30 s to start, 60 s to end; an overdue process is killed.
// It succeeds only on a normal exit with code 0. The log stream watches the
// process (kelOutputStream::connectProcess) and reports its start, exit code,
// output and errors; the reports arrive on the calling thread, which the run
// blocks. The process object lives for one call and has no parent. The child
// ends with the thread that started it (PR_SET_PDEATHSIG): a killed tool
// leaves no Java behind.
#pragma once

#include <QString>
#include <QStringList>

class kelOutputStream;

namespace nuvelo {

class JavaProcess
{
public:
    enum class Outcome { Succeeded, NotStarted, FailedOrTimedOut };

    static constexpr int kStartTimeoutMs = 30000;
    static constexpr int kFinishTimeoutMs = 60000;

    // The Java program, decided once per process.
    static QString program();

    // The program and the arguments joined by blanks, for the logs.
    static QString commandText(const QStringList& arguments);

    // Runs Java with the arguments, the log watching the process.
    static Outcome run(const QStringList& arguments, kelOutputStream& log);

    // The class path of the resolver forms: the two jars of the XSLT folder,
    // joined with the platform's list separator.
    static QString saxonClassPath(const QString& xsltFolder);
};

} // namespace nuvelo
