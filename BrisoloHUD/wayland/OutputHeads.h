// The compositor's heads, where it tells them (wlroots compositors): every
// monitor, turned on or off, with its name, maker, model and serial number.
// Some compositors keep a turned-off output's wl_output (sway 1.7), so a
// screen that went away is known by its head alone there.
#pragma once

#include "wayland/WlPtr.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct zwlr_output_manager_v1;
struct zwlr_output_head_v1;

namespace wayland {

class OutputHeads {
public:
    struct Head {
        QString name;
        QString make;
        QString model;
        QString serial;
        bool enabled = true;
        // Told turned on at some time: only such a head tells a screen that
        // went away when it is off (sway 1.7 tells headless outputs, which
        // have no mode of their own, as off all along).
        bool wasOn = false;

        bool turnedOff() const { return wasOn && !enabled; }
    };

    explicit OutputHeads(WlPtr<zwlr_output_manager_v1> manager);
    ~OutputHeads();
    OutputHeads(const OutputHeads&) = delete;
    OutputHeads& operator=(const OutputHeads&) = delete;

    // The head named `name`, once the compositor has told it whole.
    const Head* named(const QString& name) const;

    // The heads changed (told whole at the manager's done).
    std::function<void()> onChanged;

private:
    friend struct HeadListeners;

    // A head as the compositor tells it, with its object.
    struct Told {
        WlPtr<zwlr_output_head_v1> handle;
        Head head;
        OutputHeads* heads = nullptr;
    };
    // Declared first, so it goes after its heads.
    WlPtr<zwlr_output_manager_v1> manager_;
    std::vector<std::unique_ptr<Told>> heads_;
    // Heads told whole: a head is only believed once a done followed it.
    std::vector<Head> told_;
};

} // namespace wayland
