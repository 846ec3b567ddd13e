// kelDataPacketReceiver: graphs, tables and formatters that content names by
// id and that sources deliver packets to.
//
// One process-wide map of plain references from id to receiver (the receiver
// is owned by its view); a receiver removes its entry only while the entry
// still names it. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include "toolkit/data/kelidregistry.h"

class kelDataPacket;

class kelDataPacketReceiver
{
public:
    kelDataPacketReceiver() = default;
    kelDataPacketReceiver(const kelDataPacketReceiver&) = delete;
    kelDataPacketReceiver& operator=(const kelDataPacketReceiver&) = delete;
    virtual ~kelDataPacketReceiver();

    // Takes a delivered packet; what a receiver does with it is its own affair.
    virtual void receive(const kelDataPacket& packet) = 0;

    // A non-empty id becomes the receiver's id and takes the registry entry of
    // that id; an empty id is ignored.
    void setReceiverId(const kelString& id);
    const kelString& getReceiverId() const { return mId; }

    // The registered receiver, or null (also for an empty id).
    static kelDataPacketReceiver* findReceiver(const kelString& id);

private:
    static kelIdRegistry<kelDataPacketReceiver>& receivers();
    void unregisterReceiver();

    kelString mId;
};
