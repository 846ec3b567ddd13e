/*
 * Turns key presses into lab actions through a table filled from the interface's XML. As an event
 * filter it looks up each key press, runs the bound actions and consumes the event; whatever it
 * does not consume goes on to the next filter. Plain typing in a text field is left to the field.
 * The table is also cleared through a callback registered with LabSession.
 */
#include "app/ui/keystrokehandler.h"

#include "app/core/labsession.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace nuvelo {

namespace {

bool isTextField(const QWidget* widget)
{
    if (!widget)
        return false;
    // These count as text fields even when read-only, unlike the two text editors below.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

} // namespace

KeystrokeHandler::KeystrokeHandler(QObject* nextFilter) : next_(nextFilter)
{
    // The callback captures this, so the destructor has to remove it before the object is gone.
    LabSession::instance().add(this, [this] { clearKeystrokeActions(); }, LabSession::Stage::Views);
}

KeystrokeHandler::~KeystrokeHandler()
{
    LabSession::instance().remove(this);
}

void KeystrokeHandler::loadKeystrokeActions(const kelXMLElement* root)
{
    const kelXMLElement* bindings = root ? root->getChild("KeystrokeActions") : nullptr;
    if (!bindings)
        return;
    kelXMLElementVector entries;
    bindings->getChildrenWithTags(entries, "KeystrokeAction");
    for (const kelXMLElement* entry : entries) {
        kelXMLElementVector keys, actionElements;
        entry->getChildrenWithTags(actionElements, "Action");
        entry->getChildrenWithTags(keys, "Keystroke");
        kelStringVector actions;
        for (const kelXMLElement* action : actionElements)
            actions.push_back(action->getText());
        // Each key of an entry gets the entry's whole action list: two keys and three actions give
        // two rows of three. A key bound again replaces its earlier list, while rows from previous
        // loads stay.
        for (const kelXMLElement* key : keys)
            table_[QKeySequence(key->getText().toQString(), QKeySequence::NativeText)] = actions;
    }
}

kelStringVector KeystrokeHandler::findActions(const QKeySequence& sequence) const
{
    const auto found = table_.find(sequence);
    return found == table_.end() ? kelStringVector() : found->second;
}

void KeystrokeHandler::runActions(const QKeySequence& sequence) const
{
    ActionSink* sink = ActionSink::instance();
    if (!sink)
        return;
    // The loop runs over a copy of the list, so an action that changes the table does not
    // invalidate it.
    for (const kelString& action : findActions(sequence))
        sink->performAction(action, nullptr, false, LabContentOrigin::get());
}

bool KeystrokeHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !table_.empty()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Shift is left out on purpose: Shift+A in a text field is typing, while Ctrl+A is still
        // looked up.
        const bool commandKey =
            modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool toField = !commandKey && isTextField(QApplication::focusWidget());
        // Key and modifiers share one integer: Ctrl+S is 0x53 | 0x04000000, or 0x04000053.
        const QKeySequence sequence(key->key() | int(modifiers));
        if (!toField && !sequence.isEmpty() && table_.count(sequence)) {
            runActions(sequence);
            // A bound key is consumed even if its action list is empty or no sink exists.
            return true;
        }
    }
    if (next_)
        return next_->eventFilter(watched, event);
    return QObject::eventFilter(watched, event);
}

} // namespace nuvelo
