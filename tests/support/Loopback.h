// Small pieces the feed tests share: a free loopback port and a minimal update.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace loopback {

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 freePort();

// {"power":N}, the smallest update that tells messages apart.
QByteArray powerMessage(qint64 power);

} // namespace loopback
