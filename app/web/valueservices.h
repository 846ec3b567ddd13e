// The bridge services that read and set values: expression evaluation, data
// holders (one, a list, whole groups), application settings, context macros
// and the lab's scene list. Rows of the BridgeServices table; each answers at
// once. What a page may read or write is PageAccess's decision. Main thread
// only.
#pragma once

namespace nuvelo {

struct BridgeRequest;

namespace ValueServices {

void evaluateExpression(BridgeRequest& request);
void dataHolderGroupValues(BridgeRequest& request);
void dataHolderValues(BridgeRequest& request);
void applicationSettings(BridgeRequest& request);
void dataHolderValue(BridgeRequest& request);
void sceneData(BridgeRequest& request);
void setContextMacro(BridgeRequest& request);
void clearContextMacros(BridgeRequest& request);

} // namespace ValueServices

} // namespace nuvelo
