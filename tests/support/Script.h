// The small scripts the tests of the Wayland code play: steps apart by ";",
// words by spaces, a point as "X,Y" and a size as "WxH".
#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace script {

inline QList<QStringList> steps(const QString& script)
{
    QList<QStringList> all;
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        all << step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return all;
}

inline QPoint point(const QString& word)
{
    const QStringList xy = word.split(QLatin1Char(','));
    return {xy.value(0).toInt(), xy.value(1).toInt()};
}

inline QSize size(const QString& word)
{
    const QStringList wh = word.split(QLatin1Char('x'));
    return {wh.value(0).toInt(), wh.value(1).toInt()};
}

} // namespace script
