// The scale the layer surface draws at, from what the compositor tells of it:
// entered outputs with integer scales, a preferred fractional scale.
#include "wayland/SurfaceScale.h"
#include "Script.h"
#include "Warnings.h"

#include <QtTest>

using wayland::SurfaceScale;

namespace {

// Three outputs by name: "one" at scale 1, "two" at 2, "gone" no longer known.
wl_output* output(const QString& name)
{
    static const QStringList names{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("gone")};
    // Made-up addresses, 16, 32 and 48, that serve as identities only: they point at no object and
    // must not be dereferenced. A name outside the list has index -1 and so gives a null pointer.
    return reinterpret_cast<wl_output*>(quintptr(names.indexOf(name) + 1) * 16);
}

int integerScale(wl_output* o)
{
    // "gone" gives 0, which stands for an output whose scale is not known.
    return o == output(QStringLiteral("one")) ? 1 : o == output(QStringLiteral("two")) ? 2 : 0;
}

} // namespace

class TestSurfaceScale : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void value_data();
    void value();
};

void TestSurfaceScale::value_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("placedOn");
    QTest::addColumn<double>("expected");

    QTest::newRow("entered nothing yet: the output placed on") << "" << "two" << 2.0;
    // The lookup gives 0 for the fallback output too, so the scale ends at 1.
    QTest::newRow("nothing known") << "" << "gone" << 1.0;
    QTest::newRow("the largest of the outputs entered") << "enter one; enter two" << "one" << 2.0;
    QTest::newRow("left the larger") << "enter one; enter two; leave two" << "two" << 1.0;
    // Entering the same output again does not count twice: one leave removes it, and the scale
    // falls back to "one".
    QTest::newRow("entered twice, left once") << "enter two; enter two; leave two" << "one" << 1.0;
    QTest::newRow("an output no longer known") << "enter gone" << "two" << 2.0;
    // Fractional scales come in 120ths, so 180 is 180 / 120 = 1.5, and it beats the 2 of the
    // entered output.
    QTest::newRow("a fractional scale wins") << "enter two; fractional 180" << "two" << 1.5;
    // Had either value survived the reset, the result would be 1.5 or 2 instead of 1.
    QTest::newRow("forgotten when unmapped") << "enter two; fractional 180; reset" << "one" << 1.0;
}

void TestSurfaceScale::value()
{
    QFETCH(QString, steps);
    QFETCH(QString, placedOn);
    QFETCH(double, expected);

    SurfaceScale scale;
    for (const QStringList& w : script::steps(steps)) {
        if (w.value(0) == u"enter")
            scale.entered(output(w.value(1)));
        else if (w.value(0) == u"leave")
            scale.left(output(w.value(1)));
        else if (w.value(0) == u"fractional")
            QVERIFY(scale.preferred(w.value(1).toUInt()));
        else if (w.value(0) == u"reset")
            scale.reset();
        else
            qFatal("unknown step %s", qPrintable(w.join(QLatin1Char(' '))));
    }
    // The integer scales are looked up only now, through the function passed in.
    QCOMPARE(scale.value(integerScale, output(placedOn)), expected);
}

QTEST_GUILESS_MAIN(TestSurfaceScale)
#include "tst_surfacescale.moc"
