// An output's logical place from what wl_output and xdg_output tell, in the
// orders compositors tell it: each `done` works the place out from the
// latest mode, scale and position, whatever came first.
#include "wayland/OutputGeometry.h"
#include "Script.h"
#include "Warnings.h"

#include <QtTest>

using wayland::OutputGeometry;

using Rects = QList<QRect>;

namespace {

// Plays the steps ("mode 3840x2160; scale 2; done") on an output and gives
// the logical place at each `done`.
Rects play(const QString& text)
{
    OutputGeometry g;
    Rects done;
    for (const QStringList& w : script::steps(text)) {
        const QString what = w.value(0);
        if (what == u"position")
            g.position(script::point(w.value(1)));
        else if (what == u"mode")
            g.mode(script::size(w.value(1)), w.value(2) != u"other");
        else if (what == u"scale")
            g.scale(w.value(1).toInt());
        else if (what == u"xdg")
            g.expectLogical();
        else if (what == u"xdg-position")
            g.logicalPosition(script::point(w.value(1)));
        else if (what == u"xdg-size")
            g.logicalSize(script::size(w.value(1)));
        else if (what == u"done")
            done << g.logical();
        else
            qFatal("unknown step %s", qPrintable(w.join(QLatin1Char(' '))));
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
    QTest::addColumn<QString>("steps");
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
    QFETCH(QString, steps);
    QFETCH(Rects, expected);
    QCOMPARE(play(steps), expected);
}

QTEST_GUILESS_MAIN(TestOutputGeometry)
#include "tst_outputgeometry.moc"
