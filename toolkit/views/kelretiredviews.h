// Views taken out of a window and deleted later (deleteLater) live on until
// the event loop runs again. kelStopListeningInTree makes every listener in
// the widget tree (the root and all its descendants) stop listening at once,
// so that an event broadcast in the same call (a new lab's
// "ExperimentLoaded") reaches none of them. Main thread only.
#pragma once

class QObject;

void kelStopListeningInTree(QObject* root);
