// What the fuzz targets of the application layer share, made once per
// process on first use: a Qt application on the offscreen platform, HOME,
// the temporary folder and the application's download, base and module
// folders in a temporary folder of the process's own (so that nothing a
// target writes lands in the user's folders), alerts silenced, and every
// server address and network check pointed at a closed loopback port, so that
// an input that asks for the network is answered at once. Run the fuzzers
// without a network (unshare -n) as well: an address typed into an input
// then fails at once too.
#pragma once

#include "app/web/student.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include "tests/fuzz/fuzzinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace appfuzz {

struct Folders
{
    kelString root;
    kelString download; // DownloadDir; its "labs" holds the working copies
    kelString base;     // BaseDir; its "labs" holds the shipped copies
    kelString module;   // CurrentModulePath
};

// The folders as the application publishes them, in data holders of the
// default group.
inline void publishFolders(const Folders& folders)
{
    kelDataHolder::setProgramValue("DownloadDir", folders.download);
    kelDataHolder::setProgramValue("BaseDir", folders.base);
    kelDataHolder::setProgramValue("CurrentModulePath", folders.module);
}

// Every server address and network check at a closed loopback port, with
// one attempt and a short wait; again after an input whose properties may
// have named others.
inline void pointServersAtClosedPort()
{
    const kelString closed = "127.0.0.1:1";
    kelProperty::setProperty("network.check.default", "tcp," + closed + ",1");
    kelProperty::setProperty("proxy.enabled", "false");
    kelProperty::setProperty("server.environment.list",
                             "[{\"id\":\"fuzz\",\"url\":\"https://" + closed + "\"}]");
    kelProperty::setProperty("rest.server", "https://" + closed);
    kelProperty::setProperty("rest.timeout.secs", "1");
    kelProperty::setProperty("rest.max.attempts", "1");
    kelProperty::setProperty("runtime.update.url", "");
}

inline const Folders& setUp()
{
    static const Folders folders = [] {
        static QTemporaryDir dir;
        if (!dir.isValid())
            std::abort();
        Folders made;
        made.root = kelString::fromQString(dir.path());
        made.download = made.root + "/dl";
        made.base = made.root + "/base";
        made.module = made.base + "/labs/lab";
        for (const kelString& folder : kelStringVector{made.download + "/labs", made.module, made.root + "/tmp"})
            kelFileUtils::makePath(folder);
        kelTextFile::writeTextFile(made.base + "/labs/kelProps.xml", "<Properties/>");
        qputenv("HOME", made.root.constData());
        qputenv("TMPDIR", (made.root + "/tmp").constData());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        kelTools::setGuiMode(false);
        kelTools::setAlertHandler([](const kelString&, const kelString&) {});
        publishFolders(made);
        pointServersAtClosedPort();
        return made;
    }();
    return folders;
}

// The session's user of the targets that read a user's files and answers:
// "fuzzer" with the password "pw" and the id 7, not logged in; made once.
inline nuvelo::Student* sessionUser()
{
    static nuvelo::Student* user = [] {
        auto* made = new nuvelo::Student("fuzzer", "pw");
        made->setUserId("7", nullptr);
        return made;
    }();
    return user;
}

// Ends an input as the event loop would: what it posted is delivered and
// what it deleted later goes (users logged out, replies, views), and the data
// holders of the default group that it set are forgotten, so that every input
// starts alike.
inline void finishInput()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kelDataHolder::deleteGroup(kelString());
    publishFolders(setUp());
}

// Writes the bytes as the whole file, making its folder; false when it
// cannot be written.
inline bool writeBytes(const kelString& path, const QByteArray& bytes)
{
    kelFileUtils::makePath(path.beforeLastChar('/'));
    QFile file(path.toQString());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The input's first line, trimmed (it names the form of the rest), and in
// *rest what follows it; false when the input has no line break.
inline bool firstLine(const uint8_t* data, size_t size, kelString* line, kelString* rest)
{
    const kelString input = fuzzText(data, size);
    const int end = input.indexOf('\n');
    if (end < 0)
        return false;
    *line = input.left(end).trimmed();
    *rest = input.mid(end + 1);
    return true;
}

// Splits the input at its first line that is exactly the separator: the text
// before it, and (in *rest) what follows; without one, all of it is *rest.
inline kelString splitAtLine(const kelString& text, const char* separator, kelString* rest)
{
    const kelString marker = kelString("\n") + separator + "\n";
    const int at = text.indexOf(marker);
    if (at < 0) {
        *rest = text;
        return kelString();
    }
    *rest = text.mid(at + marker.size());
    return text.left(at);
}

} // namespace appfuzz
