// Turns SIGINT and SIGTERM into a Qt signal on the main thread, so Ctrl+C
// ends the simulator through the event loop (closing its connection) rather
// than killing it mid-frame. The handler only writes one byte to a pipe.
#pragma once

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
