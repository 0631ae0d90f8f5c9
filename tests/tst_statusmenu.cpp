// The status menu as data: titles character for character, order, which items
// can be chosen, and the check marks that stored settings give.
#include "shell/StatusMenu.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

namespace {

// One character per item: 'x' checked, '-' not.
QString marks(const QList<MenuEntry>& items)
{
    QString s;
    for (const MenuEntry& e : items)
        s += e.checked ? u'x' : u'-';
    return s;
}

QStringList titles(const QList<MenuEntry>& items)
{
    QStringList out;
    for (const MenuEntry& e : items)
        out << (e.kind == MenuEntry::Kind::Separator ? QStringLiteral("---") : e.title);
    return out;
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void itemsInOrder();
    void submenuItems();
    void checkMarks_data();
    void checkMarks();
    void statusLineFollowsLive();
};

void TestStatusMenu::itemsInOrder()
{
    testenv::ConfigHome home;
    SettingsStore store;
    Model m(store);
    const QList<MenuEntry> menu = statusmenu::build(m);

    QCOMPARE(titles(menu), (QStringList{QString::fromUtf8("Waiting for a ride in Brisolo\u2026"), "---",
                                        "Background", "Size", "Show", "Hide until the next ride",
                                        "Show it now (to place it)", "Lock in place", "---", "Quit Brisolo HUD"}));
    QCOMPARE(menu[0].enabled(), false);
    for (int i : {2, 3, 4}) {
        QCOMPARE(menu[i].kind, MenuEntry::Kind::Submenu);
        QVERIFY(menu[i].enabled());
    }
    QCOMPARE(menu[5].command, MenuCommand::HideNow);
    QCOMPARE(menu[6].command, MenuCommand::ShowNow);
    QCOMPARE(menu[7].command, MenuCommand::ToggleLock);
    QVERIFY(menu[7].checkable);
    QVERIFY(!menu[7].checked);
    QCOMPARE(menu[9].command, MenuCommand::Quit);
    QCOMPARE(menu[9].shortcut, QKeySequence(QStringLiteral("Ctrl+Q")));
    for (int i : {0, 2, 3, 4, 5, 6}) {
        QVERIFY(menu[i].shortcut.isEmpty());
        QVERIFY(!menu[i].checkable);
    }
}

void TestStatusMenu::submenuItems()
{
    testenv::ConfigHome home;
    SettingsStore store;
    Model m(store);
    const QList<MenuEntry> menu = statusmenu::build(m);

    const QList<MenuEntry>& bg = menu[2].submenu;
    QCOMPARE(titles(bg), (QStringList{"Solid", "See-through", "Light", "Barely there"}));
    QCOMPARE(bg[0].command, MenuCommand::SetOpacity);
    QCOMPARE(bg[0].value, QVariant(0.95));
    QCOMPARE(bg[3].value, QVariant(0.35));

    const QList<MenuEntry>& size = menu[3].submenu;
    QCOMPARE(titles(size), (QStringList{"Small", "Normal", "Large", "Extra large"}));
    QCOMPARE(size[2].command, MenuCommand::SetScale);
    QCOMPARE(size[2].value, QVariant(1.25));

    const QList<MenuEntry>& blocks = menu[4].submenu;
    QCOMPARE(titles(blocks), (QStringList{"Power", "Heart rate", "Cadence", "Workout: target, interval, next",
                                          "Time, speed, distance", QString::fromUtf8("W\u2032bal")}));
    const QStringList keys{"power", "hr", "cad", "workout", "stats", "wbal"};
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(blocks[i].value, QVariant(keys[i]));
        QVERIFY(blocks[i].checkable);
        // "Power" is shown with its mark but cannot be chosen.
        QCOMPARE(blocks[i].enabled(), i != 0);
        QCOMPARE(blocks[i].command, i == 0 ? MenuCommand::None : MenuCommand::ToggleBlock);
    }
}

void TestStatusMenu::checkMarks_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("blocks");

    QTest::newRow("empty store") << QByteArray("{}") << "-x--" << "-x--" << "xxxxxx";
    QTest::newRow("opacity 0.9 marks nothing") << QByteArray(R"({"opacity":0.9})") << "----" << "-x--" << "xxxxxx";
    QTest::newRow("opacity 0.955 marks Solid") << QByteArray(R"({"opacity":0.955})") << "x---" << "-x--" << "xxxxxx";
    QTest::newRow("just inside the tolerance") << QByteArray(R"({"opacity":0.8101})") << "-x--" << "-x--" << "xxxxxx";
    QTest::newRow("just outside the tolerance") << QByteArray(R"({"opacity":0.8099})") << "----" << "-x--" << "xxxxxx";
    QTest::newRow("scale 1.5") << QByteArray(R"({"scale":1.5})") << "-x--" << "---x" << "xxxxxx";
    QTest::newRow("scale off the table") << QByteArray(R"({"scale":2.0})") << "-x--" << "----" << "xxxxxx";
    QTest::newRow("locked") << QByteArray(R"({"locked":true})") << "-x--" << "-x--" << "xxxxxx";
    QTest::newRow("power stays checked") << QByteArray(R"({"hiddenBlocks":["power","hr","zone","wbal"]})")
                                         << "-x--" << "-x--" << "x-xxx-";
}

void TestStatusMenu::checkMarks()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, background);
    QFETCH(QString, size);
    QFETCH(QString, blocks);

    testenv::ConfigHome home;
    home.writeSettings(stored);
    SettingsStore store;
    Model m(store);
    const QList<MenuEntry> menu = statusmenu::build(m);
    QCOMPARE(marks(menu[2].submenu), background);
    QCOMPARE(marks(menu[3].submenu), size);
    QCOMPARE(marks(menu[4].submenu), blocks);
    // Keys that name no block get no item of their own.
    QCOMPARE(menu[4].submenu.size(), 6);
    QCOMPARE(menu[7].checked, stored.contains("locked"));
}

void TestStatusMenu::statusLineFollowsLive()
{
    testenv::ConfigHome home;
    SettingsStore store;
    Model m(store);
    m.setLive(true);
    QCOMPARE(statusmenu::build(m)[0].title, QStringLiteral("Riding: showing the numbers"));
    QCOMPARE(statusmenu::statusLine(false), QString::fromUtf8("Waiting for a ride in Brisolo\u2026"));
    QVERIFY(statusmenu::statusLine(false).endsWith(QChar(0x2026)));
}

QTEST_GUILESS_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
