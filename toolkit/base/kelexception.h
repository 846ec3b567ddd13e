// kelException: the toolkit's exception, one message that says what went
// wrong and where. Raised by the binary streams; the engine's loaders catch it
// and report the message instead of letting it end the program.
#pragma once

#include "toolkit/text/kelstring.h"

#include <exception>

class kelException : public std::exception
{
public:
    explicit kelException(const kelString& message);

    const kelString& getMessage() const { return mMessage; }
    const char* what() const noexcept override;

private:
    kelString mMessage;
};
