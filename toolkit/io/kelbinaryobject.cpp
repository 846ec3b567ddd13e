/*
 * Gathers written bytes in memory and hands them back whole. mFailed is set by the first refused
 * write, is never cleared, and is checked by load, written and writeBytes.
 */
#include "toolkit/io/kelbinaryobject.h"

#include <climits>
#include <new>

kelBinaryObject::kelBinaryObject(const kelString& name) : mName(name) {}

kelString kelBinaryObject::getName() const
{
    return mName;
}

bool kelBinaryObject::load(const kelString&)
{
    if (mFailed)
        return false;
    setBuffer(mStream);
    return true;
}

bool kelBinaryObject::written(QByteArray& bytes) const
{
    bytes = mFailed ? QByteArray() : mStream;
    return !mFailed;
}

bool kelBinaryObject::writeBytes(const char* data, int count)
{
    // Subtracting from INT_MAX keeps the check itself from overflowing, which adding count to the
    // size could do.
    if (mFailed || count > INT_MAX - mStream.size()) {
        mFailed = true;
        return false;
    }
    try {
        mStream.append(data, count);
    } catch (const std::bad_alloc&) {
        mFailed = true;
        return false;
    }
    return true;
}
