// KeystrokeHandler: the application-wide event filter that runs a lab's
// keystroke bindings ("KeystrokeActions" / "KeystrokeAction" with
// "Keystroke" and "Action" children in the interface files).
//
// A key press anywhere forms a one-key sequence from its key and active
// modifiers (a keypad key keeps the keypad modifier, so it matches only a
// binding written with it). A bound sequence runs its action strings and the
// press is consumed. While a text field (line edit, text edit, spin box,
// editable combo box) has the focus, a key without Ctrl, Alt or Meta goes to
// the field, so a binding of a plain letter never breaks typing; bindings
// with those modifiers still run. Unbound keys go on to the next filter
// (the application object's).
//
// The table lives from one lab load to the next: the experiment loader
// empties it (clearKeystrokeActions) and loads each interface root in
// order; a sequence bound again replaces the earlier list. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <map>

class kelXMLElement;

namespace nuvelo {

class KeystrokeHandler : public QObject
{
    Q_OBJECT
public:
    explicit KeystrokeHandler(QObject* nextFilter = nullptr);
    ~KeystrokeHandler() override;

    void loadKeystrokeActions(const kelXMLElement* root);
    void clearKeystrokeActions() { table_.clear(); }
    kelStringVector findActions(const QKeySequence& sequence) const;
    void runActions(const QKeySequence& sequence) const;
    size_t bindingCount() const { return table_.size(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> next_;
    std::map<QKeySequence, kelStringVector> table_;
};

} // namespace nuvelo
