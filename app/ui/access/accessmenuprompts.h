// AccessMenuPrompts: the program's questions and alerts for a user who cannot
// see the screen. Installed as the toolkit's accessible prompts, it takes
// every prompt and alert through an access menu on the panel while the
// setting "accessible.enabled" is on: the menu speaks the question, the
// arrow keys choose, Enter answers and Escape dismisses.
//
// No state of its own; the controller's prompts wait for the answer in a
// local event loop. Main (GUI) thread only.
#pragma once

#include "toolkit/views/kelprompts.h"

namespace nuvelo {

class AccessMenuPrompts : public kelTools::AccessiblePrompts
{
public:
    kelString askOption(const kelString& question, const kelString& options,
                        const kelString& selected) override;
    kelString askText(const kelString& question, const kelString& initial) override;
    kelString askPath(const kelString& startFolder, bool foldersOnly, const kelString& defaultName,
                      bool saving) override;
    // Closes the menu the panel shows, then reads the message out with one
    // entry "OK" and waits for it.
    void tell(const kelString& message) override;
};

} // namespace nuvelo
