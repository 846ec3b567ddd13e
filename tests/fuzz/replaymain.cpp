// Runs a fuzz target on kept inputs, the way ctest replays them in the
// ordinary build: every file of the folders (or every file) given is handed
// to LLVMFuzzerTestOneInput once, under an address-space limit, so that an
// input that once took gigabytes fails here as an allocation failure. A
// target reports a broken expectation by aborting, which fails the test.
#include <sys/resource.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Room for the program and its libraries plus what any kept input may need.
constexpr rlim_t kAddressSpaceLimit = rlim_t(2) << 30;

QStringList inputsOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    const QDir folder(path);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name != "README.md")
            files << folder.filePath(name);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
    rlimit current{};
    if (getrlimit(RLIMIT_AS, &current) == 0 && current.rlim_max != RLIM_INFINITY
        && current.rlim_max < limit.rlim_max)
        limit.rlim_cur = limit.rlim_max = current.rlim_max;
    setrlimit(RLIMIT_AS, &limit);

    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const QString& path : inputsOf(QString::fromLocal8Bit(argv[i]))) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s (%d bytes)\n", qPrintable(path), bytes.size());
            std::fflush(stdout);
            try {
                LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       size_t(bytes.size()));
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "%s: out of memory\n", qPrintable(path));
                return 1;
            }
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
