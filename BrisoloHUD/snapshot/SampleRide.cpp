/*
 * Fills a RideState with fixed values; the flag switches power, zone, colours and the W/kg text,
 * and the rest is shared.
 */
#include "snapshot/SampleRide.h"

namespace brisolo {

RideState sampleRide(bool workout)
{
    RideState s;
    s.power = workout ? 232 : 150;
    s.zone = workout ? QStringLiteral("Z4") : QStringLiteral("Z2");
    s.zoneColor = workout ? QStringLiteral("#eab308") : QStringLiteral("#3b82f6");
    s.powerColor = s.zoneColor;
    s.powerCls = workout ? QStringLiteral("c-ok") : QString();
    // Not computed from power, so the two must be changed together: 232 / 3.1 and 150 / 2.0 both
    // come to about 75 kg.
    s.wkg = workout ? QStringLiteral("3.1 W/kg \u00b7 95% FTP") : QStringLiteral("2.0 W/kg \u00b7 62% FTP");
    s.hr = QStringLiteral("128");
    s.hrAvg = QStringLiteral("avg 104");
    s.cad = QStringLiteral("88");
    s.cadAvg = QStringLiteral("avg 90");
    s.workout = workout;
    // The step fields are filled for a steady ride too.
    s.target = QStringLiteral("235");
    s.left = QStringLiteral("1:48");
    s.next = QStringLiteral("160 W");
    s.stepF = 0.6;
    s.stepLeft = 40.0;
    s.time = QStringLiteral("24:37");
    s.speed = QStringLiteral("31.4");
    s.dist = QStringLiteral("12.80");
    s.wbalF = 0.72;
    s.wbalKj = QStringLiteral("14.4");
    s.wbalLevel = QStringLiteral("ok");
    return s;
}

} // namespace brisolo
