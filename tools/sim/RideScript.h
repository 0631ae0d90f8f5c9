// A believable indoor ride, second by second: a free warm-up, a structured
// workout whose steps count down, a pause in the middle, a free cool-down.
// Everything is worked out once when the script is made, so `at` is a pure
// function of the ride clock: the simulator plays it over a socket, a test can
// walk it without one, and the same second always reads the same.
#pragma once

#include <QJsonObject>

#include <memory>
#include <vector>

class RideScript {
public:
    enum class Language { English, German };

    explicit RideScript(Language language = Language::English);

    // Seconds from the first update to the last, the pause included.
    double length() const { return double(moments_.size() - 1); }

    // The update the training application would send `seconds` after the ride began.
    // Times outside the ride read as its first or last second.
    QJsonObject at(double seconds) const;

    // The rider the numbers are made for.
    static constexpr int ftp = 245;        // watts; also the critical power
    static constexpr double mass = 75.0;   // kilograms
    static constexpr double wPrime = 20000; // joules above critical power

private:
    // Where the ride stands at the start of one second.
    struct Moment {
        int power = 0;
        bool paused = false;
        int step = -1;        // index into the workout, -1 outside it
        int stepElapsed = 0;  // whole seconds of the step ridden
        int moving = 0;       // elapsed time without the pause
        double hr = 0;
        double hrAvg = 0;
        double cad = 0;
        double cadAvg = 0;
        double kmh = 0;
        double km = 0;
        double wbal = wPrime;
    };

    struct Words; // the training application's wording and number style for a language
    static Words wordsFor(Language language);

    std::shared_ptr<const Words> words_;
    std::vector<Moment> moments_;
};
