// HtmlActionPerformer: the actions on lab pages, HTML views and HTML windows
// (loading pages, setting HTML, zooming, calling scripts, printing).
//
// The manager always makes it but registers its names only in the graphical
// application; outside it every action answers 1. Its actions belong to no
// model queue. Views are found afresh by ViewId on each call.
//
// Pages reach these actions too, so a page may set the HTML of, or run a
// script in, only its own view; a file it names for printing must lie in the
// download folder; and what goes to the desktop's browser is only a web or
// mail address or a file of the current module.
//
// Owned by the action manager; main thread only.
#pragma once

#include "app/actions/actionperformer.h"

namespace nuvelo {

class HtmlActionPerformer : public ActionPerformer
{
public:
    int perform(Action& action) override;
    kelStringVector actionNames() const override;
    const Capability* capabilityOf(const kelString& name) const override;

    static const ActionTable<HtmlActionPerformer>& actionTable();

    // The address a lab "WEB" or "EXT" page opens: a web, file or mail
    // address unchanged, any other page as a file URL under the module's
    // folder.
    static kelString externalPageUrl(const kelString& page, const kelString& folder);
    // Whether that address may go to the desktop's handler.
    static bool mayOpenExternally(const kelString& url);

private:
    int loadInstructionPage(Action& action);
    int loadHtmlPage(Action& action);
    int setHtml(Action& action);
    int deleteHtmlWindow(Action& action);
    int scaleHtml(Action& action);
    int printHtmlFile(Action& action);
    int printHtml(Action& action);
    int callJavaScript(Action& action);
};

} // namespace nuvelo
