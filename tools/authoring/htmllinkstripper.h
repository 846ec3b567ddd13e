// HtmlLinkStripper: replaces every link of one HTML page by the link's text,
// keeping the page as it was in page + ".bak".
//
// The page is read and written as UTF-8 with "\n" line ends. The result is
// written through a save file, renamed over the page only once it is
// complete and the backup exists, so a failed run leaves the page (and any
// earlier backup, when the new one cannot be made) as it was.
#pragma once

#include "toolkit/text/kelstring.h"

class kelOutputStream;

namespace nuvelo {

class HtmlLinkStripper
{
public:
    static bool run(const kelString& path, kelOutputStream& output);

    // One line with its links replaced by their texts. A "<a href=" without a
    // complete link on the line is left as it is.
    static QString stripLine(QString line);
};

} // namespace nuvelo
