// The tray menu in the rider's language, read over D-Bus (dbusmenu) as a
// StatusNotifierItem panel reads it: in the C locale every title is the
// program's English source text; in German and Japanese every title is its
// translation, in the same places with the same check marks, and a choice
// made there still changes the setting.
#include "Catalogue.h"
#include "StatusNotifierHost.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Names, the same in every language: not marked for translation.
const QStringList kNames = {u"W\u2032bal"_s};

using Node = StatusNotifierHost::MenuNode;

// The whole menu, one entry a line, a submenu's entries indented under it:
// "---" for a separator, a check box where the entry has one, the key
// equivalent in brackets. Each title goes through `title` first.
QString outline(const Node& menu, const std::function<QString(const QString&)>& title, int depth = 0)
{
    QStringList lines;
    for (const Node& e : menu.children) {
        QString line(depth * 2, u' ');
        if (e.separator()) {
            lines << line + u"---"_s;
            continue;
        }
        line += e.checked() < 0 ? QString() : e.checked() ? u"[x] "_s : u"[ ] "_s;
        line += title(e.label());
        if (!e.shortcut().isEmpty())
            line += u" (%1)"_s.arg(e.shortcut());
        lines << line;
        if (!e.children.isEmpty())
            lines << outline(e, title, depth + 1);
    }
    return lines.join(u'\n');
}

// Every English text of the program's catalogues and its translation.
QMap<QString, QString> translations(const QString& lang)
{
    QMap<QString, QString> out;
    for (const auto& [key, m] : catalogue::read(catalogue::file(lang)))
        out.insert(key.second, m.translation);
    return out;
}

} // namespace

class TestMenuLanguage : public QObject {
    Q_OBJECT
    std::unique_ptr<XDesktop> desk_;

    // The program started with these locale variables in place of the
    // desktop's; its item and menu, once the watcher lists it.
    std::optional<StatusNotifierHost::Item> startIn(const QMap<QString, QString>& locale);
    std::optional<Node> menu(const StatusNotifierHost::Item& item) const { return desk_->statusNotifierHost()->menu(item); }

private slots:
    void init();
    void cleanup() { desk_.reset(); }
    void titlesInTheSessionsLanguage();
};

void TestMenuLanguage::init()
{
    warnings::failOnUnexpectedWarnings();
    const QString missing = testtools::missing({"Xvfb", "openbox", "dbus-daemon"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

std::optional<StatusNotifierHost::Item> TestMenuLanguage::startIn(const QMap<QString, QString>& locale)
{
    desk_->stopHud();
    desk_->writeSettings("{}");
    QProcessEnvironment env = desk_->environment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    for (auto it = locale.begin(); it != locale.end(); ++it)
        env.insert(it.key(), it.value());
    desk_->setEnvironment(env);
    if (!desk_->startHud())
        return std::nullopt;
    std::optional<StatusNotifierHost::Item> item;
    QElapsedTimer t;
    t.start();
    while (!(item = desk_->statusNotifierHost()->itemOf(desk_->hud()->processId())) && t.elapsed() < 10000)
        QTest::qWait(50);
    return item;
}

void TestMenuLanguage::titlesInTheSessionsLanguage()
{
    XDesktop::Options options;
    options.tray = XDesktop::Tray::StatusNotifier;
    desk_ = std::make_unique<XDesktop>(options);
    QVERIFY2(desk_->ok(), qPrintable(desk_->error()));
    const StatusNotifierHost& host = *desk_->statusNotifierHost();

    // The C locale: the program's own texts, each an English source of the catalogues.
    std::optional<StatusNotifierHost::Item> item = startIn({{u"LANGUAGE"_s, u"C"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}});
    QVERIFY2(item, qPrintable(desk_->error()));
    std::optional<Node> english = menu(*item);
    QVERIFY(english);
    const QMap<QString, QString> sources = translations(u"de"_s);
    const QString englishOutline = outline(*english, [&](const QString& t) {
        // The status line is retitled as the menu opens: one of its two texts.
        return sources.contains(t) || kNames.contains(t) ? t : u"<not a source text: "_s + t + u'>';
    });
    QVERIFY2(!englishOutline.contains(u"<not a source text"_s), qPrintable(englishOutline));
    QVERIFY(englishOutline.startsWith(u"Waiting for a ride in Brisolo\u2026\n---\nBackground\n  [ ] Solid\n"_s));

    struct Row {
        const char* lang;
        QMap<QString, QString> locale;
        QString spotted; // one title, as a rider of that language reads it
    };
    const Row rows[] = {
        {"de", {{u"LANGUAGE"_s, u"de"_s}, {u"LC_ALL"_s, u"C.UTF-8"_s}}, u"Hintergrund"_s},
        {"ja", {{u"LANG"_s, u"ja_JP.UTF-8"_s}}, u"\u80cc\u666f"_s},
    };
    for (const Row& row : rows) {
        const QMap<QString, QString> words = translations(QString::fromLatin1(row.lang));
        item = startIn(row.locale);
        QVERIFY2(item, qPrintable(desk_->error()));
        QCOMPARE(host.toolTipTitle(*item), u"Brisolo HUD"_s);
        const std::optional<Node> translated = menu(*item);
        QVERIFY(translated);
        // The English menu, each title through the language's catalogue: the
        // same entries in the same places with the same marks and keys.
        const QString expected = outline(*english, [&](const QString& t) { return words.value(t, t); });
        QCOMPARE(outline(*translated, [](const QString& t) { return t; }), expected);
        QVERIFY(translated->find(row.spotted));

        // Chosen in this language, the lock and a size still do what they say.
        const Node* lock = translated->find(words.value(u"Lock in place"_s));
        QVERIFY(lock);
        QVERIFY(host.click(*item, lock->id));
        QTRY_COMPARE(QJsonDocument::fromJson(desk_->readSettings()).object().value("locked"), QJsonValue(true));
        const std::optional<Node> after = menu(*item);
        QVERIFY(after);
        const Node* large = after->find(words.value(u"Large"_s));
        QVERIFY(large);
        QVERIFY(host.click(*item, large->id));
        QTRY_COMPARE(QJsonDocument::fromJson(desk_->readSettings()).object().value("scale"), QJsonValue(1.25));
    }
}

QTEST_MAIN(TestMenuLanguage)
#include "tst_menulanguage.moc"
