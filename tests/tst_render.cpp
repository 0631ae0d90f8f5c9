// Drawing with the real embedded fonts: the faces Qt picks, a number tile's
// colours in a picture at device pixel ratio 2, shapes and the shadow.
//
// Set BRISOLO_VIEW_PNGS to a folder to also get a Number and a Cell at size
// factors 1.0 and 1.5 as PNG files there, for looking at.
#include "views/Cell.h"
#include "views/Color.h"
#include "views/Number.h"
#include "views/ui/ContinuousCorners.h"
#include "views/ui/FontMetricsMeasurer.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Toolkit.h"
#include "Warnings.h"

#include <QPainter>
#include <QRawFont>
#include <QDir>
#include <QResource>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace brisolo;

using namespace ui;

Q_DECLARE_METATYPE(ui::FontStyle)

namespace {

const QColor card(0x0c, 0x11, 0x1b);

Number power()
{
    return Number{.name = u"Power"_s, .nameColor = QColor(0xef, 0x44, 0x44), .value = u"248"_s, .unit = u"W"_s,
                  .sub = u"3.4 W/kg"_s, .valueColor = QColor(0xfb, 0xbf, 0x24),
                  .tag = Number::Tag{u"Z4"_s, QColor(0x22, 0xc5, 0x5e)}, .size = 64};
}

// Draws `v` at its natural size, with a margin, on the card colour.
QImage picture(const View& v, qreal dpr, DrawList* ops = nullptr)
{
    const QSizeF size = v.naturalSize();
    const DrawList list = v.layout(QRectF(QPointF(8, 8), size));
    QImage img((size + QSizeF(16, 16)).toSize() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(card);
    QPainter p(&img);
    render(p, list);
    p.end();
    if (ops)
        *ops = list;
    return img;
}

void saveIfAsked(const QImage& img, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRISOLO_VIEW_PNGS");
    if (!dir.isEmpty())
        QVERIFY(img.save(dir + u'/' + name, "PNG"));
}

// Device pixels of exactly `c` (within `tol` per channel) inside and outside `r` (points).
std::pair<int, int> countColour(const QImage& img, const QColor& c, const QRectF& r, int tol = 2)
{
    const qreal dpr = img.devicePixelRatio();
    int in = 0;
    int out = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor px = img.pixelColor(x, y);
            if (qAbs(px.red() - c.red()) > tol || qAbs(px.green() - c.green()) > tol || qAbs(px.blue() - c.blue()) > tol)
                continue;
            (r.contains(QPointF((x + 0.5) / dpr, (y + 0.5) / dpr)) ? in : out)++;
        }
    return {in, out};
}

TextOp textOf(const DrawList& list, const QString& s)
{
    for (const DrawOp& op : list.ops)
        if (const auto* t = std::get_if<TextOp>(&op); t && t->text == s)
            return *t;
    qFatal("no text %s drawn", qPrintable(s));
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void weightsSelectTheirFaces_data();
    void weightsSelectTheirFaces();
    void facesAreReadInPlace();
    void roundedDigitsShareOneWidth();
    void numberShowsItsColoursWhereTheyBelong();
    void numberAndCellPictures_data();
    void numberAndCellPictures();
    void continuousCorners();
    void paintsFollowTheShape();
    void shadowBlursOffsetAndIsCached();
    void shadowFollowsItsCaster();
    void cachedLayerIsPaintedOnce();
    void keptOrForgottenTheSamePicture_data();
    void keptOrForgottenTheSamePicture();
    void textDrawsWhatDrawTextDraws_data();
    void textDrawsWhatDrawTextDraws();
    void tinyFontSizesStayUsable_data();
    void tinyFontSizesStayUsable();
};

void TestRender::weightsSelectTheirFaces_data()
{
    QTest::addColumn<Design>("design");
    QTest::addColumn<Weight>("weight");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("cssWeight");

    QTest::newRow("default medium") << Design::Default << Weight::Medium << "Inter" << "Medium" << 500;
    QTest::newRow("default semibold") << Design::Default << Weight::Semibold << "Inter" << "SemiBold" << 600;
    QTest::newRow("default bold") << Design::Default << Weight::Bold << "Inter" << "Bold" << 700;
    QTest::newRow("default heavy") << Design::Default << Weight::Heavy << "Inter" << "ExtraBold" << 800;
    QTest::newRow("rounded medium") << Design::Rounded << Weight::Medium << "Nunito" << "Medium" << 500;
    QTest::newRow("rounded semibold") << Design::Rounded << Weight::Semibold << "Nunito" << "SemiBold" << 600;
    QTest::newRow("rounded bold") << Design::Rounded << Weight::Bold << "Nunito" << "Bold" << 700;
    QTest::newRow("rounded heavy") << Design::Rounded << Weight::Heavy << "Nunito" << "ExtraBold" << 800;
}

void TestRender::weightsSelectTheirFaces()
{
    QFETCH(Design, design);
    QFETCH(Weight, weight);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(int, cssWeight);

    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QRawFont raw = QRawFont::fromFont(font({.size = 20, .weight = weight, .design = design}, device));
    QCOMPARE(raw.familyName(), family);
    // Inter 3 (Debian 12) names its faces "Semi Bold", Inter 4 (Debian 13) "SemiBold".
    QCOMPARE(raw.styleName().remove(u' '), style);
    QCOMPARE(raw.weight(), cssWeight);
    QCOMPARE(raw.style(), QFont::StyleNormal);
    QCOMPARE(raw.pixelSize(), 20.0);
}

void TestRender::facesAreReadInPlace()
{
    // A compressed face would be unpacked onto the heap and kept there.
    registerFonts();
    const QStringList faces = QDir(u":/fonts"_s).entryList(QDir::Files);
    QCOMPARE(faces.size(), 8);
    for (const QString& face : faces)
        QVERIFY2(QResource(u":/fonts/"_s + face).compressionAlgorithm() == QResource::NoCompression, qPrintable(face));
}

void TestRender::roundedDigitsShareOneWidth()
{
    const FontStyle f{.size = 40, .weight = Weight::Heavy, .design = Design::Rounded};
    const FontMetricsMeasurer& m = FontMetricsMeasurer::shared();
    const qreal zero = m.width(u"0"_s, f);
    for (char16_t d = u'1'; d <= u'9'; ++d)
        QCOMPARE(m.width(QString(QChar(d)), f), zero);
}

void TestRender::numberShowsItsColoursWhereTheyBelong()
{
    DrawList ops;
    const QImage img = picture(power(), 2.0, &ops);

    QRectF badge;
    for (const DrawOp& op : ops.ops)
        if (const auto* f = std::get_if<FillOp>(&op))
            badge = f->path.boundingRect();
    QVERIFY(!badge.isEmpty());

    // The badge is filled with the tag colour except where its text is.
    const auto [tagIn, tagOut] = countColour(img, QColor(0x22, 0xc5, 0x5e), badge);
    const qreal badgePixels = badge.width() * badge.height() * 4;
    QVERIFY2(tagIn > badgePixels * 0.4, qPrintable(QString::number(tagIn)));
    QCOMPARE(tagOut, 0);

    // The value colour shows solidly inside the value's line and nowhere else.
    const TextOp value = textOf(ops, u"248"_s);
    const auto [valueIn, valueOut] = countColour(img, QColor(0xfb, 0xbf, 0x24), value.box);
    QVERIFY2(valueIn > value.box.width() * value.box.height() * 4 * 0.2, qPrintable(QString::number(valueIn)));
    QCOMPARE(valueOut, 0);

    // The name colour inside the name's line only.
    const TextOp name = textOf(ops, u"POWER"_s);
    const auto [nameIn, nameOut] = countColour(img, QColor(0xef, 0x44, 0x44), name.box, 8);
    QVERIFY(nameIn > 20);
    QCOMPARE(nameOut, 0);
}

void TestRender::numberAndCellPictures_data()
{
    QTest::addColumn<qreal>("k");
    QTest::newRow("k 1.0") << 1.0;
    QTest::newRow("k 1.5") << 1.5;
}

void TestRender::numberAndCellPictures()
{
    QFETCH(qreal, k);
    const Cell speed{.name = u"Speed"_s, .value = u"32.4"_s, .unit = u"km/h"_s};
    const Cell time{.name = u"Time"_s, .value = u"1:02:03"_s, .unit = {}};

    for (const auto& [name, view] :
         {std::pair{u"number"_s, View(power()).scaled(k)},
          std::pair{u"cell"_s, hstack(VAlign::Bottom, 14, {View(time), View(speed)}).scaled(k)}}) {
        DrawList ops;
        const QImage img = picture(view, 2.0, &ops);
        saveIfAsked(img, u"%1-k%2.png"_s.arg(name).arg(k));

        // Nothing is cut: every glyph's ink lies inside the size the view
        // asked for (drawn at (8, 8)), give or take a hair of antialiasing.
        const QRectF asked = QRectF(QPointF(8, 8), view.naturalSize()).adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const DrawOp& op : ops.ops) {
            const auto* t = std::get_if<TextOp>(&op);
            if (!t)
                continue;
            const QFontMetricsF m(font(t->font, img), &img);
            const QRectF ink = m.tightBoundingRect(t->text).translated(t->baseline);
            QVERIFY2(asked.contains(ink), qPrintable(t->text));
        }
    }
}

void TestRender::continuousCorners()
{
    const QRectF r(10, 20, 100, 40);
    const QPainterPath rounded = continuousRoundedRect(r, 8);
    QCOMPARE(rounded.boundingRect(), r);
    QVERIFY(!rounded.contains(r.topLeft() + QPointF(1, 1)));
    QVERIFY(rounded.contains(r.topLeft() + QPointF(3, 3)));   // a circle of 8 would leave this out
    QVERIFY(rounded.contains(r.center()));
    // Mirrored corners: the shape is symmetric.
    QCOMPARE(rounded.contains(r.bottomRight() - QPointF(2.6, 2.6)), rounded.contains(r.topLeft() + QPointF(2.6, 2.6)));

    // A capsule: half circles at the ends, 4 tall and radius 2.
    const QRectF bar(0, 0, 60, 4);
    const QPainterPath capsule = Shape::capsule().path(bar);
    QCOMPARE(capsule.boundingRect(), bar);
    QVERIFY(capsule.contains(QPointF(2, 2)));
    QVERIFY(!capsule.contains(QPointF(0.3, 0.3)));
    QVERIFY(capsule.contains(QPointF(30, 0.2)));

    // A radius larger than half the shorter side is held to it.
    QCOMPARE(continuousRoundedRect(bar, 50).boundingRect(), bar);
    QCOMPARE(continuousRoundedRect(r, 0).boundingRect(), r);
}

void TestRender::paintsFollowTheShape()
{
    const QColor red(255, 0, 0);
    const QGradientStops fade{{0, red}, {1, Qt::transparent}};
    const View v = vstack(HAlign::Leading, 10, {
        Shape::rect().fill(RadialGradient{fade, UnitPoint::bottomLeading(), 0, 40}).frame({.width = 100, .height = 50}),
        Shape::rect().fill(LinearGradient{{{0, red}, {1, Qt::blue}}, UnitPoint::leading(), UnitPoint::trailing()})
            .frame({.width = 100, .height = 10}),
        Shape::rect().stroke(Qt::white, {.width = 2}).frame({.width = 100, .height = 20}),
    });
    QImage img(QSize(100, 110) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    render(p, v.layout());
    p.end();
    const auto at = [&](qreal x, qreal y) { return img.pixelColor(int(x * 2), int(y * 2)); };

    // Radial: full at the bottom-leading corner, half-way faded to half (no
    // darkening towards the transparent end), nothing beyond its radius.
    QVERIFY(at(0.2, 49.8).alpha() > 250);
    QVERIFY(qAbs(at(0, 30).alpha() - 128) < 8);
    QCOMPARE(at(0, 30).red(), 255);
    QCOMPARE(at(60, 10).alpha(), 0);
    // Linear from the leading to the trailing edge of its own rectangle.
    QVERIFY(at(1, 65).red() > 240 && at(1, 65).blue() < 15);
    QVERIFY(at(99, 65).blue() > 240 && at(99, 65).red() < 15);
    // A stroke 2 wide centred on the outline: 1 inside, 1 outside.
    QCOMPARE(at(50, 80.5), QColor(Qt::white));
    QCOMPARE(at(50, 79.5), QColor(Qt::white));
    QCOMPARE(at(50, 78.5).alpha(), 0);
    QCOMPARE(at(50, 82.5).alpha(), 0);
    QCOMPARE(at(50, 90).alpha(), 0);
}

void TestRender::shadowBlursOffsetAndIsCached()
{
    const View v = Shape::rect()
                       .fill(Qt::white)
                       .frame({.width = 40, .height = 20})
                       .shadow({.color = QColor(0, 0, 0, 115), .radius = 14, .offset = {0, 6}, .cacheKey = u"box"_s});
    const DrawList list = v.layout(QRectF(40, 40, 40, 20));
    RenderCache cache;
    const auto draw = [&] {
        QImage img(QSize(120, 120) * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        render(p, list, &cache);
        return img;
    };

    const QImage first = draw();
    const qint64 blurred = cache.peek(ShadowKey{u"box"_s})->image.cacheKey();
    QCOMPARE(cache.peek(ShadowKey{u"box"_s})->image.devicePixelRatio(), 2.0);
    const QImage second = draw();
    QCOMPARE(cache.peek(ShadowKey{u"box"_s})->image.cacheKey(), blurred); // blurred once
    QCOMPARE(second, first);

    const auto alphaAt = [&](qreal x, qreal y) { return qAlpha(first.pixel(int(x * 2), int(y * 2))); };
    QCOMPARE(alphaAt(60, 50), 255);                 // the box itself
    QVERIFY(alphaAt(60, 63) > alphaAt(60, 37));      // more shadow below than above
    QVERIFY(alphaAt(60, 63) > alphaAt(60, 72));      // fading with distance
    QVERIFY(alphaAt(60, 72) > 0);
    QVERIFY(alphaAt(60, 63) <= 115);                // never darker than its colour
    QCOMPARE(alphaAt(5, 5), 0);
}

void TestRender::shadowFollowsItsCaster()
{
    // A small box casting the shadow of a larger one it is laid out with.
    const View caster = Shape::rect().fill(Qt::white);
    const View v = Shape::rect()
                       .fill(Qt::white)
                       .frame({.width = 10, .height = 10})
                       .frame({.width = 60, .height = 40})
                       .shadow({.color = Qt::black, .radius = 4, .offset = {0, 0}, .caster = caster});
    QImage img(QSize(100, 100) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    render(p, v.layout(QRectF(20, 30, 60, 40)));
    p.end();
    const auto at = [&](qreal x, qreal y) { return img.pixelColor(int(x * 2), int(y * 2)); };

    QCOMPARE(at(50, 50), QColor(Qt::white));      // the content, centred
    QCOMPARE(at(25, 35), QColor(Qt::black));      // under the caster only: shadow, caster not drawn
    QVERIFY(at(20, 50).alpha() > 100 && at(20, 50).alpha() < 160); // its blurred edge
    QCOMPARE(at(5, 5).alpha(), 0);
}

void TestRender::cachedLayerIsPaintedOnce()
{
    const auto layer = [](qreal width, const QColor& c) {
        return Shape::roundedRect(6)
            .fill(RadialGradient{{{0, c}, {1, Qt::transparent}}, UnitPoint::bottomLeading(), 0, 80})
            .frame({.width = width, .height = 30})
            .cached(u"card"_s);
    };
    RenderCache cache;
    const auto draw = [&](const View& v, RenderCache* c) {
        QImage img(QSize(120, 60) * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::darkGreen);
        QPainter p(&img);
        render(p, v.layout(QRectF(QPointF(5.25, 7), v.naturalSize())), c);
        return img;
    };
    const auto painted = [&] { return cache.peek(LayerKey{u"card"_s})->image.cacheKey(); };

    const QImage first = draw(layer(100, Qt::red), &cache);
    const qint64 once = painted();
    QCOMPARE(cache.peek(LayerKey{u"card"_s})->image.devicePixelRatio(), 2.0);
    QCOMPARE(draw(layer(100, Qt::red), &cache), first);
    QCOMPARE(painted(), once);
    // Without a cache the picture is the same.
    QCOMPARE(draw(layer(100, Qt::red), nullptr), first);
    // Other bounds under the same key: painted anew, never a stale copy.
    QCOMPARE(draw(layer(80, Qt::red), &cache), draw(layer(80, Qt::red), nullptr));
    QVERIFY(painted() != once);
    // The key is the caller's promise: the same key and bounds reuse the image.
    QCOMPARE(draw(layer(80, Qt::blue), &cache), draw(layer(80, Qt::red), nullptr));
}

void TestRender::keptOrForgottenTheSamePicture_data()
{
    QTest::addColumn<qsizetype>("budget");
    QTest::newRow("nothing kept") << qsizetype(0);
    // Room for glyphs and lines but not the card: entries come and go while one picture is drawn.
    QTest::newRow("a little kept") << qsizetype(64 << 10);
    QTest::newRow("everything kept") << RenderCache::kDefaultBudget;
}

void TestRender::keptOrForgottenTheSamePicture()
{
    QFETCH(qsizetype, budget);

    // Large digits drawn from glyphs at ratio 2, small text, a blurred shadow and a cached layer.
    const View v = View(power())
                       .padding(12)
                       .background(Shape::roundedRect(12).fill(card).cached(u"card"_s))
                       .shadow({.color = QColor(0, 0, 0, 115), .radius = 14, .offset = {0, 6}, .cacheKey = u"shadow"_s})
                       .padding(24);
    const QSizeF size = v.naturalSize();
    const DrawList list = v.layout(QRectF(QPointF(0, 0), size));
    const auto draw = [&](RenderCache* cache) {
        QImage img(size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::darkGreen);
        QPainter p(&img);
        render(p, list, cache);
        return img;
    };

    const QImage fresh = draw(nullptr);
    RenderCache cache(budget);
    for (int drawing = 0; drawing < 3; ++drawing) {
        QCOMPARE(draw(&cache), fresh);
        QVERIFY(cache.bytes() <= budget);
    }
}

void TestRender::textDrawsWhatDrawTextDraws_data()
{
    QTest::addColumn<FontStyle>("style");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<bool>("exact"); // else copied glyphs: the same ink, within a pixel

    const FontStyle small{.size = 11, .weight = Weight::Medium};
    const FontStyle tracked{.size = 9.5, .weight = Weight::Semibold, .tracking = 0.5};
    const FontStyle big{.size = 64, .weight = Weight::Heavy, .design = Design::Rounded};
    QTest::newRow("small, 2 px a point") << small << 2.0 << true;
    QTest::newRow("tracked, 1 px a point") << tracked << 1.0 << true;
    QTest::newRow("just below Qt's path size") << FontStyle{.size = 31.5, .weight = Weight::Heavy} << 2.0 << true;
    QTest::newRow("large, 2 px a point") << big << 2.0 << false;
    QTest::newRow("large, 1 px a point") << big << 1.0 << false;
}

void TestRender::textDrawsWhatDrawTextDraws()
{
    QFETCH(FontStyle, style);
    QFETCH(qreal, dpr);
    QFETCH(bool, exact);
    const QString s = u"232 W/kg"_s;
    for (const QPointF at : {QPointF(10, 80), QPointF(10.3, 80.45), QPointF(13.77, 71.13)}) {
        QImage expected(QSize(360, 120) * dpr, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(dpr);
        expected.fill(Qt::black);
        QImage drawn = expected.copy();
        {
            QPainter p(&expected);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            p.setFont(font(style, expected));
            p.setPen(Qt::white);
            p.drawText(at, s);
        }
        for (int twice = 0; twice < 2; ++twice) { // painted, then copied from what was kept
            drawn.fill(Qt::black);
            DrawList list;
            list.add(TextOp{s, style, Qt::white, at, {}});
            QPainter p(&drawn);
            render(p, list);
        }
        if (exact) {
            QCOMPARE(drawn, expected);
            continue;
        }
        // The ink's amount and centre of mass, in device pixels.
        const auto ink = [](const QImage& img) {
            qreal sum = 0, x = 0, y = 0;
            for (int j = 0; j < img.height(); ++j)
                for (int i = 0; i < img.width(); ++i) {
                    const int v = qRed(img.pixel(i, j));
                    sum += v;
                    x += i * v;
                    y += j * v;
                }
            return std::tuple{sum, x / sum, y / sum};
        };
        const auto [sumE, xE, yE] = ink(expected);
        const auto [sumD, xD, yD] = ink(drawn);
        QVERIFY2(qAbs(sumD - sumE) < sumE * 0.005, qPrintable(u"%1 vs %2"_s.arg(sumD).arg(sumE)));
        QVERIFY2(qAbs(xD - xE) < 0.25 && qAbs(yD - yE) <= 0.5,
                 qPrintable(u"(%1, %2) vs (%3, %4)"_s.arg(xD).arg(yD).arg(xE).arg(yE)));
    }
}

void TestRender::tinyFontSizesStayUsable_data()
{
    QTest::addColumn<qreal>("size");
    QTest::newRow("0.4") << 0.4;
    QTest::newRow("1e-300") << 1e-300;
    QTest::newRow("0") << 0.0;
    QTest::newRow("negative") << -3.0;
    QTest::newRow("NaN") << qQNaN();
}

void TestRender::tinyFontSizesStayUsable()
{
    QFETCH(qreal, size);
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // Too small to size: one point of the embedded face, not a fallback
    // family found after a long search, nor a width of nothing.
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const FontStyle style{.size = size, .weight = Weight::Bold};
    QCOMPARE(QRawFont::fromFont(font(style, device)).familyName(), u"Inter"_s);
    const qreal width = FontMetricsMeasurer::shared().width(u"avg 104"_s, style);
    QCOMPARE(width, FontMetricsMeasurer::shared().width(u"avg 104"_s, {.size = 1, .weight = Weight::Bold}));
    QVERIFY(width > 0);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
