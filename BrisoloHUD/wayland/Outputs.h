// The compositor's outputs: each wl_output bound as it comes, with its
// xdg_output where the compositor has them, and its place known at `done`.
#pragma once

#include "wayland/OutputGeometry.h"
#include "wayland/OutputHeads.h"
#include "wayland/WlPtr.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct wl_output;
struct wl_registry;
struct zxdg_output_v1;
struct zxdg_output_manager_v1;

namespace wayland {

class Outputs;

// One monitor as the compositor lays them out, in logical units (what the
// X11 root of its XWayland uses too).
struct Output {
    // Its xdg_output, made from it, goes first.
    WlPtr<wl_output> handle;
    std::uint32_t global = 0;
    WlPtr<zxdg_output_v1> xdg;
    QRect logical;
    int scale = 1; // the integer scale wl_output tells
    // What names the monitor: the compositor's name for it (wl_output 4,
    // else xdg_output 2), and its maker and model.
    QString name;
    QString make;
    QString model;
    bool done = false;
    // What the compositor has told since its last `done`, which makes it whole.
    OutputGeometry pending;
    Outputs* outputs = nullptr;
};

class Outputs {
public:
    explicit Outputs(wl_registry* registry);
    ~Outputs() = default;
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // A wl_output global came or went.
    void add(std::uint32_t global, std::uint32_t version);
    void remove(std::uint32_t global);
    // Logical places from xdg_output from now on, for every output.
    void useXdg(zxdg_output_manager_v1* manager);

    // Heads from now on: an output whose head is turned off is not known.
    void useHeads(std::unique_ptr<OutputHeads> heads);

    // The outputs whose place is known and that are turned on.
    std::vector<const Output*> known() const;
    // Its serial number, where its head tells one.
    QString serial(const Output& o) const;
    const Output* find(wl_output* handle) const;
    // The largest integer scale of all.
    int largestScale() const;

    // An output came, went, moved or changed its scale.
    std::function<void()> onChanged;

private:
    void watch(Output& o);
    void changed();

    friend struct OutputListeners;

    wl_registry* registry_;
    zxdg_output_manager_v1* xdg_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    // Destroyed before the outputs, as the registry's objects go.
    std::unique_ptr<OutputHeads> heads_;
};

} // namespace wayland
