/*
 * Walks a QObject tree and stops each object in it that is also a Listener; a null root does
 * nothing.
 */
#include "toolkit/views/kelretiredviews.h"

#include "toolkit/events/listener.h"

#include <QObject>

void kelStopListeningInTree(QObject* root)
{
    if (!root)
        return;
    QList<QObject*> tree = root->findChildren<QObject*>();
    // findChildren leaves out the object it is called on.
    tree.prepend(root);
    for (QObject* object : tree) {
        if (auto* listener = dynamic_cast<Listener*>(object))
            listener->stopListening(kelString());
    }
}
