/*
 * Builds a plain-text editor from constructor arguments or an XML element and passes its events on
 * to a delegate. Configuration stores the limits and the alignment in members, which the text and
 * layout helpers then read, so each limit has to be set before the text it governs. A key press
 * goes through handleKey first and reaches QTextEdit only when it is not consumed there. Focus
 * changes go to QTextEdit, then to the focus frame, and last to the delegate when there is one.
 */
#include "toolkit/views/keltextedit.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelfont.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QTextOption>

#include <cctype>

namespace {

// An empty text gives '\0', which matches no case in the alignment switches, so their centred
// defaults stand.
char firstLetterKeltextedit(const kelString& text)
{
    return text.isEmpty() ? '\0' : char(std::tolower(static_cast<unsigned char>(text.at(0))));
}

} // namespace

// With an empty viewId the edit is not registered here. The element constructor relies on this: it
// passes an empty id and leaves the naming to configureTextEdit.
kelTextEdit::kelTextEdit(kelViewable* parent, const kelString& viewId, bool numbersOnly,
                         bool multiLine)
    : QTextEdit(parent ? parent->getWidget() : nullptr),
      kelViewable(parent, this, nullptr),
      kelDataHolder("", "", false),
      numbersOnly_(numbersOnly)
{
    addType("kelTextEdit");
    setMultiLine(multiLine);
    if (!viewId.isEmpty()) {
        addToViewMap(viewId, this, true);
        setViewId(viewId);
        setNameAndGroup(viewId, "");
    }
}

kelTextEdit::kelTextEdit(kelViewable* parent, kelXMLElement* element)
    : kelTextEdit(parent, kelString(), false, false)
{
    configureTextEdit(element);
}

const kelStringVector& kelTextEdit::readKeys()
{
    static const kelStringVector keys = {"MultiLine", "Editable", "SigFigs",   "NumOnly", "EditId",
                                         "StartValue", "Text",    "HAlign",    "VAlign"};
    return keys;
}

// The order matters: SigFigs and NumOnly are read before the text is set, because setText formats
// by them, and the alignment comes after the text and is then applied again.
void kelTextEdit::configureTextEdit(kelXMLElement* element)
{
    if (!element)
        return;
    if (const kelXMLElement* multi = element->getChild("MultiLine"))
        setMultiLine(multi->getBoolValue());
    if (element->getChild("Font"))
        applyFont(element->getChildText("Font"));
    if (const kelXMLElement* editable = element->getChild("Editable"))
        setEditable(editable->getBoolValue(BoolReading::NotStartingWithF));
    if (const kelXMLElement* figures = element->getChild("SigFigs"))
        sigFigs_ = figures->getIntValue();
    // An empty NumOnly element counts as yes; only a non-empty text is read as a boolean.
    if (const kelXMLElement* numbers = element->getChild("NumOnly"))
        numbersOnly_ = numbers->getText().isEmpty() || numbers->getBoolValue();
    // The child is renamed in the caller's element itself, so the viewable's configuration below
    // meets the id as ViewId, and the element keeps the new name afterwards.
    if (kelXMLElement* editId = element->getChild("EditId"))
        editId->setName("ViewId");

    kelViewable::configureWithXML(element);
    setNameAndGroup(getViewId(), "");

    // The presence of StartValue decides, not its content: an empty StartValue still wins over
    // Text.
    if (element->getChild("StartValue"))
        setText(element->getChildText("StartValue"));
    else
        setText(element->getChildText("Text"));
    if (const kelXMLElement* rect = element->getChild("ScreenRect"))
        setScreenRect(kelRect(rect, true));

    Qt::Alignment horizontal = Qt::AlignHCenter;
    switch (firstLetterKeltextedit(element->getChildText("HAlign"))) {
    case 'l': horizontal = Qt::AlignLeft; break;
    case 'r': horizontal = Qt::AlignRight; break;
    default: break;
    }
    Qt::Alignment vertical = Qt::AlignVCenter;
    switch (firstLetterKeltextedit(element->getChildText("VAlign"))) {
    case 't': vertical = Qt::AlignTop; break;
    case 'b': vertical = Qt::AlignBottom; break;
    default: break;
    }
    alignment_ = horizontal | vertical;
    // setMultiLine chose the wrap mode from the alignment held at that time, so a single line has
    // to choose again now that alignment_ has changed.
    if (!multiLine_)
        applySingleLineWidth();
    // setText above formatted the paragraphs with the earlier alignment; this brings them to the
    // new one.
    applyAlignment();

    const kelXMLElement* visible = element->getChild("Visible");
    kelViewable::setVisible(visible ? visible->getBoolValue() : true);
    if (const kelXMLElement* transparent = element->getChild("Transparent"))
        if (transparent->getBoolValue())
            setTransparentBackground();
}

void kelTextEdit::setMultiLine(bool multiLine)
{
    multiLine_ = multiLine;
    // Tab moves the focus to another widget instead of entering a tab character, in multi-line
    // edits too.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    if (multiLine) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WordWrap);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::NoWrap);
        applySingleLineWidth();
    }
}

void kelTextEdit::applySingleLineWidth()
{
    // An unwrapped line has no width to align within: a centred or right
    // aligned single line is laid out at the widget's width, still never
    // broken (the word wrap stays off).
    const bool left = (alignment_ & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    setLineWrapMode(left ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

// setReadOnly picks interaction flags of its own, so the flags are set after it. With
// NoTextInteraction a non-editable text cannot even be selected.
void kelTextEdit::setEditable(bool editable)
{
    setEnabled(editable);
    setReadOnly(!editable);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

// The viewable records the name even when the tool has no such font; the widget then keeps its
// present font and text colour. Colour parts are scaled from 0..1 to 0..255 and cut to whole
// numbers, so 0.5 becomes 127.
void kelTextEdit::applyFont(const kelString& name)
{
    kelViewable::setFontName(name);
    kelFont font;
    if (!kelGraphicsTool::getDefaultTool()->getFont(name, font))
        return;
    QTextEdit::setFont(font.toQFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, QColor(int(font.color.red * 255.f), int(font.color.green * 255.f),
                                            int(font.color.blue * 255.f),
                                            int(font.color.alpha * 255.f)));
    setPalette(colours);
}

void kelTextEdit::setTransparentBackground()
{
    QPalette colours = palette();
    colours.setColor(backgroundRole(), Qt::transparent);
    // Base is the role the text area is painted with, so clearing the widget's own background role
    // alone would leave the area filled.
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    setFrameStyle(QFrame::NoFrame);
}

// An empty text stays empty even in a numbers-only edit, so such a field can be blank. Rounding is
// lasting: getText reads back what is shown, not the text passed in. Typed text is not
// reformatted.
bool kelTextEdit::setText(const kelString& text)
{
    kelString shown = text;
    if (numbersOnly_ && !text.isEmpty())
        shown = kelTools::formatSignificant(text.isNumber() ? text.toFloat() : 0.f, sigFigs_);
    // Plain text: a label such as "a&<b" shows as typed, never as markup.
    setPlainText(QString::fromUtf8(shown));
    applyAlignment();
    return true;
}

void kelTextEdit::applyAlignment()
{
    // Setting the content resets the paragraphs' alignment: set it again on
    // every paragraph and as the document's default for new ones.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment_);
    document()->setDefaultTextOption(option);
    // This cursor is separate from the edit's visible one, so selecting the whole document leaves
    // the user's caret and selection alone. Merging changes only the alignment and keeps the
    // paragraphs' other formatting.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(alignment_);
    cursor.mergeBlockFormat(format);
}

kelString kelTextEdit::getText() const
{
    return kelString(toPlainText().toUtf8());
}

bool kelTextEdit::getAccessibleText(kelString& text)
{
    text = getText();
    return !text.isEmpty();
}

bool kelTextEdit::isNumericKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    switch (key) {
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

// A letter in a numbers-only edit is consumed without telling the delegate. Return in a
// single-line edit is consumed too, but reported as enterPressed. In a multi-line edit Return is
// reported and then passed on, so the line break is still made. The delegate's return values are
// ignored and cannot stop a key.
bool kelTextEdit::handleKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool tab = key == Qt::Key_Tab;
    if ((numbersOnly_ && !isNumericKey(key)) || (!multiLine_ && enter)) {
        if (delegate_ && enter)
            delegate_->enterPressed(this);
        return true;
    }
    if (delegate_) {
        if (tab)
            delegate_->tabPressed(this);
        else if (enter)
            delegate_->enterPressed(this);
        else
            delegate_->keyPressed(key, this);
    }
    return false;
}

void kelTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

namespace {

// The frame drawn over the edit's border while it has the focus; it takes
// no input, so clicks and keys go to the edit as before.
class FocusMark : public QWidget
{
public:
    static constexpr int kWidth = 2;
    explicit FocusMark(QWidget* edit) : QWidget(edit)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    // QRect's bottom and right are the last pixels inside, hence the + 1: at height 20 bottom is
    // 19, and the lower bar starts at 18 and covers rows 18 and 19.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor colour = parentWidget()->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), kWidth), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - kWidth + 1, r.width(), kWidth), colour);
        painter.fillRect(QRect(r.left(), r.top(), kWidth, r.height()), colour);
        painter.fillRect(QRect(r.right() - kWidth + 1, r.top(), kWidth, r.height()), colour);
    }
};

} // namespace

// The frame is made on first use, so focusMark_ is null until the edit first gains or loses the
// focus. It is raised at each showing so that the edit's other child widgets do not cover it.
void kelTextEdit::showFocusMark(bool shown)
{
    if (!focusMark_)
        focusMark_ = new FocusMark(this);
    focusMark_->setGeometry(rect());
    focusMark_->setVisible(shown);
    if (shown)
        focusMark_->raise();
}

// The delegate is called last, when the editor and the frame already show the new state.
void kelTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    showFocusMark(true);
    if (delegate_)
        delegate_->focusGained(this);
}

void kelTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    showFocusMark(false);
    if (delegate_)
        delegate_->focusLost(this);
}

// A resize can come before any focus change, when there is no frame yet.
void kelTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (focusMark_)
        focusMark_->setGeometry(rect());
}
