// Colour text as the training application sends it, and its class names.
#include "views/Color.h"
#include "Warnings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace brisolo;

// Pins down how hex() reads colour text and how classColor() picks a colour from a class string,
// row by row from the _data tables. For hex() the length decides first: text that is not six
// characters long after trimming and dropping one # gives grey. Six characters are then scanned as
// a hexadecimal number that ends at the first unreadable one, so bad digits give black or a
// partial value instead of grey.
class TestColor : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void hexReadsColourText_data();
    void hexReadsColourText();
    void classColorPicksByFirstName_data();
    void classColorPicksByFirstName();
    void mutedIsShared();
};

namespace {
const QColor grey = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
}

void TestColor::hexReadsColourText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    const QColor m(169, 182, 200);
    QTest::newRow("plain") << "#a9b6c8" << m;
    QTest::newRow("without #") << "a9b6c8" << m;
    QTest::newRow("upper case") << "#A9B6C8" << m;
    QTest::newRow("spaces and tabs around") << " \t#a9b6c8\t  " << m;
    // Trimming covers Unicode spaces too, here a no-break space and an em space.
    QTest::newRow("no-break space around") << "\u00a0#a9b6c8\u2003" << m;
    QTest::newRow("short form") << "#abc" << grey;
    QTest::newRow("with alpha") << "#a9b6c8ff" << grey;
    QTest::newRow("lone #") << "#" << grey;
    QTest::newRow("empty") << "" << grey;
    // Line breaks are not trimmed: six digits and the break make seven characters, hence grey.
    QTest::newRow("line break kept, so seven") << "#a9b6c8\n" << grey;
    QTest::newRow("only one # dropped") << "##a9b6c8" << grey;
    QTest::newRow("six letters z") << "#zzzzzz" << QColor(0, 0, 0);
    // Dropping one # leaves "#12345", six characters, but the scan stops at the second # with
    // nothing read.
    QTest::newRow("second # then five digits") << "##12345" << QColor(0, 0, 0);
    // Only 12 is read, and 0x12 = 18 lands in the lowest byte, which is blue, not in red.
    QTest::newRow("leading digits only") << "#12zzzz" << QColor(0, 0, 18);
    // The prefix counts towards the six characters but adds no value, so 0x1234 leaves red at 0.
    QTest::newRow("0x prefix") << "0x1234" << QColor(0, 0x12, 0x34);
    QTest::newRow("0X prefix after #") << "#0Xab12" << QColor(0, 0xab, 0x12);
    // The scan skips white space and line breaks inside; they still count.
    QTest::newRow("space after #") << "# a9b6c" << QColor(0x0a, 0x9b, 0x6c);
    // The break and five digits make six characters; 0xa9b6c fills up from the right to 0a, 9b,
    // 6c.
    QTest::newRow("line break after #") << "#\na9b6c" << QColor(0x0a, 0x9b, 0x6c);
    // Characters as a reader counts them: CR LF is one, an accented letter is one.
    QTest::newRow("CR LF is one character") << "a9b6c\r\n" << QColor(0x0a, 0x9b, 0x6c);
    QTest::newRow("accent joins its letter") << "a9b6ce\u0301" << QColor(0xa9, 0xb6, 0xce);
}

void TestColor::hexReadsColourText()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    const QColor c = hex(text);
    QCOMPARE(c, colour);
    // Holds for the grey and black rows as well: whatever the text, the result is opaque.
    QCOMPARE(c.alphaF(), 1.0f);
    QCOMPARE(c.spec(), QColor::Rgb);
}

void TestColor::classColorPicksByFirstName_data()
{
    QTest::addColumn<std::optional<QString>>("classes");
    QTest::addColumn<QColor>("colour"); // invalid: none

    const QColor green(0x4a, 0xde, 0x80);
    const QColor amber(0xfb, 0xbf, 0x24);
    const QColor red(0xf8, 0x71, 0x71);
    QTest::newRow("absent") << std::optional<QString>() << QColor();
    QTest::newRow("empty") << std::optional<QString>(u""_s) << QColor();
    QTest::newRow("ok") << std::optional<QString>(u"c-ok"_s) << green;
    QTest::newRow("warn") << std::optional<QString>(u"c-warn"_s) << amber;
    QTest::newRow("bad") << std::optional<QString>(u"c-bad"_s) << red;
    // The order in the text does not count: c-warn wins although c-bad stands first.
    QTest::newRow("warn and bad") << std::optional<QString>(u"c-bad c-warn"_s) << amber;
    QTest::newRow("all three") << std::optional<QString>(u"c-bad c-warn c-ok"_s) << green;
    QTest::newRow("case matters") << std::optional<QString>(u"C-OK"_s) << QColor();
    // Names are found anywhere in the text, not as whole words, so "c-okay" matches c-ok.
    QTest::newRow("inside a longer word") << std::optional<QString>(u"zone-c-okay"_s) << green;
    QTest::newRow("unknown") << std::optional<QString>(u"c-great"_s) << QColor();
}

void TestColor::classColorPicksByFirstName()
{
    QFETCH(std::optional<QString>, classes);
    QFETCH(QColor, colour);
    const std::optional<QColor> c = classColor(classes);
    // An invalid colour in the table means no result is expected; the value is compared only when
    // there is one.
    QCOMPARE(c.has_value(), colour.isValid());
    if (c)
        QCOMPARE(*c, colour);
}

void TestColor::mutedIsShared()
{
    QCOMPARE(muted(), QColor(169, 182, 200));
    // Equal addresses show that each call returns a reference to the same object, not a fresh
    // copy.
    QCOMPARE(&muted(), &muted());
}

QTEST_APPLESS_MAIN(TestColor)
#include "tst_color.moc"
