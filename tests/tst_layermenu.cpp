// The card's own menu where Qt runs on Wayland, laid out as Qt's style lays a
// QMenu out: a row for each visible item, stacked, inside the menu; the
// pointer finds the row it is over; only items that run something are chosen.
#include "card/wayland/LayerMenu.h"
#include "Warnings.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QtTest>

using namespace brisolo;

class TestLayerMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void rowsOfAMenu();
};

void TestLayerMenu::rowsOfAMenu()
{
    QMenu menu;
    menu.addAction(QStringLiteral("Hide until the next ride"));
    menu.addSeparator();
    QMenu* sizes = menu.addMenu(QStringLiteral("Size"));
    sizes->addAction(QStringLiteral("Large"));
    menu.addAction(QStringLiteral("Riding: showing the numbers"))->setEnabled(false);
    QAction* lock = menu.addAction(QStringLiteral("Lock in place"));
    lock->setCheckable(true);
    menu.addAction(QStringLiteral("never shown"))->setVisible(false);
    QAction* quit = menu.addAction(QStringLiteral("Quit Brisolo HUD"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    const MenuLevel level = MenuLevel::of(menu);
    // The hidden item has no row.
    QCOMPARE(level.rows.size(), std::size_t(6));
    struct Want {
        const char* title;
        bool choosable;
    };
    const Want want[] = {{"Hide until the next ride", true}, {"", false},        {"Size", false},
                         {"Riding: showing the numbers", false}, {"Lock in place", true}, {"Quit Brisolo HUD", true}};
    const QRect inside(QPoint(0, 0), level.size);
    for (std::size_t i = 0; i < level.rows.size(); ++i) {
        const MenuLevel::Row& row = level.rows[i];
        QCOMPARE(row.action->text(), QString::fromLatin1(want[i].title));
        QCOMPARE(level.choosable(int(i)), want[i].choosable);
        QVERIFY(inside.contains(row.rect));
        QVERIFY(!row.rect.isEmpty());
        // Stacked with nothing between them, all as wide as the widest.
        if (i > 0) {
            QCOMPARE(row.rect.top(), level.rows[i - 1].rect.bottom() + 1);
            QCOMPARE(row.rect.width(), level.rows[0].rect.width());
        }
        QCOMPARE(level.rowAt(QPointF(row.rect.center())), int(i));
    }
    // Wide enough for the longest title and the shortcut beside it.
    const QFontMetrics fm(menu.font());
    QVERIFY(level.rows[0].rect.width() > fm.horizontalAdvance(QStringLiteral("Riding: showing the numbers"))
                                             + fm.horizontalAdvance(quit->shortcut().toString(QKeySequence::NativeText)));
    QCOMPARE(level.rowAt(QPointF(-1, 5)), -1);
    QCOMPARE(level.rowAt(QPointF(5, level.size.height() + 1)), -1);
    QVERIFY(!level.choosable(-1));
    QVERIFY(!level.choosable(int(level.rows.size())));

    // Drawn whole: something on every row, nothing outside the menu.
    QImage image(level.size + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        level.paint(p);
    }
    QCOMPARE(image.pixelColor(level.size.width() + 5, level.size.height() + 5).alpha(), 0);
    for (const MenuLevel::Row& row : level.rows)
        QVERIFY(image.pixelColor(row.rect.center()).alpha() > 0);

    // An item gone from under the menu (the menu rebuilt) is no choice.
    MenuLevel again = MenuLevel::of(menu);
    delete lock;
    QVERIFY(!again.choosable(4));
}

QTEST_MAIN(TestLayerMenu)
#include "tst_layermenu.moc"
