/*
 * Port 0 makes the kernel pick a free port; the probe closes on return, leaving it for the caller.
 */
#include "Loopback.h"

#include <QHostAddress>
#include <QTcpServer>

namespace loopback {

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

QByteArray powerMessage(qint64 power) { return QByteArray(R"({"power":)") + QByteArray::number(power) + "}"; }

} // namespace loopback
