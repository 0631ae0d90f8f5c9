// When the layer surface draws and commits, as the tracker decides it: the
// surface here does what LayerSurface does with each step, and writes down
// what it would send; the compositor's side (frames shown, buffers released,
// syncs answered) is played by a script.
#include "wayland/PlacementTracker.h"
#include "Script.h"
#include "Warnings.h"

#include <QtTest>

using wayland::PlacementTracker;
using Step = PlacementTracker::Step;

namespace {

// These strings end up in the sent log, so their format must match the expected lists in
// sends_data(): a point is "30,0" and a size "100x60".
QString text(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString text(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Plays one script against a real tracker. play() feeds each event in, run() carries out the step
// the tracker returns, and draw() and commit() report back what was sent. The flags stand for the
// event loop and the compositor, so a script alone decides when a frame is shown or a buffer comes
// back.
class Surface {
public:
    // Sent so far, one entry per commit: "draw 100x60" or "commit", with
    // " sync 5,0" when a sync for that offset follows it.
    QStringList sent;
    // A drawing started while the compositor had not shown the last one.
    int drawnOverFrame = 0;

    // The first word of a step names the event and the rest are its arguments. An unknown word
    // aborts the run, so a typo can't pass as a step that sent nothing.
    void play(const QString& text)
    {
        for (const QStringList& w : script::steps(text)) {
            const QString what = w.value(0);
            if (what == u"map") {
                tracker.mapped(script::point(w.value(1)), script::size(w.value(2)));
            } else if (what == u"configure") {
                run(tracker.configured());
            } else if (what == u"place") {
                // As LayerSurface::place: an unchanged place sends nothing.
                const QPoint offset = script::point(w.value(1));
                const QSize to = script::size(w.value(2));
                if (!tracker.samePlace(offset, to))
                    run(tracker.place(offset, to));
            } else if (what == u"update") {
                run(tracker.update());
            } else if (what == u"input") {
                run(tracker.changed());
            } else if (what == u"turn") {
                // The end of the event loop's turn: a drawing put off runs.
                if (std::exchange(soon_, false))
                    draw();
            } else if (what == u"frame") {
                // Cleared before the tracker is told, because frameDone() may ask for a drawing at
                // once, and draw() would then count it as drawn over a frame.
                frameOut_ = false;
                run(tracker.frameDone());
            } else if (what == u"busy") {
                buffersBusy_ = true;
            } else if (what == u"release") {
                // Cleared first as well: draw() gives up while this is set, and the drawing
                // released() asks for would be lost.
                buffersBusy_ = false;
                run(tracker.released());
            } else if (what == u"answer") {
                // The compositor answers the oldest sync still out.
                QVERIFY(!syncs_.isEmpty());
                tracker.synced(syncs_.takeFirst());
            } else {
                qFatal("unknown step %s", qPrintable(w.join(QLatin1Char(' '))));
            }
        }
    }

    PlacementTracker tracker;

private:
    void run(Step step)
    {
        switch (step) {
        case Step::Nothing:
            break;
        case Step::Commit:
            commit(QStringLiteral("commit"));
            break;
        case Step::Draw:
            draw();
            break;
        case Step::DrawSoon:
            // Only a flag, so several requests in one turn end in a single drawing.
            soon_ = true;
            break;
        }
    }

    void draw()
    {
        // Giving up here leaves tracker.drawing() uncalled and records nothing. The change is
        // drawn later only if the tracker asks again, from frameDone() or released().
        if (!tracker.mayDraw() || buffersBusy_)
            return;
        // Counted but still drawn, so the test fails on the count rather than hiding the early
        // drawing.
        if (frameOut_)
            ++drawnOverFrame;
        frameOut_ = true;
        // The tracker hears of the drawing before commit() asks it for an offset, which is how a
        // new size and its move share one entry, as in "draw 100x60 sync 30,0".
        commit(QStringLiteral("draw ") + text(tracker.drawing()));
    }

    void commit(QString what)
    {
        // Yields an offset only when this commit needs a sync; a change of input region alone
        // gives a plain "commit".
        if (const auto offset = tracker.committing()) {
            // A made-up handle, used only to tell syncs apart. The counter is raised first, so the
            // first handle is 1 and not null.
            syncs_ << reinterpret_cast<PlacementTracker::Sync>(quintptr(++lastSync_));
            tracker.syncSent(syncs_.last(), *offset);
            what += QStringLiteral(" sync ") + text(*offset);
        }
        sent << what;
    }

    bool soon_ = false;
    bool frameOut_ = false;
    bool buffersBusy_ = false;
    quintptr lastSync_ = 0;
    // Syncs sent and not yet answered, oldest first; "answer" takes from the front.
    QList<PlacementTracker::Sync> syncs_;
};

} // namespace

class TestPlacementTracker : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void sends_data();
    void sends();
    void placedOffset_data();
    void placedOffset();
};

void TestPlacementTracker::sends_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("expected");

    // Leaves the first drawing sent and shown, so rows built on it expect "draw 100x50" first.
    const QString shown = QStringLiteral("map 0,0 100x50; configure; frame;");
    QTest::newRow("the first configure draws it") << "map 0,0 100x50; configure" << QStringList{"draw 100x50"};
    // Before the configure, the new size goes out as a bare commit with its sync, so the drawing
    // that follows carries none.
    QTest::newRow("nothing drawn before the first configure")
        << "map 0,0 100x50; update; turn; place 0,0 100x60; turn; configure"
        << QStringList{"commit sync 0,0", "draw 100x60"};
    QTest::newRow("an update is drawn at the end of the turn") << shown + "update; turn"
                                                               << QStringList{"draw 100x50", "draw 100x50"};
    // A ride update that grows the card: the model's change, then its new place.
    QTest::newRow("update, then a new size: one drawing, at the new size")
        << shown + "update; place 0,0 100x60; turn" << QStringList{"draw 100x50", "draw 100x60 sync 0,0"};
    QTest::newRow("a new size, then the update: one drawing, at the new size")
        << shown + "place 0,0 100x60; update; turn" << QStringList{"draw 100x50", "draw 100x60 sync 0,0"};
    QTest::newRow("a new size while a frame is out waits for it")
        << "map 0,0 100x50; configure; update; place 0,0 100x60; turn; frame"
        << QStringList{"draw 100x50", "draw 100x60 sync 0,0"};
    QTest::newRow("updates while a frame is out: one drawing when it is shown")
        << "map 0,0 100x50; configure; update; turn; update; turn; frame; turn"
        << QStringList{"draw 100x50", "draw 100x50"};
    QTest::newRow("a frame shown with nothing new draws nothing") << shown + "turn" << QStringList{"draw 100x50"};
    QTest::newRow("a move is committed at once, without drawing")
        << shown + "place 30,0 100x50" << QStringList{"draw 100x50", "commit sync 30,0"};
    // The second place replaces the first while the frame is out: one drawing, with a sync for
    // 30,0 only.
    QTest::newRow("a move waiting with a new size goes with its drawing")
        << "map 0,0 100x50; configure; place 0,0 100x60; place 30,0 100x60; turn; frame"
        << QStringList{"draw 100x50", "draw 100x60 sync 30,0"};
    QTest::newRow("the input region waits with a new size") << "map 0,0 100x50; configure; place 0,0 100x60; input; frame"
                                                            << QStringList{"draw 100x50", "draw 100x60 sync 0,0"};
    QTest::newRow("the input region alone is committed at once") << shown + "input"
                                                                 << QStringList{"draw 100x50", "commit"};
    QTest::newRow("all buffers busy: drawn when one comes back")
        << shown + "busy; update; turn; release" << QStringList{"draw 100x50", "draw 100x50"};
    QTest::newRow("an empty card is not drawn") << "map 0,0 0x0; configure; update; turn" << QStringList{};
}

void TestPlacementTracker::sends()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    Surface s;
    s.play(steps);
    // Joined, so a failure shows what was sent.
    QCOMPARE(s.sent.join(QStringLiteral("; ")), expected.join(QStringLiteral("; ")));
    // The log reads the same whether or not a drawing came too early, so this needs its own check.
    QCOMPARE(s.drawnOverFrame, 0);
}

void TestPlacementTracker::placedOffset_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QPoint>("expected");

    // Mapped away from 0,0, so a default point can't pass for the mapped one.
    const QString shown = QStringLiteral("map 10,10 100x50; configure; frame;");
    QTest::newRow("where it was mapped") << shown << QPoint(10, 10);
    QTest::newRow("a move not yet answered") << shown + "place 40,10 100x50" << QPoint(10, 10);
    QTest::newRow("a move answered") << shown + "place 40,10 100x50; answer" << QPoint(40, 10);
    // Two syncs are out and the answer is for the older, so the offset is 40,10 although 70,10 was
    // already sent.
    QTest::newRow("two moves, the first answered") << shown + "place 40,10 100x50; place 70,10 100x50; answer"
                                                   << QPoint(40, 10);
    QTest::newRow("two moves, both answered") << shown + "place 40,10 100x50; place 70,10 100x50; answer; answer"
                                              << QPoint(70, 10);
    // The new size holds the move back until "frame" lets it be drawn; only then is there a sync
    // to answer.
    QTest::newRow("a move that went with a drawing, answered")
        << "map 10,10 100x50; configure; place 40,10 100x60; frame; answer" << QPoint(40, 10);
}

void TestPlacementTracker::placedOffset()
{
    QFETCH(QString, steps);
    QFETCH(QPoint, expected);
    Surface s;
    s.play(steps);
    QCOMPARE(s.tracker.placedOffset(), expected);
}

QTEST_GUILESS_MAIN(TestPlacementTracker)
#include "tst_placementtracker.moc"
