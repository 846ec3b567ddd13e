// Stored REST calls at login: a user's 2,000 ".rca" files (failed writes and
// cached answers, each enciphered) read into the session when its user id
// becomes known, and a search over them as the failed-request list makes it.
// Target: the load at most 1 s, findCalls at most 10 ms (median, Release).
#include "app/web/restcall.h"
#include "app/web/student.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/keltextfile.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using nuvelo::RestCall;
using nuvelo::Student;

namespace {

constexpr int kCalls = 2000;
const char* const kUserId = "12";

// The download folder with the user's call files, written once.
const QTemporaryDir& storedCalls()
{
    static QTemporaryDir folder;
    static bool written = false;
    if (!written) {
        written = true;
        kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(folder.path()));
        const kelString rest = kelString::fromQString(folder.path()) + "/" + kUserId + "/rest/";
        const kelString key = nuvelo::makeUserKey(kUserId);
        for (int i = 0; i < kCalls; ++i) {
            RestCall call(nullptr);
            const bool write = i % 2 == 0;
            call.Path = "/restservices/lab" + kelString::fromInt(i % 50) + "/answers/" + kelString::fromInt(i);
            call.Verb = write ? "post" : "get";
            call.Status = write ? 500 : 200;
            call.Body = R"({"question": 7, "answer": "the cells divide"})";
            call.Response = R"({"saved": false, "items": [1, 2, 3, 4, 5, 6, 7, 8]})";
            call.Params.insert("cacheResponse", true);
            call.Timestamp = QDateTime::currentDateTimeUtc();
            kelString name = call.Path.mid(1) + "_" + call.Verb + "_" + kelString::fromInt(call.Status);
            if (write)
                name += "_" + call.Id;
            name.replace("/", "-");
            kelTextFile::writeTextFile(rest + name + ".rca", call.toXMLText(true), true, key);
        }
    }
    return folder;
}

void BM_LoadStoredCallsAtLogin(benchmark::State& state)
{
    storedCalls();
    for (auto _ : state) {
        Student student("bench", "pw");
        student.setUserId(kUserId, nullptr);
        if (student.storedCallCount() != size_t(kCalls))
            state.SkipWithError("not every call was loaded");
    }
}
BENCHMARK(BM_LoadStoredCallsAtLogin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_FindFailedCalls(benchmark::State& state)
{
    storedCalls();
    Student student("bench", "pw");
    student.setUserId(kUserId, nullptr);
    for (auto _ : state) {
        const auto calls = student.findCalls("post", "lab1[0-9]/answers", "failed");
        benchmark::DoNotOptimize(calls.data());
    }
}
BENCHMARK(BM_FindFailedCalls)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
