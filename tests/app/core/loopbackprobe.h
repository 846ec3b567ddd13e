// The network check of the tests: a TCP probe of a port on 127.0.0.1 that
// the test opens (the network is there) or leaves closed (it is not).
//
// The check reads its probe text once per process, so one port is chosen
// for the whole process, on first use, before any check runs.
#pragma once

#include "toolkit/data/kelproperty.h"

#include <QHostAddress>
#include <QTcpServer>

class LoopbackProbe
{
public:
    LoopbackProbe() { port(); }

    // Accepts connections on the probe's port.
    bool open() { return server_.isListening() || server_.listen(QHostAddress::LocalHost, port()); }
    void close() { server_.close(); }

    static quint16 port()
    {
        static const quint16 chosen = [] {
            QTcpServer free;
            free.listen(QHostAddress::LocalHost, 0);
            const quint16 port = free.serverPort();
            kelProperty::setProperty("network.check.default",
                                     "tcp,127.0.0.1:" + kelString(QByteArray::number(port)) + ",1000");
            kelProperty::setProperty("proxy.enabled", "false");
            return port;
        }();
        return chosen;
    }

private:
    QTcpServer server_;
};
