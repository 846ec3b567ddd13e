#include "toolkit/data/keldatapacketreceiver.h"

kelIdRegistry<kelDataPacketReceiver>& kelDataPacketReceiver::receivers()
{
    // Built on first use and never destroyed, so receivers that outlive static
    // destruction can still unregister.
    static auto* registry = new kelIdRegistry<kelDataPacketReceiver>();
    return *registry;
}

kelDataPacketReceiver::~kelDataPacketReceiver() { unregisterReceiver(); }

void kelDataPacketReceiver::unregisterReceiver()
{
    if (!mId.isEmpty())
        receivers().remove(mId, this);
}

void kelDataPacketReceiver::setReceiverId(const kelString& id)
{
    if (id.isEmpty())
        return;
    if (id != mId)
        unregisterReceiver();
    mId = id;
    receivers().enter(mId, this);
}

kelDataPacketReceiver* kelDataPacketReceiver::findReceiver(const kelString& id)
{
    return id.isEmpty() ? nullptr : receivers().find(id);
}
