/*
 * Carries a message text to whoever catches it, with a general default, and offers two helpers
 * that throw with fixed texts.
 */
#include "engine/core/vantorexception.h"

namespace Vantor {

const char* const VantorException::kIllegalInterfaceCall = "Illegal call of interface method";
const char* const VantorException::kIllegalBaseClassCall = "Illegal call of base class method";

VantorException::VantorException() : mMessage("Fenwold model error") {}

VantorException::VantorException(const kelString& message) : mMessage(message) {}

VantorException::~VantorException() = default;

// The pointer refers to the exception's own message, so it must not be used after the exception is
// gone.
const char* VantorException::what() const noexcept
{
    return mMessage.constData();
}

void VantorException::throwIllegalInterfaceCall()
{
    throw VantorException(kIllegalInterfaceCall);
}

void VantorException::throwIllegalBaseClassCall()
{
    throw VantorException(kIllegalBaseClassCall);
}

} // namespace Vantor
