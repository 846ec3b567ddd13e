// What the null sink of tests/support/with-null-sink.sh plays, recorded from
// its monitor while the recorder lives: raw 16-bit mono samples at 16 kHz in
// a file, so that a test can tell whether something was heard since a point.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdlib>

class SinkRecorder
{
public:
    // A sample above this is speech; the sink's silence is 0.
    static constexpr int kHeard = 1500;

    explicit SinkRecorder(const QString& path) : path_(path)
    {
        process_.setStandardOutputFile(path);
        process_.start("parec", {"-d", "nullsink.monitor", "--format=s16le", "--rate=16000",
                                 "--channels=1", "--latency-msec=20"});
        process_.waitForStarted(10000);
    }
    ~SinkRecorder()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    bool isRecording() const { return process_.state() == QProcess::Running; }
    // The bytes recorded so far.
    qint64 position() const { return QFile(path_).size(); }
    // The loudest sample recorded since the position (-1 when unreadable).
    int peakSince(qint64 from) const
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from & ~qint64(1)))
            return -1;
        const QByteArray data = file.readAll();
        int peak = 0;
        for (int i = 0; i + 1 < data.size(); i += 2) {
            const auto sample = qint16(quint16(quint8(data[i])) | quint16(quint8(data[i + 1]) << 8));
            peak = std::max(peak, std::abs(int(sample)));
        }
        return peak;
    }
    // Waits (up to 20 s) for speech recorded since the position.
    bool hearsSince(qint64 from) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (peakSince(from) > kHeard)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

private:
    QString path_;
    QProcess process_;
};
