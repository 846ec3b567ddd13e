// VantorException: the one exception type of the simulation engine.
//
// Every engine part raises it for model errors; it carries one message and is
// thrown by value and caught by reference. It is a std::exception, so a
// boundary that catches the standard base gets its message from what(). The two fixed texts below are the
// answers of operations that a class was never meant to receive: an
// unimplemented operation of a published interface, and an abstract operation
// of a rule family's base class.
#pragma once

#include "toolkit/text/kelstring.h"

#include <exception>

namespace Vantor {

class VantorException : public std::exception
{
public:
    static const char* const kIllegalInterfaceCall; // "Illegal call of interface method"
    static const char* const kIllegalBaseClassCall; // "Illegal call of base class method"

    // The message "Fenwold model error".
    VantorException();
    explicit VantorException(const kelString& message);
    VantorException(const VantorException& other) = default;
    VantorException& operator=(const VantorException& other) = default;
    ~VantorException() override;

    kelString getMessage() const { return mMessage; }
    const char* what() const noexcept override;

    // The answers of the interface defaults and of abstract rule operations.
    [[noreturn]] static void throwIllegalInterfaceCall();
    [[noreturn]] static void throwIllegalBaseClassCall();

private:
    kelString mMessage;
};

// Runs the action; an engine error passes with its own text, any other
// failure becomes an engine error with the message given.
template <typename Action>
auto reportingFailuresAs(const char* message, Action action) -> decltype(action())
{
    try {
        return action();
    } catch (const VantorException&) {
        throw;
    } catch (const std::exception&) {
        throw VantorException(message);
    }
}

// Creating, crossing and moving individuals report their failures this way.
template <typename Action>
auto asSimulationError(Action action) -> decltype(action())
{
    return reportingFailuresAs("Simulation error", action);
}

} // namespace Vantor
