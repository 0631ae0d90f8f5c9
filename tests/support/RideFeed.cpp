/*
 * Plays the sending side of the feed over a WebSocket, running the event loop while it waits.
 */
#include "RideFeed.h"

#include "TestEnv.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

bool RideFeed::open()
{
    ws_.open(testenv::feedUrl());
    QElapsedTimer t;
    t.start();
    // qWait() runs the event loop, without which the handshake could not finish.
    while (ws_.state() != QAbstractSocket::ConnectedState && t.elapsed() < 5000)
        QTest::qWait(20);
    return ws_.state() == QAbstractSocket::ConnectedState;
}

void RideFeed::send(int power)
{
    const QJsonObject o{{"power", power}, {"zone", "Z3"}, {"hr", "142"}, {"cad", "91"}, {"time", "12:04"}};
    ws_.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    ws_.flush();
    QTest::qWait(10);
}
