// The program's windows on screen, as the desktop tests in either language
// read them off the X server named by DISPLAY: one line each,
//
//   KIND ID X Y WIDTH HEIGHT OVERRIDE ROLE
//
// KIND is "card" (the window whose role is "hud"), "menu" (another window
// wider than a tray icon) or "tray" (an embedded tray icon); X and Y are on
// the root; OVERRIDE is 1 for an override-redirect window; ROLE is "-" when
// the window has none. Only viewable windows whose WM_CLASS instance is
// "brisolo-hud" count. Exit status 1 when there is no X server.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto r = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string stringProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return {};
    auto r = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       size_t(xcb_get_property_value_length(r.get())));
}

struct Found {
    xcb_window_t id;
    int x, y, width, height;
    bool overrideRedirect;
    std::string role;
};

struct Walk {
    xcb_connection_t* c;
    xcb_window_t root;
    xcb_atom_t role;
    std::vector<Found> found;

    void visit(xcb_window_t w)
    {
        auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return; // nor is anything inside it
        const std::string wmClass = stringProperty(c, w, XCB_ATOM_WM_CLASS);
        if (wmClass.c_str() == std::string("brisolo-hud")) { // the instance: up to the first NUL
            auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
            auto at = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
            if (geometry && at)
                found.push_back({w, at->dst_x, at->dst_y, geometry->width, geometry->height,
                                 bool(attributes->override_redirect), stringProperty(c, w, role)});
        }
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            visit(children[i]);
    }
};

const char* kindOf(const Found& w)
{
    if (w.role == "hud")
        return "card";
    // Menus, the card and an embedded tray icon are all unmanaged; the icon is small.
    return w.width > 80 ? "menu" : (w.height <= 80 ? "tray" : "other");
}

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "hud_windows: no X server at DISPLAY\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Walk walk{c, root, atom(c, "WM_WINDOW_ROLE"), {}};
    walk.visit(root);
    for (const Found& w : walk.found)
        std::printf("%s %u %d %d %d %d %d %s\n", kindOf(w), w.id, w.x, w.y, w.width, w.height,
                    int(w.overrideRedirect), w.role.empty() ? "-" : w.role.c_str());
    xcb_disconnect(c);
    return 0;
}
