/*
 * Holds a message whose text what() lends, valid while the exception lives.
 */
#include "toolkit/base/kelexception.h"

kelException::kelException(const kelString& message) : mMessage(message) {}

const char* kelException::what() const noexcept
{
    return mMessage.constData();
}
