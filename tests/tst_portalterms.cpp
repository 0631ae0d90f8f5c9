// What the desktop portal's global-shortcut replies mean: the paths its
// answers come on, its answer codes, which registry errors mean an older
// portal or none, and the version's choices.
#include "shortcut/PortalTerms.h"

#include <QtTest>

using namespace brisolo::portal;

class TestPortalTerms : public QObject {
    Q_OBJECT

private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("unique");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("session");
        // The portal drops the colon and turns every dot into an underscore.
        QTest::newRow("usual") << ":1.42" << "/org/freedesktop/portal/desktop/request/1_42/t7"
                               << "/org/freedesktop/portal/desktop/session/1_42/t7";
        QTest::newRow("several dots") << ":1.2.300" << "/org/freedesktop/portal/desktop/request/1_2_300/t7"
                                      << "/org/freedesktop/portal/desktop/session/1_2_300/t7";
    }
    void paths()
    {
        QFETCH(QString, unique);
        QFETCH(QString, request);
        QFETCH(QString, session);
        QCOMPARE(requestPath(unique, QStringLiteral("t7")), request);
        QCOMPARE(sessionPath(unique, QStringLiteral("t7")), session);
    }

    void answers()
    {
        QCOMPARE(answer(0), Answer::Granted);
        QCOMPARE(answer(1), Answer::Refused);
        QCOMPARE(answer(2), Answer::Failed);
        // A code the interface does not name is no grant.
        QCOMPARE(answer(3), Answer::Failed);
    }

    void registrations_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<Registration>("expected");
        QTest::newRow("none") << "" << Registration::Registered;
        // xdg-desktop-portal before the registry: the object is there, the interface is not.
        QTest::newRow("unknown interface") << "org.freedesktop.DBus.Error.UnknownInterface" << Registration::NotNeeded;
        QTest::newRow("unknown method") << "org.freedesktop.DBus.Error.UnknownMethod" << Registration::NotNeeded;
        QTest::newRow("unknown object") << "org.freedesktop.DBus.Error.UnknownObject" << Registration::NotNeeded;
        QTest::newRow("no portal") << "org.freedesktop.DBus.Error.ServiceUnknown" << Registration::NoPortal;
        QTest::newRow("no owner") << "org.freedesktop.DBus.Error.NameHasNoOwner" << Registration::NoPortal;
        QTest::newRow("not startable") << "org.freedesktop.DBus.Error.Spawn.ServiceNotFound" << Registration::NoPortal;
        // A registry that says no (a second registration, a sandboxed caller).
        QTest::newRow("refused") << "org.freedesktop.portal.Error.Failed" << Registration::Failed;
        QTest::newRow("access denied") << "org.freedesktop.DBus.Error.AccessDenied" << Registration::Failed;
        // A portal that hangs is no reason for silence.
        QTest::newRow("no reply") << "org.freedesktop.DBus.Error.NoReply" << Registration::Failed;
    }
    void registrations()
    {
        QFETCH(QString, error);
        QFETCH(Registration, expected);
        QCOMPARE(registration(error), expected);
    }

    void versions()
    {
        QCOMPARE(usableVersion(0), std::nullopt);
        QCOMPARE(usableVersion(1), std::optional<uint>(1));
        QCOMPARE(usableVersion(2), std::optional<uint>(2));
        QCOMPARE(askAgainWay(1), AskAgain::Bind);
        QCOMPARE(askAgainWay(2), AskAgain::Configure);
        QCOMPARE(askAgainWay(3), AskAgain::Configure);
    }

    void bindingAtStart()
    {
        // Not listed: bind, whatever the version.
        QVERIFY(bindAtStart(1, false));
        QVERIFY(bindAtStart(2, false));
        // Listed: version 1 desktops keep it without a bind; version 2 ones need the bind.
        QVERIFY(!bindAtStart(1, true));
        QVERIFY(bindAtStart(2, true));
    }

    void trigger()
    {
        const QString id = QString::fromUtf16(kToggleId);
        QCOMPARE(toggleTrigger({}), std::nullopt);
        QCOMPARE(toggleTrigger({{QStringLiteral("other"), QStringLiteral("Ctrl+X")}}), std::nullopt);
        QCOMPARE(toggleTrigger({{QStringLiteral("other"), QStringLiteral("Ctrl+X")}, {id, QStringLiteral("Meta+Shift+H")}}),
                 std::optional<QString>(QStringLiteral("Meta+Shift+H")));
        // Bound without keys the desktop names still counts as bound.
        QCOMPARE(toggleTrigger({{id, QString()}}), std::optional<QString>(QString()));
    }
};

QTEST_GUILESS_MAIN(TestPortalTerms)
#include "tst_portalterms.moc"
