// The SBOM checker (sbom_pruefen.py) for the tests, with the official CycloneDX schemas that
// schema-holen fetches once from the npm registry.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

struct SbomPruefung {
    int code;
    QStringList befunde;
};

// Runs the checker on an SBOM with further arguments (--wurzel, --ausser, --ohne-kontakt).
inline SbomPruefung sbom_pruefen(const QString& sbom, const QStringList& argumente = {}) {
    static const QString schema = [] {
        QProcess holen;
        holen.start(SBOM_SCHEMA_HOLEN, {});
        holen.waitForFinished(600000);
        return QString::fromUtf8(holen.readAllStandardOutput()).trimmed();
    }();
    QProcess pruefung;
    pruefung.setProcessChannelMode(QProcess::MergedChannels);
    pruefung.start("/usr/bin/python3",
                   QStringList{SBOM_PRUEFEN, "--schema", schema, sbom} + argumente);
    if (!pruefung.waitForFinished(300000))
        return {-1, {"the checker did not end"}};
    const QString ausgabe = QString::fromUtf8(pruefung.readAll()).trimmed();
    return {pruefung.exitCode(), ausgabe.isEmpty() ? QStringList{} : ausgabe.split('\n')};
}

inline QJsonObject sbom_lesen(const QString& datei) {
    QFile json(datei);
    json.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(json.readAll()).object();
}

inline void sbom_schreiben(const QJsonObject& sbom, const QString& datei) {
    QFile json(datei);
    json.open(QIODevice::WriteOnly);
    json.write(QJsonDocument(sbom).toJson());
}

// The SBOM's main component and the others, in one list.
inline QList<QJsonObject> sbom_komponenten(const QJsonObject& sbom) {
    QList<QJsonObject> alle{sbom["metadata"].toObject()["component"].toObject()};
    for (const auto& komponente : sbom["components"].toArray())
        alle << komponente.toObject();
    return alle;
}

// The SBOM with one more component.
inline QJsonObject mit_komponente(QJsonObject sbom, const QJsonObject& komponente) {
    QJsonArray komponenten = sbom["components"].toArray();
    komponenten << komponente;
    sbom["components"] = komponenten;
    return sbom;
}

// The SBOM without the component of one file of the tree.
inline QJsonObject ohne_komponente(QJsonObject sbom, const QString& ref) {
    QJsonArray komponenten;
    for (const auto& komponente : sbom["components"].toArray())
        if (komponente.toObject()["bom-ref"].toString() != ref)
            komponenten << komponente;
    sbom["components"] = komponenten;
    return sbom;
}
