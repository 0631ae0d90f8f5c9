#include "shell/X11Desktop.h"

#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace x11 {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookie, nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int screenNumber()
{
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

} // namespace

bool displayReachable(const QByteArray& display, QString* why)
{
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    if (error && why) {
        switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR: *why = QStringLiteral("the DISPLAY value cannot be read"); break;
        case XCB_CONN_CLOSED_INVALID_SCREEN: *why = QStringLiteral("the display has no such screen"); break;
        default: *why = QStringLiteral("no X server answers there"); break;
        }
    }
    return error == 0;
}

void prepareOverlay(WId window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const auto w = xcb_window_t(window);

    // All workspaces: openbox reads the desktop number, IceWM the sticky state.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);

    // Above a focused full-screen window where the window manager allows it:
    // IceWM's top layer (15, "above all") is above its full-screen layer.
    // Openbox has no such layer for managed windows and ignores this.
    const uint32_t aboveAll = 15;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_WIN_LAYER"), XCB_ATOM_CARDINAL, 32, 1, &aboveAll);

    // Added to what is there: Qt merges its own ABOVE into the same list on map.
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    QList<xcb_atom_t> states;
    const auto cookie = xcb_get_property(c, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 64);
    if (Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(c, cookie, nullptr)};
        r && r->format == 32 && r->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        states = QList<xcb_atom_t>(data, data + xcb_get_property_value_length(r.get()) / 4);
    }
    for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                             "_NET_WM_STATE_ABOVE"}) {
        const xcb_atom_t a = atom(c, name);
        if (!states.contains(a))
            states << a;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, stateAtom, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());
    xcb_flush(c);
}

bool compositorRunning()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // Asked once a second: the atom is looked up once, leaving one round trip.
    static const xcb_atom_t selection = atom(c, ("_NET_WM_CM_S" + QByteArray::number(screenNumber())).constData());
    const auto cookie = xcb_get_selection_owner(c, selection);
    Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(c, cookie, nullptr));
    return r && r->owner != XCB_NONE;
}

} // namespace x11
