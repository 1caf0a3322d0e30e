#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace kestrova {

/// An expected failure whose message is the text the user sees.
class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& text) : std::runtime_error(text) {}
};

/// Either a value or the text of an expected failure (a small std::expected). A failure is
/// either a refusal — the user's input or the situation did not allow it, and its text is for
/// the user — or a fault of the system, whose text may be for developers.
template <class T>
class [[nodiscard]] Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(std::string error) {
        return Result(std::in_place_index<1>, std::move(error));
    }
    static Result refusal(std::string error) {
        Result result(std::in_place_index<1>, std::move(error));
        result.m_refused = true;
        return result;
    }

    bool ok() const noexcept { return m_state.index() == 0; }
    /// A failure made by refusal().
    bool refused() const noexcept { return m_refused; }

    /// The value; on a failure throws UserError carrying the failure's text.
    const T& value() const& {
        requireValue();
        return std::get<0>(m_state);
    }
    T& value() & {
        requireValue();
        return std::get<0>(m_state);
    }
    T&& value() && {
        requireValue();
        return std::get<0>(std::move(m_state));
    }

    /// The failure's text; calling it on a success is a programming error.
    const std::string& error() const {
        if (ok()) {
            throw std::logic_error("Result::error() called on a success");
        }
        return std::get<1>(m_state);
    }

private:
    template <std::size_t Index, class Payload>
    Result(std::in_place_index_t<Index> index, Payload&& payload)
        : m_state(index, std::forward<Payload>(payload)) {}

    void requireValue() const {
        if (!ok()) {
            throw UserError(std::get<1>(m_state));
        }
    }

    std::variant<T, std::string> m_state;
    bool m_refused = false;
};

/// Success without a value, or the text of an expected failure.
template <>
class [[nodiscard]] Result<void> {
public:
    static Result success() { return Result(std::string(), true); }
    static Result failure(std::string error) { return Result(std::move(error), false); }
    static Result refusal(std::string error) {
        Result result(std::move(error), false);
        result.m_refused = true;
        return result;
    }

    bool ok() const noexcept { return m_ok; }
    /// A failure made by refusal().
    bool refused() const noexcept { return m_refused; }

    /// Throws UserError carrying the failure's text when this is a failure.
    void value() const {
        if (!m_ok) {
            throw UserError(m_error);
        }
    }

    /// The failure's text; calling it on a success is a programming error.
    const std::string& error() const {
        if (m_ok) {
            throw std::logic_error("Result::error() called on a success");
        }
        return m_error;
    }

private:
    Result(std::string error, bool ok) : m_error(std::move(error)), m_ok(ok) {}

    std::string m_error;
    bool m_ok;
    bool m_refused = false;
};

}  // namespace kestrova
