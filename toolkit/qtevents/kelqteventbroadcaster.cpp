/*
 * Relays Qt signals as events: each slot records its argument, if it has one, then calls send,
 * which broadcasts under the stored event name.
 */
#include "toolkit/qtevents/kelqteventbroadcaster.h"

#include <QAction>

kelQtEventBroadcaster::kelQtEventBroadcaster() : QObject(nullptr), Broadcaster(2) {}

void kelQtEventBroadcaster::setEventName(const kelString& name) { mEventName = name.toLower(); }

void kelQtEventBroadcaster::send(const std::map<kelString, kelString>& arguments)
{
    broadcast(mEventName, "ALL_MODELS", 0, arguments);
}

void kelQtEventBroadcaster::onQtEvent() { send(); }

void kelQtEventBroadcaster::onQtEvent(int intArg)
{
    // Stored before send, so a listener calling getLastInt during the event sees this emission's
    // value.
    mLastInt = intArg;
    send({{"Int", kelString::fromInt(intArg)}});
}

void kelQtEventBroadcaster::onQtEvent(bool boolArg)
{
    mLastBool = boolArg;
    send({{"Bool", kelString::fromBool(boolArg)}});
}

void kelQtEventBroadcaster::onQtEvent(QObject* obj)
{
    mLastObject = obj;
    // The pointer is not among the event's arguments; listeners fetch it through getLastObject.
    send();
}

void kelQtEventBroadcaster::onQtEvent(QWidget* w1, QWidget* w2)
{
    mLastWidget1 = w1;
    mLastWidget2 = w2;
    send();
}

void kelQtEventBroadcaster::onQtEvent(QAction* action)
{
    mLastAction = action;
    // A null action is accepted and sends an empty text.
    mLastActionText = action ? kelString::fromQString(action->text()) : kelString();
    send({{"Action", mLastActionText}});
}
