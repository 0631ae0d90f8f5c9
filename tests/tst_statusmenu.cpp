// The status menu as data: titles character for character, order, which items
// can be chosen, what each one does, and the check marks that stored settings
// give.
#include "app/Commands.h"
#include "app/StatusMenu.h"
#include "state/Intake.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "FakeHudWindow.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QMenu>
#include <QtTest>

using namespace brisolo;

namespace {

// The menu's commands over a model read from `stored`.
struct Rig {
    // The comma expression writes the file and then yields true. Members are initialized in the
    // order they are declared, so `written` has to stay after `home` and before `store`: further
    // down, the store would be built before its file exists.
    explicit Rig(const QByteArray& stored = "{}") : written((home.writeSettings(stored), true)) {}

    testenv::ConfigHome home;
    bool written;
    SettingsStore store;
    Model model{store};
    FakeHudWindow window;
    Intake intake{model, window, [] { return 5000.0; }};
    Commands commands{model, store, intake, window, [] {}};

    // Builds the entries anew on each call. Titles and marks are those of the moment of building,
    // so a test that changes the model has to ask again.
    QList<MenuEntry> menu() { return statusmenu::build(model, commands); }

    // What the menu's items can change, in one line.
    QString state() const
    {
        // An empty hidden set leaves nothing between "hidden " and the comma, several keys are
        // joined with '+', and the casts print flags as 0 or 1. Scale 1.0 prints as 1. The rows of
        // itemsDoWhatTheySay_data are written to this exact form.
        return QStringLiteral("opacity %1, scale %2, hidden %3, locked %4, live %5, quiet %6")
            .arg(model.opacity())
            .arg(model.scale())
            .arg(blockKeys(model.hidden()).join(u'+'))
            .arg(int(model.locked()))
            .arg(int(model.live()))
            .arg(int(intake.hiddenUntilQuiet()));
    }
};

// One character per item: 'x' checked, '-' not.
QString marks(const QList<MenuEntry>& items)
{
    // The position tells the item: "-x--" is a submenu of four with its second item checked.
    QString s;
    for (const MenuEntry& e : items)
        s += e.checked ? u'x' : u'-';
    return s;
}

QStringList titles(const QList<MenuEntry>& items)
{
    QStringList out;
    // Separators keep a place in the list, so an index here is the same index in the menu.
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
    void itemsDoWhatTheySay_data();
    void itemsDoWhatTheySay();
    void checkMarks_data();
    void checkMarks();
    void keyItemAsks();
    void streamItemShares();
    void statusLineFollowsLive();
    void menuRetitlesAsItOpensAndRunsItsItems();
    void screenSubmenuWithTwoScreensOrMore_data();
    void screenSubmenuWithTwoScreensOrMore();
};

void TestStatusMenu::itemsInOrder()
{
    Rig rig;
    const QList<MenuEntry> menu = rig.menu();

    // This list fixes the positions the other tests use as bare numbers: 4 is Show, 7 the lock, 9
    // the sharing, 11 Quit. An item added or moved here means going through those numbers too.
    QCOMPARE(titles(menu), (QStringList{QString::fromUtf8("Waiting for a ride in Brisolo\u2026"), "---",
                                        "Background", "Size", "Show", "Hide until the next ride",
                                        "Show it now (to place it)", "Lock in place",
                                        QString::fromUtf8("Show or hide with a key\u2026"),
                                        "Share with streaming software", "---", "Quit Brisolo HUD"}));
    // The status line only informs, so it cannot be chosen.
    QCOMPARE(menu[0].enabled(), false);
    for (int i : {2, 3, 4}) {
        QCOMPARE(menu[i].kind, MenuEntry::Kind::Submenu);
        QVERIFY(menu[i].enabled());
    }
    for (int i : {5, 6, 7, 8, 9, 11})
        QVERIFY(menu[i].enabled());
    // The lock and the sharing are the two switches on the top level, and both are off with empty
    // settings.
    for (int i : {7, 9}) {
        QVERIFY(menu[i].checkable);
        QVERIFY(!menu[i].checked);
    }
    QCOMPARE(menu[11].shortcut, QKeySequence(QStringLiteral("Ctrl+Q")));
    for (int i : {0, 2, 3, 4, 5, 6, 8}) {
        QVERIFY(menu[i].shortcut.isEmpty());
        QVERIFY(!menu[i].checkable);
    }
}

void TestStatusMenu::submenuItems()
{
    Rig rig;
    const QList<MenuEntry> menu = rig.menu();

    QCOMPARE(titles(menu[2].submenu), (QStringList{"Solid", "See-through", "Light", "Barely there"}));
    QCOMPARE(titles(menu[3].submenu), (QStringList{"Small", "Normal", "Large", "Extra large"}));
    // A reference into `menu`, which therefore has to be a named list: taken from rig.menu()
    // directly, it would outlive the list it points into.
    const QList<MenuEntry>& blocks = menu[4].submenu;
    QCOMPARE(titles(blocks), (QStringList{"Power", "Heart rate", "Cadence", "Workout: target, interval, next",
                                          "Time, speed, distance", QString::fromUtf8("W\u2032bal")}));
    for (int i = 0; i < blocks.size(); ++i) {
        QVERIFY(blocks[i].checkable);
        // "Power" is shown with its mark but cannot be chosen.
        QCOMPARE(blocks[i].enabled(), i != 0);
    }
}

void TestStatusMenu::itemsDoWhatTheySay_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("choice"); // in the item's submenu; -1 for the item itself
    // The whole state after the choice, not only the value meant to change, so a side effect on
    // any of the other five fails the row.
    QTest::addColumn<QString>("after");

    // From a locked card at opacity 0.6, off screen.
    QTest::newRow("Solid") << 2 << 0 << "opacity 0.95, scale 1, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("See-through") << 2 << 1 << "opacity 0.82, scale 1, hidden , locked 1, live 0, quiet 0";
    // 0.6 is also the starting opacity: choosing the level already set leaves it as it is.
    QTest::newRow("Light") << 2 << 2 << "opacity 0.6, scale 1, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("Barely there") << 2 << 3 << "opacity 0.35, scale 1, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("Small") << 3 << 0 << "opacity 0.6, scale 0.8, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("Normal") << 3 << 1 << "opacity 0.6, scale 1, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("Large") << 3 << 2 << "opacity 0.6, scale 1.25, hidden , locked 1, live 0, quiet 0";
    QTest::newRow("Extra large") << 3 << 3 << "opacity 0.6, scale 1.5, hidden , locked 1, live 0, quiet 0";
    // All blocks start shown, so choosing one hides it. Choice 0, Power, has no row because it
    // cannot be chosen.
    QTest::newRow("Heart rate") << 4 << 1 << "opacity 0.6, scale 1, hidden hr, locked 1, live 0, quiet 0";
    QTest::newRow("Cadence") << 4 << 2 << "opacity 0.6, scale 1, hidden cad, locked 1, live 0, quiet 0";
    // Row names may be shorter than the titles: this is "Workout: target, interval, next", and
    // "Stats" below is "Time, speed, distance". The expected text holds the block's key.
    QTest::newRow("Workout") << 4 << 3 << "opacity 0.6, scale 1, hidden workout, locked 1, live 0, quiet 0";
    QTest::newRow("Stats") << 4 << 4 << "opacity 0.6, scale 1, hidden stats, locked 1, live 0, quiet 0";
    QTest::newRow("W\u2032bal") << 4 << 5 << "opacity 0.6, scale 1, hidden wbal, locked 1, live 0, quiet 0";
    QTest::newRow("Hide until the next ride") << 5 << -1 << "opacity 0.6, scale 1, hidden , locked 1, live 0, quiet 1";
    // Changes two values at once: the card comes on screen (live 0 to 1) and is unlocked (locked 1
    // to 0), so that it can be placed.
    QTest::newRow("Show it now") << 6 << -1 << "opacity 0.6, scale 1, hidden , locked 0, live 1, quiet 0";
    // A switch: from the locked start it unlocks, and unlike the item above it leaves the card off
    // screen.
    QTest::newRow("Lock in place") << 7 << -1 << "opacity 0.6, scale 1, hidden , locked 0, live 0, quiet 0";
}

// "Show or hide with a key…" asks the way the application set: the desktop's
// portal, or the text on binding one by hand.
void TestStatusMenu::keyItemAsks()
{
    Rig rig;
    int asked = 0;
    rig.commands.setAskForKey([&asked] { ++asked; });
    const QList<MenuEntry> menu = rig.menu();
    const QString before = rig.state();
    // Run once, the item must call the function once and leave the settings and the card's
    // visibility alone.
    menu[8].run();
    QCOMPARE(asked, 1);
    QCOMPARE(rig.state(), before);
}

void TestStatusMenu::itemsDoWhatTheySay()
{
    QFETCH(int, item);
    QFETCH(int, choice);
    QFETCH(QString, after);

    // The start that the rows assume. Scale and hidden blocks are not stored, so they take their
    // defaults, 1 and none.
    Rig rig(R"({"opacity":0.6,"locked":true})");
    const QList<MenuEntry> menu = rig.menu();
    const MenuEntry& e = choice < 0 ? menu[item] : menu[item].submenu[choice];
    // An entry without an action fails here instead of at the call below.
    QVERIFY(e.run);
    e.run();
    QCOMPARE(rig.state(), after);
}

void TestStatusMenu::checkMarks_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("blocks");

    // Without stored values the marks fall on See-through and Normal, and all six blocks are
    // shown.
    QTest::newRow("empty store") << QByteArray("{}") << "-x--" << "-x--" << "xxxxxx";
    // 0.9 is 0.05 from Solid (0.95) and 0.08 from See-through (0.82), too far from both: the
    // nearest level is not marked in its place.
    QTest::newRow("opacity 0.9 marks nothing") << QByteArray(R"({"opacity":0.9})") << "----" << "-x--" << "xxxxxx";
    QTest::newRow("opacity 0.955 marks Solid") << QByteArray(R"({"opacity":0.955})") << "x---" << "-x--" << "xxxxxx";
    // 0.8101 is 0.0099 below See-through's 0.82 and still marks it; 0.8099 in the next row is
    // 0.0101 below and does not. The tolerance lies between the two.
    QTest::newRow("just inside the tolerance") << QByteArray(R"({"opacity":0.8101})") << "-x--" << "-x--" << "xxxxxx";
    QTest::newRow("just outside the tolerance") << QByteArray(R"({"opacity":0.8099})") << "----" << "-x--" << "xxxxxx";
    QTest::newRow("scale 1.5") << QByteArray(R"({"scale":1.5})") << "-x--" << "---x" << "xxxxxx";
    // 2.0 is none of 0.8, 1, 1.25 and 1.5, so no size is marked.
    QTest::newRow("scale off the table") << QByteArray(R"({"scale":2.0})") << "-x--" << "----" << "xxxxxx";
    QTest::newRow("locked") << QByteArray(R"({"locked":true})") << "-x--" << "-x--" << "xxxxxx";
    QTest::newRow("shared") << QByteArray(R"({"stream":true})") << "-x--" << "-x--" << "xxxxxx";
    // Of the four stored keys, hr and wbal clear the second and sixth marks. Power keeps its mark
    // although it is listed, and zone has no item.
    QTest::newRow("power stays checked") << QByteArray(R"({"hiddenBlocks":["power","hr","zone","wbal"]})")
                                         << "-x--" << "-x--" << "x-xxx-";
}

void TestStatusMenu::checkMarks()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, background);
    QFETCH(QString, size);
    QFETCH(QString, blocks);

    Rig rig(stored);
    const QList<MenuEntry> menu = rig.menu();
    QCOMPARE(marks(menu[2].submenu), background);
    QCOMPARE(marks(menu[3].submenu), size);
    QCOMPARE(marks(menu[4].submenu), blocks);
    // Keys that name no block get no item of their own.
    QCOMPARE(menu[4].submenu.size(), 6);
    // The expected mark is read from the row's text: the key's mere presence counts as on. That
    // holds while rows name "locked" and "stream" only to set them true.
    QCOMPARE(menu[7].checked, stored.contains("locked"));
    QCOMPARE(menu[9].checked, stored.contains("stream"));
}

// "Share with streaming software" turns sharing on and off and keeps it in
// the settings; nothing else changes.
void TestStatusMenu::streamItemShares()
{
    Rig rig;
    const QString before = rig.state();
    // Sharing starts off, so the first pass turns it on and the second turns it off again.
    for (bool on : {true, false}) {
        const QList<MenuEntry> menu = rig.menu();
        QCOMPARE(menu[9].checked, !on);
        menu[9].run();
        QCOMPARE(rig.model.streaming(), on);
        // A new store, not the rig's, so the value has to have reached the settings file.
        QCOMPARE(SettingsStore().get(setting::stream), on);
        QCOMPARE(rig.state(), before);
    }
}

void TestStatusMenu::statusLineFollowsLive()
{
    Rig rig;
    rig.model.setLive(true);
    QCOMPARE(rig.menu()[0].title, QStringLiteral("Riding: showing the numbers"));
    QCOMPARE(statusmenu::statusLine(false), QString::fromUtf8("Waiting for a ride in Brisolo\u2026"));
    // One ellipsis character, not three full stops.
    QVERIFY(statusmenu::statusLine(false).endsWith(QChar(0x2026)));
}

void TestStatusMenu::menuRetitlesAsItOpensAndRunsItsItems()
{
    Rig rig;
    // Declared after the rig, so the menu is destroyed before the model and the commands it was
    // built on.
    const std::unique_ptr<QMenu> menu = statusmenu::menu(rig.model, rig.commands);
    QStringList shown;
    for (const QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("---") : a->text());
    QCOMPARE(shown, titles(rig.menu()));

    rig.model.setLive(true);
    QCOMPARE(menu->actions().value(0)->text(), statusmenu::statusLine(false)); // as built
    // Emitted by hand, as the test never opens the menu. Setting the model alone left the old
    // title; this signal is what brings it up to date.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().value(0)->text(), statusmenu::statusLine(true));

    // Looked up after the signal, so it belongs to the menu as it now stands. Triggering it shows
    // that a QAction reaches the same command as the entry's run.
    QAction* solid = menu->actions().value(2)->menu()->actions().value(0);
    QCOMPARE(solid->text(), QStringLiteral("Solid"));
    solid->trigger();
    QCOMPARE(rig.model.opacity(), 0.95);
}

void TestStatusMenu::screenSubmenuWithTwoScreensOrMore_data()
{
    QTest::addColumn<QList<ScreenChoice>>("screens");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("marks");
    // The expected title takes the name, the third text and the size: "eDP-1, L1 (1280×800)".
    // "Acme" does not appear in it.
    const ScreenChoice laptop{{QStringLiteral("eDP-1"), QStringLiteral("Acme"), QStringLiteral("L1"), {}},
                              QSize(1280, 800), false};
    // With the other texts empty, the title drops the comma too. The final true gives this screen
    // the check mark, the 'x' in "-x".
    const ScreenChoice headless{{QStringLiteral("HEADLESS-2"), {}, {}, {}}, QSize(960, 540), true};
    // A single screen leaves nothing to choose, so no submenu is expected, shown by the empty
    // list.
    QTest::newRow("one screen") << QList<ScreenChoice>{headless} << QStringList() << QString();
    QTest::newRow("two") << QList<ScreenChoice>{laptop, headless}
                         << QStringList{QString::fromUtf8("eDP-1, L1 (1280\u00d7800)"),
                                        QString::fromUtf8("HEADLESS-2 (960\u00d7540)")}
                         << QStringLiteral("-x");
}

void TestStatusMenu::screenSubmenuWithTwoScreensOrMore()
{
    QFETCH(QList<ScreenChoice>, screens);
    QFETCH(QStringList, items);
    QFETCH(QString, marks);
    Rig rig;
    // Set before the menu is built, since that is when the screens are turned into items.
    rig.window.screens = screens;
    const QList<MenuEntry> menu = rig.menu();
    const QStringList top = titles(menu);
    // After the block submenu; the other items as they were.
    QCOMPARE(top.indexOf(QStringLiteral("Screen")), items.isEmpty() ? -1 : 5);
    // The submenu adds one item to the usual twelve and moves those after Show down by one, so the
    // fixed positions of the other tests hold only without it.
    QCOMPARE(top.size(), items.isEmpty() ? 12 : 13);
    if (items.isEmpty())
        return;
    const QList<MenuEntry>& sub = menu[5].submenu;
    QCOMPARE(titles(sub), items);
    // The column fetched above hides the function of the same name; the leading :: reaches the
    // function.
    QCOMPARE(::marks(sub), marks);
    // The first screen is the one without the mark, so choosing it asks for a real move. The
    // window must be asked once, by the screen's name.
    sub[0].run();
    QCOMPARE(rig.window.movedTo, QStringList{QStringLiteral("eDP-1")});
}

// QMenu is a widget and cannot be created without a QApplication, so this test needs the full main
// rather than the guiless one.
QTEST_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
