/*
 * Keeps one window just above the topmost managed one and tells whether a compositing manager
 * runs, speaking xcb on Qt's own connection. keepAbove() selects substructure events on the root;
 * nativeEventFilter() finds them in Qt's event stream and queues a check, and restack() answers it
 * from a fresh reading of the stack. A change of the compositor's selection comes through the same
 * filter but ends in the follower's callback. Both uses share that filter, so whoever changes
 * window_ or xfixesEvent_ calls updateFilter() afterwards.
 */
#include "card/x11/X11Desktop.h"

#include "base/Trace.h"
#include "card/x11/Stacking.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace brisolo {

namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The 0 asks the server to create the atom if it is new, so a selection nobody has owned so far
// can still be watched.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookie, nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Read from DISPLAY: ":1.2" gives 2 and ":0" gives 0. A value that does not parse leaves 0, and
// host is allocated only when parsing succeeds.
int screenNumber()
{
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

// A number past the last screen gives none; root_ is then 0, and keepAbove() and
// followCompositing() do no work on the server.
xcb_window_t rootOf(xcb_connection_t* c, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < screen; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The root's children from the top of the stack down. The requests go out
// together, so this costs about two round trips whatever the count.
QList<stacking::Window> stackingOrder(xcb_connection_t* c, xcb_window_t root)
{
    // An empty list is a valid answer to a failure: siblingToGoAbove() does not find the window in
    // it and nothing is restacked.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QList<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies << xcb_get_window_attributes(c, children[i]);

    QList<stacking::Window> order;
    order.reserve(count);
    for (int i = count - 1; i >= 0; --i) { // the server lists them bottom first
        // cookies[i] belongs to children[i], so both are walked backwards together. With no place
        // given for an error, xcb discards the one for a window destroyed since the tree was read.
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        if (!a)
            continue; // gone meanwhile
        order << stacking::Window{
            .id = children[i],
            // An input-only window covers nothing.
            .viewable = a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY,
            .overrideRedirect = bool(a->override_redirect),
        };
    }
    return order;
}

// Null on another platform and once the connection has broken. The connection stays Qt's and must
// not be closed here.
xcb_connection_t* qtConnection()
{
    auto* x = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x && x->connection() && !xcb_connection_has_error(x->connection()) ? x->connection() : nullptr;
}

// The window a property of `window` names, or none.
xcb_window_t windowIn(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property comes back with type None, and one of another type with no data; both
    // count as naming no window.
    if (!r || r->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(r.get()) < int(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

} // namespace

std::optional<QString> X11Desktop::windowManagerName()
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return std::nullopt;
    // The manager's own window names itself in the same property, which
    // tells it from one left by a manager that has gone.
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t wm = windowIn(c, rootOf(c, screenNumber()), check);
    if (wm == XCB_WINDOW_NONE || windowIn(c, wm, check) != wm)
        return std::nullopt;
    // The length is counted in four-byte units, so 256 reads at most 1024 bytes of the name.
    Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        c, xcb_get_property(c, 0, wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 256), nullptr));
    if (!name || xcb_get_property_value_length(name.get()) <= 0)
        return std::nullopt;
    // The property carries no terminating zero, so the length has to be passed along.
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

std::optional<bool> X11Desktop::xembedTray()
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return std::nullopt;
    const xcb_atom_t tray = atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber()));
    Reply<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, tray), nullptr));
    return r && r->owner != XCB_NONE;
}

std::unique_ptr<X11Desktop> X11Desktop::connect()
{
    xcb_connection_t* c = qtConnection();
    return c ? std::unique_ptr<X11Desktop>(new X11Desktop(c)) : nullptr;
}

X11Desktop::X11Desktop(xcb_connection_t* connection) : c_(connection)
{
    const int screen = screenNumber();
    root_ = rootOf(c_, screen);
    compositorSelection_ = atom(c_, "_NET_WM_CM_S" + QByteArray::number(screen));
}

// With both reasons for listening cleared, updateFilter() takes the filter off the application.
X11Desktop::~X11Desktop()
{
    stopKeepingAbove();
    xfixesEvent_ = 0;
    updateFilter();
}

Result<void> X11Desktop::displayReachable(const QByteArray& display)
{
    // xcb_connect never returns null: a failed connection carries an error code and still has to
    // be disconnected. A null name makes xcb read DISPLAY itself.
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    switch (error) {
    case 0: return Done{};
    case XCB_CONN_CLOSED_PARSE_ERR: return failure(QStringLiteral("the DISPLAY value cannot be read"));
    case XCB_CONN_CLOSED_INVALID_SCREEN: return failure(QStringLiteral("the display has no such screen"));
    default: return failure(QStringLiteral("no X server answers there"));
    }
}

bool X11Desktop::compositing()
{
    const auto cookie = xcb_get_selection_owner(c_, compositorSelection_);
    Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(c_, cookie, nullptr));
    return r && r->owner != XCB_NONE;
}

void X11Desktop::keepAbove(WId window)
{
    if (!root_)
        return;
    // Only the first call saves the root's mask. A second one while the window is kept would read
    // back our own bit, and stopKeepingAbove() would then leave it selected.
    if (!window_) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr));
        rootMask_ = a ? a->your_event_mask : 0;
        // Added to what Qt selected on the root for itself.
        const uint32_t mask = rootMask_ | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    }
    window_ = std::uint32_t(window);
    updateFilter();
    restack(stacking::Moment::Shown);
}

void X11Desktop::stopKeepingAbove()
{
    if (!window_)
        return;
    // Cleared first, so a check already queued finds no window and does nothing.
    window_ = 0;
    updateFilter();
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &rootMask_);
    xcb_flush(c_);
}

void X11Desktop::passPointerThrough(QWindow* window, bool through)
{
    const auto id = xcb_window_t(window->winId());
    // No rectangles at all make an empty input region. Only the input shape is set, so what the
    // window draws is unaffected.
    if (through)
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0,
                             nullptr);
    else
        xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    xcb_flush(c_);
}

void X11Desktop::followCompositing(std::function<void()> changed)
{
    compositingChanged_ = std::move(changed);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_xfixes_id);
    if (!ext || !ext->present || !root_)
        return; // no notice to be had: the state read at start stays
    // XFixes answers a client only after it has said which version it speaks.
    Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c_, xcb_xfixes_query_version(c_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return;
    // The server assigns extension event codes at run time, so the filter has to add this base to
    // XFixes' own numbers.
    xfixesEvent_ = ext->first_event;
    // The last two masks cover a compositor that exits or crashes without giving up the selection.
    xcb_xfixes_select_selection_input(c_, root_, compositorSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c_);
    updateFilter();
}

void X11Desktop::updateFilter()
{
    QCoreApplication* app = QCoreApplication::instance();
    const bool wanted = window_ || xfixesEvent_;
    if (!app || wanted == filtering_)
        return;
    if (wanted)
        app->installNativeEventFilter(this);
    else
        app->removeNativeEventFilter(this);
    filtering_ = wanted;
}

bool X11Desktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 150 becomes 22, ConfigureNotify, as if
    // the server had sent it.
    const std::uint8_t type = e->response_type & ~0x80;
    if (xfixesEvent_ && type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* n = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(e);
        // Answered after Qt is done with this event, not from inside its filter.
        if (n->selection == compositorSelection_)
            qCDebug(traceX11, "the compositor's selection %s", n->owner != XCB_NONE ? "has an owner" : "has none");
        if (n->selection == compositorSelection_ && compositingChanged_)
            QMetaObject::invokeMethod(&checks_, compositingChanged_, Qt::QueuedConnection);
        return false;
    }
    // Tested only after the selection notice, which has to get through while the window is hidden
    // too.
    if (!window_)
        return false;
    switch (type) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        // Only reports made through the root's selection count. Our own window is left out, or
        // each restack would ask for another check.
        if (n->event == root_ && n->window != window_)
            scheduleCheck();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_map_notify_event_t*>(e);
        if (n->event == root_ && n->window != window_)
            scheduleCheck();
        break;
    }
    default: break;
    }
    return false; // Qt sees every event as before
}

// Ten events in one turn queue one check: the first sets the flag and the other nine return here.
void X11Desktop::scheduleCheck()
{
    if (checkPending_)
        return;
    checkPending_ = true;
    QMetaObject::invokeMethod(
        &checks_,
        [this] {
            // Cleared before the stack is read, so an event handled later can queue a new check.
            checkPending_ = false;
            if (window_)
                restack(stacking::Moment::Changed);
        },
        Qt::QueuedConnection);
}

// With a managed window 7 on top of ours, the sibling is 7 and we go directly above it. With ours
// already higher, Changed gives nothing, while Shown may still move it down.
void X11Desktop::restack(stacking::Moment moment)
{
    const auto sibling = stacking::siblingToGoAbove(stackingOrder(c_, root_), window_, moment);
    if (!sibling)
        return;
    // The values must follow the order of the mask bits, sibling before stack mode.
    const uint32_t values[] = {*sibling, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    // No reply is awaited here, so without the flush the request could sit in the output buffer.
    xcb_flush(c_);
    ++restacks_;
    qCDebug(traceX11, "restacked above 0x%x", unsigned(*sibling));
}

} // namespace brisolo
