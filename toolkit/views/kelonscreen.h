// Dialogs that stay wholly on the screen, however long their text.
//
// A message box or input dialog sizes itself for its text only once it is
// shown (a message box even later, whenever its layout is redone), so a size
// hint read before that says nothing of the box the user will see: a long
// message placed from it starts beyond the screen's edge, and a message of
// many lines runs past the screen's bottom together with its buttons.
//
// kelOnScreen<Dialog> places the dialog from its real size after each layout:
// centred over its parent's window (on the primary screen when it has no
// parent) and kept inside that screen's available geometry. When the dialog
// would not fit there, or its text label cannot show its text in full (a word
// wider than the label), the label moves into a scroll area in its place and
// the dialog is bounded by the available geometry: its start and its buttons
// stay in view and the rest scrolls. The text label is the dialog's label with
// the longest text (a message box's icon label has none).
//
// The class adds no slots or signals: a qobject_cast to the Qt dialog class
// still finds it. Main thread only.
#pragma once

#include <QDialog>
#include <QEvent>

class QShowEvent;

namespace kelTools {

// Places the shown dialog as described above; `scrolled` tells whether its
// text already scrolls, and the result whether it does afterwards.
bool keepDialogOnScreen(QDialog& dialog, bool scrolled);

} // namespace kelTools

template <typename Dialog>
class kelOnScreen : public Dialog
{
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        scrolled_ = kelTools::keepDialogOnScreen(*this, scrolled_);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::LayoutRequest)
            return Dialog::event(event);
        // Once its text scrolls the dialog keeps the size it was given: a
        // message box would size itself for the whole text again.
        const bool handled = scrolled_ ? QDialog::event(event) : Dialog::event(event);
        if (this->isVisible())
            scrolled_ = kelTools::keepDialogOnScreen(*this, scrolled_);
        return handled;
    }

private:
    bool scrolled_ = false;
};
