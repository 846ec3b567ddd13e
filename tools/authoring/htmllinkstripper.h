// HtmlLinkStripper: replaces every link of one HTML page by the link's text,
// keeping the page as it was in page + ".bak".
//
// The page is read and written as UTF-8 with "\n" line ends, through the
// checked atomic writer: the backup is written first, then the page, each
// replaced only once complete, so a failed run leaves the page (and any
// earlier backup, when the new one cannot be made) as it was, names the file
// and the reason, and answers false.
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
