// The program's texts in the rider's language: which translation the
// session's languages pick; every text the sources mark, finished in every
// language and kept to what must not change (placeholders, the trailing
// ellipsis, command names); the embedded catalogues the same as the .ts files;
// and the card drawn by --snapshot in German and Japanese against references.
#include "base/Language.h"
#include "Catalogue.h"
#include "TestEnv.h"
#include "TestTools.h"
#include "Warnings.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace brisolo;
using namespace Qt::StringLiterals;

namespace {

// The session's locale variables a run sets.
using Locale = QMap<QString, QString>;

const QString kReferences = QStringLiteral(BRISOLO_SOURCE_DIR "/tests/references");

// The texts the program's sources mark for translation now, as lupdate
// finds them with the options the build's update uses.
catalogue::Messages extracted(QString* why)
{
    QTemporaryDir dir;
    const QString ts = dir.filePath(u"now.ts"_s);
    QProcess lupdate;
    lupdate.start(QStringLiteral(BRISOLO_LUPDATE),
                  {u"-silent"_s, u"-locations"_s, u"none"_s, u"-extensions"_s, u"cpp,h"_s,
                   QStringLiteral(BRISOLO_SOURCE_DIR "/BrisoloHUD"), u"-ts"_s, ts});
    if (!lupdate.waitForFinished(60000) || lupdate.exitCode() != 0) {
        *why = u"lupdate failed: "_s + QString::fromLocal8Bit(lupdate.readAllStandardError());
        return {};
    }
    return catalogue::read(ts);
}

// The parts of a text that a translation carries over unchanged.
QStringList kept(const QString& text)
{
    static const QRegularExpression pieces(
        uR"(%L?\d+|brisolo-hud(?: --[a-z-]+)?|bindsym \$mod\+h exec|GNOME|KDE Plasma|Xfce|sway, i3)"_s);
    QStringList out;
    for (const QRegularExpressionMatch& m : pieces.globalMatch(text))
        out << m.captured();
    out.sort();
    return out;
}

QImage snapshotIn(const Locale& locale, const QString& path, QString* err)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    for (auto it = locale.begin(); it != locale.end(); ++it)
        env.insert(it.key(), it.value());
    testenv::ConfigHome home; // the stored opacity: the default
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testenv::hudBinary(), {u"--snapshot"_s, path, u"workout"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Pixels of `a` that any channel of `b` differs from by more than a faint
// edge does.
int pixelsApart(const QImage& a, const QImage& b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            apart += d > 48;
        }
    return apart;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void picksTheRidersLanguage_data();
    void picksTheRidersLanguage();
    void everyTextFinishedInEveryLanguage();
    void translationsKeepWhatIsNotWords();
    void embeddedCataloguesAreTheFiles();
    void desktopEntryAndMetadataInEveryLanguage();
    void snapshotSpeaksTheSessionsLanguage_data();
    void snapshotSpeaksTheSessionsLanguage();
};

void TestTranslations::picksTheRidersLanguage_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QString>("picked");
    // As QLocale::uiLanguages() names them, most wanted first.
    QTest::newRow("German") << QStringList{u"de-DE"_s, u"de"_s} << u"de"_s;
    QTest::newRow("German of Austria: the language alone") << QStringList{u"de-AT"_s} << u"de"_s;
    QTest::newRow("Brazilian Portuguese") << QStringList{u"pt-BR"_s, u"pt"_s} << u"pt_BR"_s;
    QTest::newRow("with its script") << QStringList{u"pt-Latn-BR"_s} << u"pt_BR"_s;
    QTest::newRow("Portuguese of Portugal: none") << QStringList{u"pt-PT"_s, u"pt"_s} << QString();
    QTest::newRow("Japanese") << QStringList{u"ja-JP"_s, u"ja"_s} << u"ja"_s;
    QTest::newRow("none for the first, the next") << QStringList{u"sv-SE"_s, u"sv"_s, u"nl-NL"_s} << u"nl"_s;
    QTest::newRow("English first wins over the next") << QStringList{u"en-GB"_s, u"de-DE"_s} << QString();
    QTest::newRow("C") << QStringList{u"C"_s} << QString();
    QTest::newRow("nothing") << QStringList() << QString();
    QTest::newRow("none at all") << QStringList{u"sv-SE"_s, u"fi"_s} << QString();
}

void TestTranslations::picksTheRidersLanguage()
{
    QFETCH(QStringList, wanted);
    QFETCH(QString, picked);
    QCOMPARE(language::pick(wanted, {u"de"_s, u"ja"_s, u"nl"_s, u"pt_BR"_s}), picked);
}

// A text marked in the sources that a .ts file lacks, or has unfinished, or a
// .ts entry the sources no longer have: the update (lupdate) or a translator
// has not been there. README says how to do both.
void TestTranslations::everyTextFinishedInEveryLanguage()
{
    const QString tools = testtools::missing({QStringLiteral(BRISOLO_LUPDATE)});
    QVERIFY2(tools.isEmpty(), qPrintable(tools));
    QString why;
    const catalogue::Messages sources = extracted(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(sources.size() > 30, "lupdate found too few texts in BrisoloHUD/: is it reading the sources?");

    const QStringList languages = catalogue::languages();
    QVERIFY(!languages.isEmpty());
    QStringList faults;
    for (const QString& lang : languages) {
        const catalogue::Messages ts = catalogue::read(catalogue::file(lang));
        for (const auto& [key, m] : sources) {
            const auto it = ts.find(key);
            if (it == ts.end())
                faults << u"%1: not in the file: %2 \"%3\""_s.arg(lang, key.first, key.second);
            else if (!it->second.finished || it->second.translation.isEmpty())
                faults << u"%1: not translated: %2 \"%3\""_s.arg(lang, key.first, key.second);
        }
        for (const auto& [key, m] : ts)
            if (!sources.count(key))
                faults << u"%1: no longer in the sources: %2 \"%3\""_s.arg(lang, key.first, key.second);
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(u"run `cmake --build build --target update_translations` and translate what it adds:\n"_s
                        + faults.join(u'\n')));
}

void TestTranslations::translationsKeepWhatIsNotWords()
{
    QStringList faults;
    for (const QString& lang : catalogue::languages()) {
        const catalogue::Messages ts = catalogue::read(catalogue::file(lang));
        for (const auto& [key, m] : ts) {
            const QString& source = key.second;
            const QString where = u"%1: %2 \"%3\" -> \"%4\""_s.arg(lang, key.first, source, m.translation);
            if (kept(m.translation) != kept(source))
                faults << where + u": placeholders, commands or desktops' names changed"_s;
            if (source.endsWith(u'\u2026') != m.translation.endsWith(u'\u2026'))
                faults << where + u": the trailing \u2026 (one character, U+2026) of the source"_s;
            if (m.translation.contains(u"..."_s))
                faults << where + u": three full stops for an ellipsis"_s;
            if (source.count(u'\n') != m.translation.count(u'\n'))
                faults << where + u": lines"_s;
            if (m.translation.trimmed() != m.translation)
                faults << where + u": spaces around"_s;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// What lrelease compiled and the program embeds says what the .ts files say,
// in every language there is a file for.
void TestTranslations::embeddedCataloguesAreTheFiles()
{
    QStringList embedded = language::available();
    embedded.sort();
    QStringList files = catalogue::languages();
    files.sort();
    QCOMPARE(embedded, files);

    for (const QString& lang : files) {
        QVERIFY2(language::use(lang), qPrintable(lang));
        const catalogue::Messages ts = catalogue::read(catalogue::file(lang));
        for (const auto& [key, m] : ts)
            QCOMPARE(QCoreApplication::translate(qPrintable(key.first), qPrintable(key.second)), m.translation);
    }
    const int before = language::revision();
    QVERIFY(language::use(QString()));
    QCOMPARE_GT(language::revision(), before);
    QCOMPARE(QCoreApplication::translate("StatusMenu", "Background"), u"Background"_s);
    QVERIFY(!language::use(u"xx"_s));
}

// What desktops and software centres show of the program speaks the same
// languages as the program: every translatable key of the desktop entry and
// of each of its actions, and the AppStream summary and paragraphs.
void TestTranslations::desktopEntryAndMetadataInEveryLanguage()
{
    QFile entry(QStringLiteral(BRISOLO_SOURCE_DIR "/data/invalid.brisolo.hud.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QFile metainfo(QStringLiteral(BRISOLO_SOURCE_DIR "/data/invalid.brisolo.hud.metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString meta = QString::fromUtf8(metainfo.readAll());

    // Each group's keys, English ones and translated ones apart.
    QMap<QString, QStringList> english, translated;
    QString group;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            group = line;
        const QString key = line.section(u'=', 0, 0);
        static const QRegularExpression localised(uR"(^(Name|GenericName|Comment|Keywords)(\[(\w+)\])?$)"_s);
        const QRegularExpressionMatch m = localised.match(key);
        if (!m.hasMatch() || (group == u"[Desktop Entry]" && m.captured(1) == u"Name"))
            continue; // the program's name is a name, in every language
        if (m.captured(3).isEmpty())
            english[group] << m.captured(1);
        else
            translated[group] << m.captured(1) + u'[' + m.captured(3) + u']';
    }
    QVERIFY(english.size() > 1); // the entry and its actions
    QStringList missing;
    const int paragraphs = int(meta.count(u"<p>"_s));
    for (const QString& lang : catalogue::languages()) {
        for (auto it = english.begin(); it != english.end(); ++it)
            for (const QString& key : *it)
                if (!translated[it.key()].contains(key + u'[' + lang + u']'))
                    missing << it.key() + u' ' + key + u'[' + lang + u']';
        if (!meta.contains(u"<summary xml:lang=\"%1\">"_s.arg(lang)))
            missing << u"metainfo <summary xml:lang=\"%1\">"_s.arg(lang);
        if (meta.count(u"<p xml:lang=\"%1\">"_s.arg(lang)) != paragraphs)
            missing << u"metainfo <p xml:lang=\"%1\"> for each of the %2 paragraphs"_s.arg(lang).arg(paragraphs);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void TestTranslations::snapshotSpeaksTheSessionsLanguage_data()
{
    using Env = Locale;
    QTest::addColumn<Env>("locale");
    QTest::addColumn<QString>("card"); // a reference in tests/references, or "en" for the source texts
    QTest::newRow("LANGUAGE=de") << Env{{u"LANGUAGE"_s, u"de"_s}} << u"de"_s;
    QTest::newRow("LANG=de_DE.UTF-8") << Env{{u"LANG"_s, u"de_DE.UTF-8"_s}} << u"de"_s;
    QTest::newRow("LC_ALL before LANG") << Env{{u"LC_ALL"_s, u"de_AT.UTF-8"_s}, {u"LANG"_s, u"fr_FR.UTF-8"_s}} << u"de"_s;
    QTest::newRow("LANGUAGE before LC_ALL") << Env{{u"LANGUAGE"_s, u"sv:de"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}} << u"de"_s;
    QTest::newRow("LANGUAGE=ja") << Env{{u"LANGUAGE"_s, u"ja"_s}} << u"ja"_s;
    QTest::newRow("LANG=ja_JP.UTF-8") << Env{{u"LANG"_s, u"ja_JP.UTF-8"_s}} << u"ja"_s;
    QTest::newRow("English") << Env{{u"LANG"_s, u"en_US.UTF-8"_s}} << u"en"_s;
    QTest::newRow("English before German") << Env{{u"LANGUAGE"_s, u"en_GB:de"_s}} << u"en"_s;
    QTest::newRow("no translation") << Env{{u"LANGUAGE"_s, u"sv"_s}} << u"en"_s;
    QTest::newRow("nothing set") << Env{} << u"en"_s;
}

// The whole card drawn by the program, in the language its session asks
// for: German and Japanese against pictures looked at and kept in
// tests/references; with no translation, the source texts, pixel for pixel.
void TestTranslations::snapshotSpeaksTheSessionsLanguage()
{
    QFETCH(Locale, locale);
    QFETCH(QString, card);
    QTemporaryDir dir;
    QString err;
    const QImage english = snapshotIn({{u"LANGUAGE"_s, u"C"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}}, dir.filePath(u"c.png"_s), &err);
    QVERIFY2(err.isEmpty() && !english.isNull(), qPrintable(err));
    const QString path = dir.filePath(u"card.png"_s);
    const QImage drawn = snapshotIn(locale, path, &err);
    QVERIFY2(err.isEmpty() && !drawn.isNull(), qPrintable(err));
    if (card == u"en") {
        QCOMPARE(drawn, english);
        return;
    }
    if (card == u"ja") {
        const QString font = testtools::missing({u"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"_s});
        QVERIFY2(font.isEmpty(), qPrintable(font));
    }
    // One reference a Qt release: each release's text rendering (and the
    // fonts of the Debian release that brings it) moves glyphs by a pixel.
    const QString version = QString::fromLatin1(qVersion()).section(u'.', 0, 1);
    const QString name = u"card-workout-%1-qt%2.png"_s.arg(card, version);
    const QString kept = QDir(QStringLiteral(BRISOLO_BUILD_DIR)).filePath(name);
    const auto keep = [&] {
        QFile::remove(kept);
        QFile::copy(path, kept);
    };
    const QImage reference = QImage(kReferences + u'/' + name).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull()) {
        keep();
        QFAIL(qPrintable(u"no tests/references/%1 for Qt %2: look at %3 and, where it is right, copy it there"_s
                             .arg(name, version, kept)));
    }
    // The card takes the size its captions need, as for any caption.
    QCOMPARE(drawn.size(), reference.size());
    const int apart = pixelsApart(drawn, reference);
    // The same release draws the same picture; a few pixels allow for another CPU's blending.
    if (apart > drawn.width() * drawn.height() / 20000) {
        keep();
        QFAIL(qPrintable(u"%1 pixels differ from tests/references/%2; look at %3"_s.arg(apart).arg(name, kept)));
    }
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
