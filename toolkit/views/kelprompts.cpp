/*
 * Runs the modal questions along one path: empty the response holder, expand the macros in the
 * texts, choose a way of asking, then store the answer and return it. The choice is made anew at
 * each call: no question without GUI mode, else the accessible forms if active, else a Qt dialog.
 * The helpers that run the dialogs take text that is already expanded and leave the holder alone,
 * so both remain the duty of the public functions that call them.
 */
#include "toolkit/views/kelprompts.h"

#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelonscreen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kelTools {

const char* const kPromptResponseHolder = "PROMPT_USER_RESPONSE";

namespace {
// Not owned: whoever installs the forms must keep them alive until they are replaced or removed,
// since the prompts call through this pointer.
AccessiblePrompts* sAccessible = nullptr;

void setResponse(const kelString& answer)
{
    kelDataHolder::setDataHolderValue(kPromptResponseHolder, answer);
}

kelString expand(const kelString& text)
{
    return kelDataHolder::expandMacros(text);
}

// The answer of a line-of-text dialog; empty when cancelled.
kelString askForText(QWidget* parent, const QString& windowTitle, const QString& label,
                     const QString& initial)
{
    kelOnScreen<QInputDialog> dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(windowTitle);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return kelString();
    return kelString::fromQString(dialog.textValue());
}

kelString askFromList(const kelString& title, const kelStringVector& answers,
                      const kelString& defaultAnswer, bool sort)
{
    QStringList items;
    // The last answer goes in first: "A,B,C" is listed as C, B, A unless the sort below reorders
    // it.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        items.append(it->toQString());
    if (sort)
        items.sort(Qt::CaseSensitive);
    // A default that is not among the items gives index -1, which is raised to 0, so the top entry
    // is preselected. For an unsorted "A,B,C" that is C.
    const int current = std::max(0, items.indexOf(defaultAnswer.toQString()));
    kelOnScreen<QInputDialog> dialog;
    dialog.setLabelText(title.toQString());
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(current));
    if (dialog.exec() != QDialog::Accepted)
        return kelString();
    return kelString::fromQString(dialog.textValue());
}

kelString askWithButtons(const kelString& title, const kelStringVector& answers,
                         const kelString& defaultAnswer)
{
    kelOnScreen<QMessageBox> box;
    box.setText(title.toQString());
    // Buttons are added from the last answer to the first. The index is a signed int so that the
    // loop can end by dropping below 0.
    for (int i = int(answers.size()) - 1; i >= 0; --i) {
        const kelString& answer = answers[size_t(i)];
        const bool isCancel = answer.indexOf("cancel", false) >= 0;
        // With no default given, the first answer of the text takes that part; an answer holding
        // "cancel" never does. For "Yes,No,Cancel" and an empty default, Cancel gets the reject
        // role, No the action role and Yes the accept role.
        const bool isDefault = !isCancel
            && (defaultAnswer.isEmpty() ? i == 0 : answer == defaultAnswer);
        const QMessageBox::ButtonRole role = isCancel ? QMessageBox::RejectRole
            : isDefault                                ? QMessageBox::AcceptRole
                                                       : QMessageBox::ActionRole;
        QPushButton* button = box.addButton(answer.toQString(), role);
        // The first button added is only a provisional default: it stays when no answer matches,
        // and a match found later in the loop replaces it.
        if (i == int(answers.size()) - 1 || isDefault)
            box.setDefaultButton(button);
        if (isCancel)
            box.setEscapeButton(button);
    }
    box.exec();
    // Escape counts as a click on the escape button, so dismissing the box that way returns that
    // answer's own text, such as "Cancel", and not the empty text.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? kelString::fromQString(clicked->text()) : kelString();
}

// A start "folder" that names a file (a save dialog's proposed name) offers
// its folder to choose from and its name as the default.
void splitStart(const kelString& start, kelString& folder, kelString& name)
{
    folder = start;
    name.clear();
    // "/data/plan.xml" splits into "/data" and "plan.xml". A path without a slash, or one that is
    // an existing folder, stays whole with an empty name.
    const int slash = start.lastIndexOf("/");
    if (slash < 0 || QFileInfo(start.toQString()).isDir())
        return;
    folder = start.left(slash);
    name = start.mid(slash + 1);
}
} // namespace

AccessiblePrompts* setAccessiblePrompts(AccessiblePrompts* prompts)
{
    AccessiblePrompts* previous = sAccessible;
    sAccessible = prompts;
    return previous;
}

AccessiblePrompts* accessiblePrompts()
{
    // The setting is read at each call, so switching it takes effect at the next prompt without
    // installing the forms again.
    return sAccessible && kelProperty::getBoolProperty("accessible.enabled") ? sAccessible
                                                                             : nullptr;
}

kelString promptText(const kelString& title, const kelString& label, const kelString& defaultText,
                     QWidget* parent)
{
    // Emptied before the texts are expanded, so a macro naming this holder yields the empty text
    // here and not the previous answer.
    setResponse(kelString());
    const kelString shownLabel = expand(label);
    const kelString initial = expand(defaultText);
    const kelString windowTitle = expand(title);
    kelString answer;
    if (AccessiblePrompts* accessible = isGuiMode() ? accessiblePrompts() : nullptr)
        answer = accessible->askText(shownLabel, initial);
    else if (isGuiMode())
        answer = askForText(parent, windowTitle.toQString(), shownLabel.toQString(),
                            initial.toQString());
    setResponse(answer);
    return answer;
}

bool promptYesNo(const kelString& title, const kelString& question, bool defaultNo, QWidget* parent)
{
    setResponse(kelString());
    const kelString windowTitle = expand(title);
    const kelString text = expand(question);
    bool yes = false;
    if (AccessiblePrompts* accessible = isGuiMode() ? accessiblePrompts() : nullptr) {
        // Anything but "Yes" counts as no, including the empty text of a dismissed question.
        yes = accessible->askOption(text, "No,Yes", defaultNo ? "No" : "Yes") == "Yes";
    } else if (isGuiMode()) {
        kelOnScreen<QMessageBox> box(QMessageBox::Question, windowTitle.toQString(), text.toQString(),
                                     QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
        yes = box.exec() == QMessageBox::Yes;
    }
    // Without GUI mode this still stores "no", whereas the other prompts leave the holder empty.
    setResponse(yes ? "yes" : "no");
    return yes;
}

kelString promptChoice(bool asList, const kelString& title, const kelString& answers,
                       const kelString& defaultAnswer, bool sort)
{
    setResponse(kelString());
    if (!isGuiMode())
        return kelString();
    const kelString label = expand(title);
    const kelString shownDefault = expand(defaultAnswer);
    AccessiblePrompts* accessible = accessiblePrompts();
    kelString answer;
    if (answers.isEmpty()) {
        answer = accessible
            ? accessible->askText(label, shownDefault)
            : askForText(nullptr, QString(), label.toQString(), shownDefault.toQString());
    } else {
        // Split before expanding, so a macro whose value contains a comma remains one entry in the
        // list and button dialogs.
        kelStringVector items = kelString::split(answers, ',');
        for (kelString& item : items)
            item = expand(item);
        // The accessible form offers the answers in the order of the text.
        if (accessible)
            answer = accessible->askOption(label, kelString::joinWithComma(items), shownDefault);
        else
            answer = asList ? askFromList(label, items, shownDefault, sort)
                            : askWithButtons(label, items, shownDefault);
    }
    setResponse(answer);
    return answer;
}

kelString withFilterExtension(const kelString& name, const kelString& filter)
{
    // With the filter "*.xml", "plan" becomes "plan.xml". The empty name of a cancelled dialog
    // must pass through unchanged, or it would look like a chosen file.
    const kelString extension = filter.afterLastChar('.', true);
    if (name.isEmpty() || extension.isEmpty() || name.endsWith(extension))
        return name;
    return name + "." + extension;
}

kelString promptFile(bool save, const kelString& title, const kelString& startFolder,
                     const kelString& filter, bool foldersOnly, bool multiple)
{
    // Expanded before the holder is emptied, unlike in the other prompts, so the title, start
    // folder and filter can still use the previous answer.
    const QString caption = expand(title).toQString();
    const QString folder = expand(startFolder).toQString();
    const kelString shownFilter = expand(filter);
    const QString filterText = shownFilter.toQString();
    const QFileDialog::Options folderOption =
        foldersOnly ? QFileDialog::ShowDirsOnly : QFileDialog::Options();
    setResponse(kelString());
    // Nobody could answer a dialog: the command-line tools get no file.
    if (!isGuiMode())
        return kelString();

    kelString answer;
    if (AccessiblePrompts* accessible = accessiblePrompts()) {
        // One path is chosen at a time; a saved name gets the filter's
        // extension as the dialog gives it.
        kelString start, name;
        splitStart(kelString::fromQString(folder), start, name);
        answer = accessible->askPath(start, foldersOnly, name, save);
        // The order of these branches settles combined flags: saving wins over multiple, and
        // multiple over foldersOnly.
        if (save)
            answer = withFilterExtension(answer, shownFilter);
    } else if (save) {
        const QString name =
            QFileDialog::getSaveFileName(nullptr, caption, folder, filterText, nullptr, folderOption);
        answer = withFilterExtension(kelString::fromQString(name), shownFilter);
    } else if (multiple) {
        const QStringList names = QFileDialog::getOpenFileNames(nullptr, caption, folder,
                                                                filterText, nullptr, folderOption);
        answer = kelString::fromQString(names.join(','));
    } else if (foldersOnly) {
        answer = kelString::fromQString(
            QFileDialog::getExistingDirectory(nullptr, caption, folder, QFileDialog::ShowDirsOnly));
    } else {
        answer = kelString::fromQString(
            QFileDialog::getOpenFileName(nullptr, caption, folder, filterText));
    }
    // The next dialog opens where this one was answered.
    rememberDialogAnswer(multiple ? answer.beforeChar(',', false) : answer, foldersOnly);
    setResponse(answer);
    return answer;
}

} // namespace kelTools
