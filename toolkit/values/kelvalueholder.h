// kelValueHolder: whatever keeps the address of a value it does not own (a
// function's role bound to a value by id, a value manager's table of ids).
//
// The holder enters itself with kelValue::addHolder when it starts to keep
// the value and leaves with kelValue::removeHolder when it lets go. A value
// that is deleted while held tells each holder once, in the order they came,
// through valueGone, after it has left every list: the holder drops the
// address there and must not read the value. So a value may belong to one
// object (a rule's parameter) and be bound by id anywhere else, and deleting
// it with its owner leaves nothing pointing at it.
//
// One thread at a time, as for values themselves.
#pragma once

class kelValue;

class kelValueHolder
{
public:
    // value is being deleted; only its address may be used.
    virtual void valueGone(kelValue* value) = 0;

protected:
    kelValueHolder() = default;
    ~kelValueHolder() = default;
    kelValueHolder(const kelValueHolder&) = default;
    kelValueHolder& operator=(const kelValueHolder&) = default;
};
