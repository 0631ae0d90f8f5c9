// The render cache: what it keeps under its budget, what it forgets first,
// and that a kept answer is the answer it would make again.
#include "views/ui/FontMetricsMeasurer.h"
#include "views/ui/RenderCache.h"
#include "Warnings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace ui;

namespace {

// Entries of 64 KiB of pixels; a budget counted in them leaves room for the
// bookkeeping of each but not for one more.
constexpr int kSide = 128;
constexpr qsizetype kEntry = kSide * kSide * 4;

qsizetype budgetFor(int entries) { return entries * (kEntry + 1024); }

} // namespace

class TestRenderCache : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void keepsWithinItsBudget_data();
    void keepsWithinItsBudget();
    void aHitIsWhatTheMissMade();
    void measuresAsTheUncachedMeasurer_data();
    void measuresAsTheUncachedMeasurer();

private:
    RenderCache measured_;
};

void TestRenderCache::keepsWithinItsBudget_data()
{
    // Each step asks for a layer by name: "a" as it is, "a!" refusing what is
    // kept (its geometry changed), "a+" refusing it for one larger than the
    // whole budget.
    QTest::addColumn<int>("entries"); // the budget, in entries
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("made"); // what had to be painted, in order
    QTest::addColumn<QStringList>("kept"); // what is kept at the end, by name

    QTest::newRow("a hit is not made again") << 2 << QStringList{"a", "b", "a", "b"} << QStringList{"a", "b"}
                                             << QStringList{"a", "b"};
    QTest::newRow("the least recently used goes first")
        << 2 << QStringList{"a", "b", "a", "c"} << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
    QTest::newRow("a refused entry is made again in its place")
        << 2 << QStringList{"a", "b", "a!", "c"} << QStringList{"a", "b", "a", "c"} << QStringList{"a", "c"};
    QTest::newRow("one larger than the budget is used, not kept")
        << 2 << QStringList{"a", "b+", "b+", "a"} << QStringList{"a", "b", "b"} << QStringList{"a"};
    QTest::newRow("one larger than the budget drops the old one under its name")
        << 2 << QStringList{"a", "b", "a+"} << QStringList{"a", "b", "a"} << QStringList{"b"};
    QTest::newRow("no budget keeps nothing") << 0 << QStringList{"a", "a"} << QStringList{"a", "a"} << QStringList{};
    QTest::newRow("a long run keeps the newest") << 3 << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                                                 << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                                                 << QStringList{"e", "f", "g"};
}

void TestRenderCache::keepsWithinItsBudget()
{
    QFETCH(int, entries);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, made);
    QFETCH(QStringList, kept);

    RenderCache cache(budgetFor(entries));
    QStringList painted;
    for (const QString& step : steps) {
        const QString name = step.left(1);
        const bool refused = step.size() > 1;
        const int side = step.endsWith(u'+') ? kSide * (entries + 1) : kSide;
        const LayerImage got = cache.get(
            LayerKey{name},
            [&] {
                painted << name;
                return LayerImage{QRectF(0, 0, side, side), 1, QImage(side, side, QImage::Format_ARGB32_Premultiplied)};
            },
            [&](const LayerImage&) { return !refused; });
        QCOMPARE(got.image.width(), side);
        QVERIFY2(cache.bytes() <= cache.budget(), qPrintable(step));
    }
    QCOMPARE(painted, made);

    QStringList there;
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s})
        if (cache.peek(LayerKey{name}))
            there << name;
    QCOMPARE(there, kept);
    QCOMPARE(cache.count(), kept.size());
}

void TestRenderCache::aHitIsWhatTheMissMade()
{
    RenderCache cache;
    const auto paint = [] {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return ShadowImage{QRectF(0, 0, 8, 8), Qt::black, 4, 2, image};
    };
    const QImage miss = cache.get(ShadowKey{u"card"_s}, paint).image;
    const QImage hit = cache.get(ShadowKey{u"card"_s}, [&] {
        QTest::qFail("made again", __FILE__, __LINE__);
        return paint();
    }).image;
    QCOMPARE(hit.cacheKey(), miss.cacheKey()); // the very pixels, not a copy
    // A shadow and a layer of the same name are different entries.
    QVERIFY(!cache.peek(LayerKey{u"card"_s}));
}

void TestRenderCache::measuresAsTheUncachedMeasurer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("design");

    QTest::newRow("number") << u"248"_s << 64.0 << int(Design::Rounded);
    QTest::newRow("same number, other face") << u"248"_s << 64.0 << int(Design::Default);
    QTest::newRow("same number, other size") << u"248"_s << 13.0 << int(Design::Rounded);
    QTest::newRow("caption") << u"avg 104"_s << 11.0 << int(Design::Default);
    QTest::newRow("empty") << QString() << 13.0 << int(Design::Default);
}

void TestRenderCache::measuresAsTheUncachedMeasurer()
{
    QFETCH(QString, text);
    QFETCH(qreal, size);
    QFETCH(int, design);

    // One cache for all rows: a key that left out the face or the size would
    // answer a later row with an earlier row's width.
    RenderCache& cache = measured_;
    const FontStyle f{.size = size, .weight = Weight::Bold, .design = Design(design)};
    const TextMeasurer& fresh = FontMetricsMeasurer::shared();
    for (int asked = 0; asked < 2; ++asked) {
        QCOMPARE(cache.measurer().width(text, f), fresh.width(text, f));
        QCOMPARE(cache.measurer().ascent(f), fresh.ascent(f));
        QCOMPARE(cache.measurer().descent(f), fresh.descent(f));
    }
}

QTEST_MAIN(TestRenderCache)
#include "tst_rendercache.moc"
