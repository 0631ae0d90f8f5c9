// One ride update as the training application sends it, one JSON object per
// message. Almost everything arrives pre-formatted as text; the HUD only lays
// it out and colours it.
#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

namespace brisolo {

struct RideState {
    std::int64_t power = 0;
    QString zone;
    QString zoneColor = QStringLiteral("#8a94a6");
    std::optional<QString> powerColor;
    std::optional<QString> powerCls;
    QString wkg;
    QString hr = QStringLiteral("\u2014");
    QString hrAvg;
    QString cad = QStringLiteral("0");
    std::optional<QString> cadCls;
    QString cadAvg;
    QString cadTarget;
    bool workout = false;
    QString target;
    QString left;
    QString next;
    std::optional<double> stepF;
    std::optional<double> stepLeft;
    QString time = QStringLiteral("0:00");
    QString speed = QStringLiteral("0.0");
    QString dist = QStringLiteral("0.00");
    double wbalF = 1.0;
    std::optional<QString> wbalKj;
    QString wbalLevel = QStringLiteral("ok");
    bool paused = false;
    std::optional<QMap<QString, QString>> labels;

    // The caption stored under `key` in `labels`, else `fallback`.
    QString label(const QString& key, const QString& fallback) const;

    // Lenient decoding: only bytes that are not JSON, or whose top level is not
    // an object, fail. Every member falls back to its default on its own.
    static std::optional<RideState> decode(QByteArrayView bytes);

    bool operator==(const RideState&) const = default;
};

} // namespace brisolo
