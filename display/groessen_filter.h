#pragma once

#include <QObject>

#include <functional>

// Reports every resize and move of the widgets it is installed on, and lets the event pass on.
class GroessenFilter : public QObject {
public:
    GroessenFilter(QObject* parent, std::function<void(QEvent*)> geaendert)
        : QObject(parent), geaendert(std::move(geaendert)) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    std::function<void(QEvent*)> geaendert;
};
