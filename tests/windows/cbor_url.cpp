// Converts a CBOR URL tag with an empty string to JSON, built as a value and read from its
// encoding, and prints each result in brackets. Qt without our fix dereferenced a null pointer
// here; the Windows tests run it beside the Qt DLLs that the Windows files ship.
#include <QByteArray>
#include <QCborValue>
#include <QJsonValue>
#include <cstdio>

int main() {
    const QCborValue gebaut(QCborKnownTags::Url, QString());
    const QCborValue gelesen = QCborValue::fromCbor(QByteArray::fromHex("d82060"));
    for (const QCborValue& url : {gebaut, gelesen})
        std::printf("[%s]\n", qPrintable(url.toJsonValue().toString()));
}
