// The bridge services about lab modules and files: the list of local
// modules, a page's rendering events, text files a page saves, module
// downloads and their cancelling, and the module question files of the
// default user. Rows of the BridgeServices table. Main thread only.
//
// A page writes text files only below the user's own files folder
// (<download folder>/<user id>/files), by a relative path without "..",
// and module question files only of a module installed locally.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

struct BridgeRequest;

namespace ModuleServices {

void localModules(BridgeRequest& request);
void webLayerEvent(BridgeRequest& request);
void textFile(BridgeRequest& request);
void downloadModule(BridgeRequest& request);
void cancelModuleDownload(BridgeRequest& request);
void moduleQuestions(BridgeRequest& request);

} // namespace ModuleServices

} // namespace nuvelo
