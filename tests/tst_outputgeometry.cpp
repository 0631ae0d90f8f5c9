// An output's logical place from what wl_output and xdg_output tell, in the
// orders compositors tell it: each `done` works the place out from the
// latest mode, scale and position, whatever came first.
#include "wayland/OutputGeometry.h"
#include "Warnings.h"

#include <QtTest>

using wayland::OutputGeometry;

using Rects = QList<QRect>;

namespace {

QPoint point(const QString& text)
{
    const QStringList xy = text.split(QLatin1Char(','));
    return {xy.value(0).toInt(), xy.value(1).toInt()};
}

QSize size(const QString& text)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    return {wh.value(0).toInt(), wh.value(1).toInt()};
}

// Plays `script` ("mode 3840x2160; scale 2; done") on an output and gives
// the logical place at each `done`.
Rects play(const QString& script)
{
    OutputGeometry g;
    Rects done;
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList w = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString what = w.value(0);
        if (what == u"position")
            g.position(point(w.value(1)));
        else if (what == u"mode")
            g.mode(size(w.value(1)), w.value(2) != u"other");
        else if (what == u"scale")
            g.scale(w.value(1).toInt());
        else if (what == u"xdg")
            g.expectLogical();
        else if (what == u"xdg-position")
            g.logicalPosition(point(w.value(1)));
        else if (what == u"xdg-size")
            g.logicalSize(size(w.value(1)));
        else if (what == u"done")
            done << g.logical();
        else
            qFatal("unknown step %s", qPrintable(step));
    }
    return done;
}

} // namespace

class TestOutputGeometry : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void logicalAtDone_data();
    void logicalAtDone();
};

void TestOutputGeometry::logicalAtDone_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Rects>("expected");

    // Without xdg_output: the mode over the integer scale.
    QTest::newRow("mode before scale") << "mode 3840x2160; scale 2; done" << Rects{{0, 0, 1920, 1080}};
    QTest::newRow("scale before mode") << "scale 2; mode 3840x2160; done" << Rects{{0, 0, 1920, 1080}};
    QTest::newRow("scale changed later") << "mode 3840x2160; scale 1; done; scale 2; done"
                                         << Rects{{0, 0, 3840, 2160}, {0, 0, 1920, 1080}};
    QTest::newRow("mode changed later") << "scale 2; mode 2560x1440; done; mode 3840x2160; done"
                                        << Rects{{0, 0, 1280, 720}, {0, 0, 1920, 1080}};
    QTest::newRow("only the current mode counts")
        << "mode 1024x768 other; mode 1920x1080; mode 800x600 other; done" << Rects{{0, 0, 1920, 1080}};
    QTest::newRow("second output to the right") << "position 1920,0; mode 2560x1440; scale 2; done"
                                                << Rects{{1920, 0, 1280, 720}};
    QTest::newRow("a scale below 1 counts as 1") << "scale 0; mode 1920x1080; done" << Rects{{0, 0, 1920, 1080}};
    // With xdg_output: its place alone, at any scale.
    QTest::newRow("xdg_output at a fractional scale")
        << "xdg; position 0,0; mode 2880x1800; scale 2; xdg-position 1920,0; xdg-size 1920x1200; done"
        << Rects{{1920, 0, 1920, 1200}};
    QTest::newRow("xdg_output not told yet") << "xdg; mode 1920x1080; done; xdg-size 1920x1080; done"
                                             << Rects{QRect(), {0, 0, 1920, 1080}};
}

void TestOutputGeometry::logicalAtDone()
{
    QFETCH(QString, script);
    QFETCH(Rects, expected);
    QCOMPARE(play(script), expected);
}

QTEST_GUILESS_MAIN(TestOutputGeometry)
#include "tst_outputgeometry.moc"
