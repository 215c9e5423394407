#pragma once

// How the work a screen starts off the window's thread tells the screen that it failed.

#include "core/exceptions.h"

#include <QString>

#include <exception>
#include <type_traits>

namespace tavrel {

// A failed piece of work: the German text of its failure, and what was thrown, so that
// a screen can tell a refusal of its own kind (shown as a warning) from a failure.
struct WorkFailure {
    QString text;
    std::exception_ptr error;

    template <typename E>
    bool is() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

// Hands the failure being handled (call from a catch block) to `onFailure`, which takes
// either the WorkFailure or its text alone.
template <typename OnFailure>
void tellCurrentFailure(OnFailure& onFailure)
{
    const std::exception_ptr error = std::current_exception();
    QString text = QStringLiteral("Unbekannter Fehler");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = failureText(e);
    } catch (...) {
    }
    if constexpr (std::is_invocable_v<OnFailure&, const WorkFailure&>)
        onFailure(WorkFailure{std::move(text), error});
    else
        onFailure(text);
}

} // namespace tavrel
