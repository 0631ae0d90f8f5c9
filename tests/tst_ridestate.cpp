// Decoding one ride update: what fails as a whole, and how each member falls
// back on its own.
#include "feed/DecimalInteger.h"
#include "feed/RideState.h"
#include "Warnings.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace brisolo;

using Labels = QMap<QString, QString>;
using OptText = std::optional<QString>;
using OptNumber = std::optional<double>;
using OptLabels = std::optional<Labels>;
// QtTest carries column values by meta type, and the tables below have columns of optional numbers
// and optional labels.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(OptNumber)
Q_DECLARE_METATYPE(OptLabels)

namespace {

// A message holding one member; `value` is JSON text.
QByteArray one(const char* key, const QByteArray& value) { return QByteArray("{\"") + key + "\":" + value + "}"; }

// For input that has to decode. QVERIFY expands to a bare return, which a function returning a
// value cannot use, so a failure here ends the whole run through qFatal. Bytes expected to fail go
// to RideState::decode directly, as in notAnObjectFails.
RideState decoded(const QByteArray& json)
{
    const auto s = RideState::decode(json);
    if (!s)
        qFatal("not decoded: %s", json.constData());
    return *s;
}

// Every text field, read back through one accessor so plain and optional
// fields share the tables below.
struct TextField {
    // Borrowed, not copied: the entries pass string literals, which live as long as the program.
    const char* key;
    // A plain field comes back as a set optional, even when its text is empty; only an optional
    // field can come back unset.
    std::function<OptText(const RideState&)> get;
};

// F is deduced as QString or OptText. Wrapping in OptText puts a plain string into an optional and
// copies an optional as it is: on a default record "hr" reads as a set dash, "powerCls" as unset.
template <class F>
TextField field(const char* key, F RideState::*member)
{
    return {key, [member](const RideState& s) { return OptText(s.*member); }};
}

// Built on the first call and never changed after, so references and addresses of its entries stay
// valid; textFields relies on that. A text field left out of this list gets neither its own rows
// nor the check that it stays put when others are set.
const QList<TextField>& allTextFields()
{
    static const QList<TextField> fields {
        field("zone", &RideState::zone),           field("zoneColor", &RideState::zoneColor),
        field("powerColor", &RideState::powerColor), field("powerCls", &RideState::powerCls),
        field("wkg", &RideState::wkg),             field("hr", &RideState::hr),
        field("hrAvg", &RideState::hrAvg),         field("cad", &RideState::cad),
        field("cadCls", &RideState::cadCls),       field("cadAvg", &RideState::cadAvg),
        field("cadTarget", &RideState::cadTarget), field("target", &RideState::target),
        field("left", &RideState::left),           field("next", &RideState::next),
        field("time", &RideState::time),           field("speed", &RideState::speed),
        field("dist", &RideState::dist),           field("wbalKj", &RideState::wbalKj),
        field("wbalLevel", &RideState::wbalLevel),
    };
    return fields;
}

// Returns the list's own entry, not a copy, because textFields compares addresses. An unknown key
// is a mistake in the tables and ends the run.
const TextField& textField(const QString& key)
{
    for (const TextField& f : allTextFields())
        if (QLatin1String(f.key) == key)
            return f;
    qFatal("no text field %s", qPrintable(key));
}

} // namespace

class TestRideState : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and again before each data row, so this is set
    // up anew for every row.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void emptyObjectGivesTheEmptyRecord();
    void notAnObjectFails_data();
    void notAnObjectFails();
    void keysMatchExactly();
    void textFields_data();
    void textFields();
    void numbersBecomeText_data();
    void numbersBecomeText();
    void powerRule_data();
    void powerRule();
    void decimalIntegerBounds_data();
    void decimalIntegerBounds();
    void flags_data();
    void flags();
    void numbers_data();
    void numbers();
    void labels_data();
    void labels();
    void labelLookup_data();
    void labelLookup();
};

// An absent member leaves its default in place. The comparison with a default record would pass
// whatever the defaults were, so the literal values after it pin them one by one.
void TestRideState::emptyObjectGivesTheEmptyRecord()
{
    const RideState s = decoded("{}");
    QCOMPARE(s, RideState {});
    // The defaults themselves, as the HUD draws them before the first ride.
    QCOMPARE(s.power, 0);
    QCOMPARE(s.hr, QStringLiteral("\u2014"));
    QCOMPARE(s.cad, QStringLiteral("0"));
    QCOMPARE(s.time, QStringLiteral("0:00"));
    QCOMPARE(s.speed, QStringLiteral("0.0"));
    QCOMPARE(s.dist, QStringLiteral("0.00"));
    // The one number that starts out set: wbalF is a plain double, while stepF and stepLeft start
    // unset. The numbers table uses the same 1.0 as its fallback.
    QCOMPARE(s.wbalF, 1.0);
    QCOMPARE(s.wbalLevel, QStringLiteral("ok"));
    QCOMPARE(s.zoneColor, QStringLiteral("#8a94a6"));
    // These are plain strings whose default is empty text; the four in the QVERIFY on powerColor
    // are optionals whose default is no value at all.
    QVERIFY(s.zone.isEmpty() && s.wkg.isEmpty() && s.hrAvg.isEmpty() && s.cadAvg.isEmpty());
    QVERIFY(s.cadTarget.isEmpty() && s.target.isEmpty() && s.left.isEmpty() && s.next.isEmpty());
    QVERIFY(!s.powerColor && !s.powerCls && !s.cadCls && !s.wbalKj);
    QVERIFY(!s.stepF && !s.stepLeft && !s.labels);
    QVERIFY(!s.workout && !s.paused);
}

// Two kinds of failure: valid JSON whose top level is not an object, and bytes that do not parse
// as one JSON document. Both give nullopt, never a default record, so a caller can tell a bad
// message from an empty one.
void TestRideState::notAnObjectFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("array of an object") << QByteArray(R"([{"power":250}])");
    QTest::newRow("number") << QByteArray("250");
    QTest::newRow("string") << QByteArray(R"("{\"power\":250}")");
    QTest::newRow("true") << QByteArray("true");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only spaces") << QByteArray("  \n ");
    QTest::newRow("plain text") << QByteArray("hello");
    // Here and in the next row the power member is complete before the error comes, yet no partly
    // filled record may be returned.
    QTest::newRow("unterminated") << QByteArray(R"({"power":250)");
    QTest::newRow("trailing garbage") << QByteArray(R"({"power":250} x)");
    QTest::newRow("two objects") << QByteArray("{}{}");
    QTest::newRow("single quotes") << QByteArray("{'power':250}");
}

void TestRideState::notAnObjectFails()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(RideState::decode(bytes), std::nullopt);
}

// Near misses in case, an underscore, a trailing space and nesting. Each value differs from the
// default of the field it resembles (250 against 0, 0.5 against 1.0), so a looser match would show
// up in the comparison.
void TestRideState::keysMatchExactly()
{
    const RideState s = decoded(R"({"Power":250,"HR":"140","wbal_f":0.5,"speed ":"30","extra":{"power":9}})");
    QCOMPARE(s, RideState {});
    // A repeated member counts with its last value.
    QCOMPARE(decoded(R"({"power":1,"power":2})").power, 2);
}

// Crosses the 19 text fields with the 10 kinds of value below, 190 rows in all, so that no field
// can follow a rule of its own.
void TestRideState::textFields_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expectDefault");
    QTest::addColumn<QString>("expected");

    // When isDefault is set, text is ignored: defaults differ from field to field, so the test
    // reads them from a fresh record.
    struct Kind {
        const char* name;
        QByteArray json;
        bool isDefault;
        QString text;
    };
    const Kind kinds[] = {
        {"string", R"("Z3 tempo")", false, QStringLiteral("Z3 tempo")},
        {"string kept as sent", R"("  Mixed Case \u00e9 ")", false, QStringLiteral("  Mixed Case \u00e9 ")},
        {"empty string", R"("")", false, QString()},
        {"whole number", "128", false, QStringLiteral("128")},
        {"fraction", "31.4", false, QStringLiteral("31.4")},
        {"null", "null", true, {}},
        {"true", "true", true, {}},
        {"false", "false", true, {}},
        {"array", R"(["x"])", true, {}},
        {"object", R"({"x":"y"})", true, {}},
    };
    for (const TextField& f : allTextFields())
        for (const Kind& k : kinds)
            QTest::addRow("%s/%s", f.key, k.name) << QString::fromLatin1(f.key) << k.json << k.isDefault << k.text;
}

void TestRideState::textFields()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, expectDefault);
    QFETCH(QString, expected);

    // Has to be a reference: with a copy, the address test in the loop below would no longer skip
    // the field under test, and its new value would be held against the default.
    const TextField& f = textField(key);
    const RideState s = decoded(one(f.key, value));
    // For null, "hr" must still give its dash and "cadCls" stay unset; for 128 both must give a
    // set "128".
    QCOMPARE(f.get(s), expectDefault ? f.get(RideState {}) : OptText(expected));
    // No other field moves.
    for (const TextField& other : allTextFields())
        if (&other != &f)
            QCOMPARE(other.get(s), other.get(RideState {}));
}

// Whole values are written in full without a fraction, however large, and negative zero loses its
// sign. Other values keep the fewest digits that read back the same, and turn to an exponent of at
// least two digits below 0.0001.
void TestRideState::numbersBecomeText_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.0") << QByteArray("12.0") << "12";
    QTest::newRow("1e3") << QByteArray("1e3") << "1000";
    QTest::newRow("-0.0") << QByteArray("-0.0") << "0";
    QTest::newRow("-12") << QByteArray("-12") << "-12";
    QTest::newRow("3.25") << QByteArray("3.25") << "3.25";
    QTest::newRow("31.4") << QByteArray("31.4") << "31.4";
    QTest::newRow("0.1") << QByteArray("0.1") << "0.1";
    QTest::newRow("-3.25") << QByteArray("-3.25") << "-3.25";
    QTest::newRow("1/3") << QByteArray("0.3333333333333333") << "0.3333333333333333";
    QTest::newRow("0.0001 stays positional") << QByteArray("0.0001") << "0.0001";
    QTest::newRow("0.00001") << QByteArray("0.00001") << "1e-05";
    QTest::newRow("2.5e-07") << QByteArray("0.00000025") << "2.5e-07";
    QTest::newRow("-0.00001") << QByteArray("-0.00001") << "-1e-05";
    QTest::newRow("1e-300") << QByteArray("1e-300") << "1e-300";
    // A double has no 2^53 + 1 and rounds it to the even neighbour ending in 992. The power field
    // keeps the same number exact, see powerRule_data. 2^60 is a power of two, so nothing is lost
    // in the next row.
    QTest::newRow("2^53 + 1 through a double") << QByteArray("9007199254740993") << "9007199254740992";
    QTest::newRow("2^60 exact") << QByteArray("1152921504606846976") << "1152921504606846976";
    // int64 ends at 9223372036854775807, so a conversion through it would fail from here on. 10^19
    // and 10^22 are exact as doubles, which is why the expected digits are all zeros after the 1.
    QTest::newRow("1e19 beyond int64") << QByteArray("1e19") << "10000000000000000000";
    QTest::newRow("-1e19 beyond int64") << QByteArray("-1e19") << "-10000000000000000000";
    QTest::newRow("1e22 beyond int64") << QByteArray("1e22") << "10000000000000000000000";
}

// The default of speed is "0.0", which no row expects, so a number that was ignored cannot pass,
// not even -0.0 with its "0".
void TestRideState::numbersBecomeText()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, text);
    QCOMPARE(decoded(one("speed", number)).speed, text);
}

// Power takes a JSON number with a whole value, or a string of digits with at most one sign, if it
// fits int64. Anything else gives 0, which is also the default, so no accepted row uses 0.
void TestRideState::powerRule_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("power");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    // Taken from numeric_limits because the minimum cannot be written as a literal:
    // 9223372036854775808 is already out of range before the minus applies.
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();

    QTest::newRow("250") << QByteArray("250") << qint64(250);
    QTest::newRow("250.0") << QByteArray("250.0") << qint64(250);
    QTest::newRow("2.5e2") << QByteArray("2.5e2") << qint64(250);
    QTest::newRow("-40") << QByteArray("-40") << qint64(-40);
    QTest::newRow("\"250\"") << QByteArray(R"("250")") << qint64(250);
    QTest::newRow("\"+7\"") << QByteArray(R"("+7")") << qint64(7);
    QTest::newRow("\"-7\"") << QByteArray(R"("-7")") << qint64(-7);
    QTest::newRow("\"007\"") << QByteArray(R"("007")") << qint64(7);
    // A fraction is refused, not rounded. Numbers go by value, so 250.0 passes above, but strings
    // go by their characters, so "250.0" does not.
    QTest::newRow("250.5") << QByteArray("250.5") << qint64(0);
    QTest::newRow("\"250.0\"") << QByteArray(R"("250.0")") << qint64(0);
    QTest::newRow("\" 250\"") << QByteArray(R"(" 250")") << qint64(0);
    QTest::newRow("\"250 \"") << QByteArray(R"("250 ")") << qint64(0);
    QTest::newRow("\"\"") << QByteArray(R"("")") << qint64(0);
    QTest::newRow("\"+\"") << QByteArray(R"("+")") << qint64(0);
    QTest::newRow("\"1e3\"") << QByteArray(R"("1e3")") << qint64(0);
    // The escapes spell 250 in digits that QChar::isDigit accepts; only ASCII digits may count.
    QTest::newRow("arabic-indic digits") << QByteArray(R"("\u0662\u0665\u0660")") << qint64(0);
    QTest::newRow("true") << QByteArray("true") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("array") << QByteArray("[250]") << qint64(0);
    QTest::newRow("object") << QByteArray(R"({"power":250})") << qint64(0);
    // Reading through a double would give 9007199254740992 here.
    QTest::newRow("2^53 + 1 kept exact") << QByteArray("9007199254740993") << qint64(9007199254740993);
    QTest::newRow("\"2^53 + 1\" kept exact") << QByteArray(R"("9007199254740993")") << qint64(9007199254740993);
    QTest::newRow("1e18") << QByteArray("1e18") << qint64(1000000000000000000);
    QTest::newRow("top of range") << QByteArray("9223372036854775807") << top;
    QTest::newRow("bottom of range") << QByteArray("-9223372036854775808") << bottom;
    QTest::newRow("\"bottom of range\"") << QByteArray(R"("-9223372036854775808")") << bottom;
    // One past the top must neither be clamped nor wrap to the bottom. The top itself rounds up to
    // 2^63 as a double, so a range check done in doubles has to exclude that bound.
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << qint64(0);
    QTest::newRow("\"2^63\"") << QByteArray(R"("9223372036854775808")") << qint64(0);
    QTest::newRow("1e19") << QByteArray("1e19") << qint64(0);
    QTest::newRow("-1e19") << QByteArray("-1e19") << qint64(0);
    QTest::newRow("1e300") << QByteArray("1e300") << qint64(0);
}

void TestRideState::powerRule()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, power);
    QCOMPARE(decoded(one("power", value)).power, power);
}

// Tests the reader directly, since power shows 0 both for a text that reads as zero and for one
// that does not read. Here "0" must give a set 0 and "" nothing.
void TestRideState::decimalIntegerBounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<qint64>("value");
    QTest::newRow("0") << "0" << true << qint64(0);
    QTest::newRow("-0") << "-0" << true << qint64(0);
    QTest::newRow("top") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("+top") << "+9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("top + 1") << "9223372036854775808" << false << qint64(0);
    // The magnitude is one more than the top, so digits cannot be gathered as a positive int64 and
    // negated at the end.
    QTest::newRow("bottom") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("bottom - 1") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("many digits") << "123456789012345678901234567890" << false << qint64(0);
    // Like the row before, longer than the 19 digits of the top value; the size of the number
    // decides, not the length of the text.
    QTest::newRow("long zeros") << "000000000000000000000000000042" << true << qint64(42);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("two signs") << "+-1" << false << qint64(0);
    QTest::newRow("inner sign") << "1-1" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestRideState::decimalIntegerBounds()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(qint64, value);
    // The value column counts only when reads is true. The optional names std::int64_t because
    // that can be a different type from qint64, even at the same width.
    QCOMPARE(decimalInteger(text), reads ? std::optional<std::int64_t>(value) : std::nullopt);
}

// Only the JSON literal true sets a flag; 1 and "true" are not converted.
void TestRideState::flags_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    for (const char* key : {"workout", "paused"}) {
        QTest::addRow("%s/true", key) << QByteArray(key) << QByteArray("true") << true;
        QTest::addRow("%s/false", key) << QByteArray(key) << QByteArray("false") << false;
        QTest::addRow("%s/1", key) << QByteArray(key) << QByteArray("1") << false;
        QTest::addRow("%s/\"true\"", key) << QByteArray(key) << QByteArray(R"("true")") << false;
        QTest::addRow("%s/null", key) << QByteArray(key) << QByteArray("null") << false;
        QTest::addRow("%s/[true]", key) << QByteArray(key) << QByteArray("[true]") << false;
    }
}

void TestRideState::flags()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    const RideState s = decoded(one(key.constData(), value));
    QCOMPARE(key == "workout" ? s.workout : s.paused, expected);
    // The other flag must stay off, which would catch two members being mixed up.
    QCOMPARE(key == "workout" ? s.paused : s.workout, false);
}

// Unlike power, these members take no numbers sent as strings: "0.5" leaves the fallback.
void TestRideState::numbers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<OptNumber>("expected");
    const std::pair<const char*, OptNumber> fields[] = {
        {"stepF", OptNumber()}, {"stepLeft", OptNumber()}, {"wbalF", OptNumber(1.0)}};
    // 8 and -1.5 come through unclamped, and 0 must arrive as a set zero, not as unset.
    for (const auto& [key, fallback] : fields) {
        QTest::addRow("%s/0.5", key) << QByteArray(key) << QByteArray("0.5") << OptNumber(0.5);
        QTest::addRow("%s/8", key) << QByteArray(key) << QByteArray("8") << OptNumber(8.0);
        QTest::addRow("%s/0", key) << QByteArray(key) << QByteArray("0") << OptNumber(0.0);
        QTest::addRow("%s/-1.5", key) << QByteArray(key) << QByteArray("-1.5") << OptNumber(-1.5);
        QTest::addRow("%s/\"0.5\"", key) << QByteArray(key) << QByteArray(R"("0.5")") << fallback;
        QTest::addRow("%s/null", key) << QByteArray(key) << QByteArray("null") << fallback;
        QTest::addRow("%s/true", key) << QByteArray(key) << QByteArray("true") << fallback;
        QTest::addRow("%s/[0.5]", key) << QByteArray(key) << QByteArray("[0.5]") << fallback;
    }
}

void TestRideState::numbers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(OptNumber, expected);
    const RideState s = decoded(one(key.constData(), value));
    // wbalF is wrapped so that all three fields compare as one type. The comparison is exact,
    // which works because every value in the table has an exact binary form.
    const OptNumber got = key == "stepF" ? s.stepF : key == "stepLeft" ? s.stepLeft : OptNumber(s.wbalF);
    QCOMPARE(got, expected);
}

// Labels are taken whole or not at all: a single value that is not text also drops the good "FC"
// beside it. An empty object is still a set, empty map, distinct from unset.
void TestRideState::labels_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<OptLabels>("expected");
    QTest::newRow("texts") << QByteArray(R"({"hr":"FC","cad":"","w":"W\u2032bal"})")
                           << OptLabels(Labels {{"hr", "FC"}, {"cad", ""}, {"w", "W\u2032bal"}});
    QTest::newRow("empty object") << QByteArray("{}") << OptLabels(Labels {});
    QTest::newRow("one number") << QByteArray(R"({"hr":"FC","cad":5})") << OptLabels();
    QTest::newRow("one null") << QByteArray(R"({"hr":"FC","cad":null})") << OptLabels();
    QTest::newRow("one object") << QByteArray(R"({"hr":"FC","cad":{"x":"y"}})") << OptLabels();
    QTest::newRow("one boolean") << QByteArray(R"({"hr":"FC","cad":true})") << OptLabels();
    QTest::newRow("string") << QByteArray(R"("hr")") << OptLabels();
    QTest::newRow("array of texts") << QByteArray(R"(["hr","FC"])") << OptLabels();
    QTest::newRow("null") << QByteArray("null") << OptLabels();
}

void TestRideState::labels()
{
    QFETCH(QByteArray, value);
    QFETCH(OptLabels, expected);
    QCOMPARE(decoded(one("labels", value)).labels, expected);
}

// The fallback stands in for a missing key or a missing map, not for empty text: "cad" is held as
// "" and must come back as "".
void TestRideState::labelLookup_data()
{
    QTest::addColumn<OptLabels>("labels");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const Labels some {{"hr", "FC"}, {"cad", ""}};
    QTest::newRow("held") << OptLabels(some) << "hr" << "FC";
    QTest::newRow("held as empty text") << OptLabels(some) << "cad" << "";
    QTest::newRow("not held") << OptLabels(some) << "dist" << "fallback";
    QTest::newRow("empty map") << OptLabels(Labels {}) << "hr" << "fallback";
    QTest::newRow("absent") << OptLabels() << "hr" << "fallback";
}

// Fills the map by hand, so a failure here points at the lookup and not at decoding.
void TestRideState::labelLookup()
{
    QFETCH(OptLabels, labels);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    RideState s;
    s.labels = labels;
    QCOMPARE(s.label(key, QStringLiteral("fallback")), expected);
}

// Creates no application object; decoding and lookups run without an event loop.
QTEST_APPLESS_MAIN(TestRideState)
#include "tst_ridestate.moc"
