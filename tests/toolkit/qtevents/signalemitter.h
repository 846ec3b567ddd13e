// A QObject whose signals carry the argument kinds the Qt event bridge takes,
// so the bridge can be tested without widgets.
#pragma once

#include <QObject>

class QAction;
class QWidget;

class SignalEmitter : public QObject
{
    Q_OBJECT
signals:
    void happened();
    void valueChanged(int value);
    void toggled(bool on);
    void objectChosen(QObject* object);
    void focusMoved(QWidget* from, QWidget* to);
    void actionTriggered(QAction* action);
};
