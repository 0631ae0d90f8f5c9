// Every test program fails on a Qt warning it did not expect: a warning is
// how Qt reports a misuse, and one that scrolls by in a passing run is a
// fault nobody reads. Call failOnUnexpectedWarnings() from each test's
// init(); a test that provokes a warning on purpose says so with
// QTest::ignoreMessage, which takes precedence.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace warnings {

// Qt's own chatter that says nothing about the code under test, each with why.
inline const QStringList& expected()
{
    static const QStringList list = {
        // Test machines have no login session, so no runtime folder: Qt falls back by itself.
        QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"),
        QStringLiteral("QStandardPaths: wrong permissions on runtime directory"),
        // The offscreen platform can neither raise windows nor grab the keyboard for a popup.
        QStringLiteral("This plugin does not support raise()"),
        QStringLiteral("This plugin does not support grabbing the keyboard"),
    };
    return list;
}

inline void failOnUnexpectedWarnings()
{
    QStringList escaped;
    for (const QString& prefix : expected())
        escaped << QRegularExpression::escape(prefix);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!(?:%1))").arg(escaped.join(u'|'))));
}

} // namespace warnings
