#include "toolkit/views/kelonscreen.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace kelTools {

namespace {

QLabel* dialogTextLabel(QDialog& dialog)
{
    QLabel* longest = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && (!longest || label->text().size() > longest->text().size()))
            longest = label;
    }
    return longest;
}

// The width the label's plain text takes when wrapped at the given width:
// more than that width when a word is wider.
int wrappedTextWidth(const QLabel& label, int width)
{
    const int flags = label.wordWrap() ? Qt::TextWordWrap : 0;
    return label.fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 4), flags, label.text()).width();
}

// Whether the label shows less than its whole text.
bool labelCutsText(const QLabel& label)
{
    if (label.hasHeightForWidth() && label.heightForWidth(label.width()) > label.height())
        return true;
    if (Qt::mightBeRichText(label.text()))
        return false;
    const int room = label.contentsRect().width();
    return wrappedTextWidth(label, room) > room;
}

// Moves the label into a scroll area in its place in the dialog's layout. The
// scroll area asks for the room the wrapped text needs, as far as the bound
// leaves room beside the dialog's other parts, and the dialog takes the size
// that gives it.
bool scrollText(QDialog& dialog, QLabel& text, const QSize& most)
{
    QLayout* layout = dialog.layout();
    if (!layout)
        return false;
    const QSize before = dialog.size();
    const QSize textBefore = text.size();
    auto* scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QLayoutItem* replaced = layout->replaceWidget(&text, scroll);
    if (!replaced) {
        delete scroll;
        return false;
    }
    delete replaced;
    scroll->setWidget(&text);
    text.setWordWrap(true);

    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog);
    const QSize room = most - (before - textBefore) - QSize(bar, bar);
    // A line too long for the room wraps at a readable width.
    const int textWidth = std::max(1, std::min({textBefore.width(), room.width(), std::max(500, room.width() / 2)}));
    // A word wider than that scrolls sideways instead of being cut.
    if (!Qt::mightBeRichText(text.text()))
        text.setMinimumWidth(std::min(wrappedTextWidth(text, textWidth), QWIDGETSIZE_MAX));
    const QSize textSize(textWidth, std::min(text.heightForWidth(std::max(textWidth, text.minimumWidth())),
                                             std::max(1, room.height())));
    scroll->setMinimumSize(textSize + QSize(bar, bar));
    dialog.setFixedSize((before - textBefore + scroll->minimumSize()).boundedTo(most));
    return true;
}

} // namespace

bool keepDialogOnScreen(QDialog& dialog, bool scrolled)
{
    QWidget* over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return scrolled;
    const QRect area = screen->availableGeometry();
    // What a window manager's frame adds around the dialog.
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    const QSize most = area.size() - frame;
    if (!scrolled) {
        QLabel* text = dialogTextLabel(dialog);
        const bool tooLarge = dialog.width() > most.width() || dialog.height() > most.height();
        if (text && (tooLarge || labelCutsText(*text)))
            scrolled = scrollText(dialog, *text, most);
    }
    QRect placed(QPoint(), dialog.size() + frame);
    placed.moveCenter(over ? over->frameGeometry().center() : area.center());
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    dialog.move(placed.topLeft());
    return scrolled;
}

} // namespace kelTools
