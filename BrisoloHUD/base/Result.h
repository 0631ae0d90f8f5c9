// What an operation that can fail gives back: its value, or why it failed as
// words that name what and why, ready for one line of the log. The program's
// one way to report a failure; whoever ends the chain writes it out (Log.h).
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace brisolo {

// Why something failed.
struct Failure {
    QString why;
};

inline Failure failure(QString why) { return {std::move(why)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Failure f) : v_(std::move(f)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }

    // Empty on success.
    QString why() const
    {
        const Failure* f = std::get_if<1>(&v_);
        return f ? f->why : QString();
    }

private:
    std::variant<T, Failure> v_;
};

// Success with nothing to give: Result<void> is Done or a Failure.
struct Done {};

template <>
class [[nodiscard]] Result<void> {
public:
    Result(Done = {}) {}
    Result(Failure f) : why_(std::move(f.why)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    QString why() const { return why_; }

private:
    QString why_;
    bool failed_ = false;
};

} // namespace brisolo
