/*
 * Passes resize and move events to a callback, then leaves them unconsumed.
 */
#include "groessen_filter.h"

#include <QEvent>

bool GroessenFilter::eventFilter(QObject* objekt, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        geaendert(event);
    return QObject::eventFilter(objekt, event);
}
