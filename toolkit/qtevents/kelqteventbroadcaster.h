// kelQtEventBroadcaster: turns Qt signals into broadcast events.
//
// The owner (a view, a menu, kelTimer) connects one signal to the matching
// onQtEvent slot once, adds its listeners and sets the event name; every
// emission then reaches the broadcaster's own listeners (mode 2: they hear it
// whatever their channel, nobody else does) as that event, with the signal's
// argument as "Int", "Bool" or "Action" where it has one. The last arguments
// are kept so listeners can read them from the sender. No pointer is owned.
// Slots run on the object's thread, the main thread for widgets and timers.
#pragma once

#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelstring.h"

#include <QObject>

class QAction;
class QWidget;

class kelQtEventBroadcaster : public QObject, public Broadcaster
{
    Q_OBJECT
public:
    kelQtEventBroadcaster();

    // Stored lower-cased; may carry "::key=value" arguments.
    void setEventName(const kelString& name);
    const kelString& getEventName() const { return mEventName; }

    int getLastInt() const { return mLastInt; }
    bool getLastBool() const { return mLastBool; }
    QObject* getLastObject() const { return mLastObject; }
    QWidget* getLastWidget1() const { return mLastWidget1; }
    QWidget* getLastWidget2() const { return mLastWidget2; }
    QAction* getLastAction() const { return mLastAction; }
    const kelString& getLastActionText() const { return mLastActionText; }

public slots:
    void onQtEvent();
    void onQtEvent(int intArg);
    void onQtEvent(bool boolArg);
    void onQtEvent(QObject* obj);
    void onQtEvent(QWidget* w1, QWidget* w2);
    void onQtEvent(QAction* action);

private:
    void send(const std::map<kelString, kelString>& arguments = {});

    int mLastInt = 0;
    bool mLastBool = false;
    QObject* mLastObject = nullptr;
    QWidget* mLastWidget1 = nullptr;
    QWidget* mLastWidget2 = nullptr;
    QAction* mLastAction = nullptr;
    kelString mLastActionText;
    kelString mEventName;
};
