#include "hauptfenster.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

bool zeigt_etwas(const QWidget* kind) {
    if (kind->isWindow() || kind->isHidden())
        return false;
    const auto* label = qobject_cast<const QLabel*>(kind);
    return !label || !label->text().isEmpty();
}

// A plain QWidget would be offered as a "filler" with every child, shown or not.
class HauptfensterZugang : public QAccessibleWidget {
public:
    explicit HauptfensterZugang(QWidget* fenster)
        : QAccessibleWidget(fenster, QAccessible::Window) {}

    int childCount() const override { return angeboten().size(); }

    QAccessibleInterface* child(int index) const override {
        const QList<QObject*> kinder = angeboten();
        if (index < 0 || index >= kinder.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kinder[index]);
    }

    int indexOfChild(const QAccessibleInterface* kind) const override {
        return kind ? angeboten().indexOf(kind->object()) : -1;
    }

private:
    QList<QObject*> angeboten() const {
        QList<QObject*> kinder;
        for (QWidget* kind : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (zeigt_etwas(kind))
                kinder.append(kind);
        return kinder;
    }
};

// Qt asks the factories with the most derived class name first, which only this one knows.
QAccessibleInterface* zugang_erzeugen(const QString& klasse, QObject* objekt) {
    if (klasse != QLatin1String(Hauptfenster::staticMetaObject.className()))
        return nullptr;
    return new HauptfensterZugang(static_cast<Hauptfenster*>(objekt));
}

} // namespace

Hauptfenster::Hauptfenster() {
    // Installing an installed factory again does nothing.
    QAccessible::installFactory(zugang_erzeugen);
}
