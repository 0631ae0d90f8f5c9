/*
 * Defines the trace's categories and keeps one flag, set once and never cleared, that only later
 * calls of rules() see.
 */
#include "base/Trace.h"

#include <QString>

#include <cstring>

namespace brisolo {

// Debug lines off, warnings on, as for Qt's own categories.
Q_LOGGING_CATEGORY(traceFeed, "brisolo.feed", QtInfoMsg)
Q_LOGGING_CATEGORY(traceWayland, "brisolo.wayland", QtInfoMsg)
Q_LOGGING_CATEGORY(traceX11, "brisolo.x11", QtInfoMsg)
Q_LOGGING_CATEGORY(traceCard, "brisolo.card", QtInfoMsg)
Q_LOGGING_CATEGORY(tracePortal, "brisolo.portal", QtInfoMsg)
Q_LOGGING_CATEGORY(traceTray, "brisolo.tray", QtInfoMsg)

namespace trace {

namespace {
bool everything = false;
} // namespace

void turnOnEverything() { everything = true; }

QString rules(const QString& base)
{
    // On a line of its own and last, since Qt lets a later rule win over an earlier one in base.
    return everything ? base + u'\n' + QLatin1StringView(kEverything) : base;
}

bool isTrace(const char* category)
{
    // The 8 characters take in the dot, so "brisolo.feed" matches and "brisolofeed" does not; a
    // null category is none of the trace's.
    return category && std::strncmp(category, "brisolo.", 8) == 0;
}

} // namespace trace

} // namespace brisolo
