#pragma once

#include "taktische_zeit_app.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs refreshes back to back, each from the event loop as the refresh timer runs them, only
// without the second in between: layout, painting and deferred deletion happen as in a real run.
// nach_jeder is called after each refresh with its number, counted from 0.
inline void aktualisierungen_fahren(TaktischeZeitApp& app, int anzahl,
                                    const std::function<void(int)>& nach_jeder = {}) {
    QEventLoop schleife;
    QTimer takt;
    int nummer = 0;
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        app.zeit_aktualisieren();
        if (nach_jeder)
            nach_jeder(nummer);
        if (++nummer == anzahl)
            schleife.quit();
    });
    takt.start(0);
    schleife.exec();
}
