// The prompts: modal questions to the user. Each one leaves its answer in the
// data holder "PROMPT_USER_RESPONSE" (empty group) as well as returning it, so
// actions and scripts that run afterwards can read it as a macro; while a
// dialog is up that holder is empty.
//
// Without GUI mode (the command-line tools) every prompt shows nothing and
// answers at once: the empty text (no file), or false.
//
// While the setting "accessible.enabled" is on and a higher layer has
// installed the accessible forms (the access menus), every prompt asks
// through them instead of a dialog, for a user who cannot see the screen,
// and answers with the same result and holder value as its dialog would.
//
// Main thread only. Each dialog is made for the call and gone when it
// returns; its nested event loop keeps timers, repaints and queued signals
// running while it waits. The text, yes/no and choice dialogs are placed
// from their real size and stay wholly on the screen however long their
// question (kelonscreen.h). Titles, labels and defaults may hold data-holder
// macros, which are expanded before they are shown.
#pragma once

#include "toolkit/text/kelstring.h"

class QWidget;

namespace kelTools {

extern const char* const kPromptResponseHolder; // "PROMPT_USER_RESPONSE"

// The accessible forms of the prompts. Each one waits until the user has
// answered and gives the empty text when the question was dismissed.
class AccessiblePrompts
{
public:
    virtual ~AccessiblePrompts() = default;
    // One of the comma-separated options, the option `selected` offered first.
    virtual kelString askOption(const kelString& question, const kelString& options,
                                const kelString& selected) = 0;
    virtual kelString askText(const kelString& question, const kelString& initial) = 0;
    // A path below the start folder; when saving, a file name (offered as
    // `defaultName`) is asked first and the folder chosen afterwards.
    virtual kelString askPath(const kelString& startFolder, bool foldersOnly,
                              const kelString& defaultName, bool saving) = 0;
    // Reads the message out and waits for it to be acknowledged.
    virtual void tell(const kelString& message) = 0;
};

// Installs the accessible forms (not owned; null removes them) and returns
// the ones they replace.
AccessiblePrompts* setAccessiblePrompts(AccessiblePrompts* prompts);
// The installed forms while "accessible.enabled" is on; null otherwise.
AccessiblePrompts* accessiblePrompts();

// A line of text; the empty text when cancelled.
kelString promptText(const kelString& title, const kelString& label, const kelString& defaultText,
                     QWidget* parent = nullptr);

// Yes or No; the answer is true only when Yes was chosen. The holder gets
// "yes" or "no".
bool promptYesNo(const kelString& title, const kelString& question, bool defaultNo,
                 QWidget* parent = nullptr);

// One of the comma-separated answers: a list to pick from (in reverse order
// of the text, sorted on request) or a box with one button per answer (an
// answer holding "cancel" is the escape button). No answers at all ask for a
// line of text instead.
kelString promptChoice(bool asList, const kelString& title, const kelString& answers,
                       const kelString& defaultAnswer, bool sort);

// The file and folder choosers. Several chosen files come back joined by ','.
kelString promptFile(bool save, const kelString& title, const kelString& startFolder,
                     const kelString& filter, bool foldersOnly, bool multiple);

// The name a save dialog answers: the filter's extension (its text after the
// last '.') is appended with a '.' unless the name already ends with it. An
// empty name, or a filter without a '.', leaves the name as it is.
kelString withFilterExtension(const kelString& name, const kelString& filter);

} // namespace kelTools
