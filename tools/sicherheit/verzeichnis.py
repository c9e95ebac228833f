"""The project's record of assessments (sicherheit/bewertungen.toml), read and checked once for
the tools that use it: vex-erzeugen, which makes the security documents from it, and abgleich,
which compares it with the public feeds. A fault raises Fehler with one line that names it.
Only the standard library.
"""

import re
import tomllib
from datetime import date, datetime
from math import floor
from pathlib import Path


class Fehler(Exception):
    pass


def fehler(text):
    raise Fehler(text)


# The products, by the names the record gives them, and how the documents call them.
PRODUKTE = {"debian12": "Debian 12", "debian13": "Debian 13", "windows": "Windows"}
# Names in the record that assess more than one product at once.
GRUPPEN = {"debian": ["debian12", "debian13"]}
# What a product ships that a vulnerability can lie in, by the Debian source it comes from: Qt,
# in every product, and the MinGW-w64 runtime beside the Windows program (GCC's runtime and
# winpthreads). An entry names its own with bestandteil; without, it is Qt.
BESTANDTEILE = {"qt": "Qt", "gcc-mingw-w64": "GCC-Laufzeit von MinGW-w64",
                "mingw-w64": "winpthreads von MinGW-w64"}

STATUS = ("fixed", "known_affected", "known_not_affected", "under_investigation")
BEGRUENDUNGEN = ("component_not_present", "vulnerable_code_not_present",
                 "vulnerable_code_not_in_execute_path",
                 "vulnerable_code_cannot_be_controlled_by_adversary",
                 "inline_mitigations_already_exist")
ABHILFE_ARTEN = ("mitigation", "no_fix_planned", "none_available", "vendor_fix", "workaround")
# What each must name, beyond its status.
PFLICHT = {"fixed": ("ab", "durch"), "known_not_affected": ("begruendung", "nachweis"),
           "known_affected": ("abhilfe", "abhilfe_art"), "under_investigation": ()}
ERLAUBT = {"status", "ab", "durch", "begruendung", "nachweis", "abhilfe", "abhilfe_art"}

DEBIAN_VERSION = r"([0-9]+:)?[0-9][A-Za-z0-9.+~-]*"
DEBIAN_QUELLE = r"[a-z0-9][a-z0-9+.-]+"


def versionsschluessel(version):
    return tuple(int(teil) for teil in version.split("."))


def upstream_version(debian_version):
    """Qt's own version in a Debian version: 6.8.2 of 6.8.2+dfsg-9+deb13u2."""
    ohne_epoche = debian_version.split(":", 1)[-1]
    return re.split(r"[+~]", ohne_epoche.rsplit("-", 1)[0], maxsplit=1)[0]


def lesen(pfad):
    """The record, checked, with each entry's assessments by product in cve["status"]."""
    try:
        with open(pfad, "rb") as f:
            daten = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        fehler(f"{pfad}: {e}")
    name = Path(pfad).name
    erste = daten.get("erste_version")
    if not isinstance(erste, str) or not re.fullmatch(r"[0-9]+(\.[0-9]+)*", erste):
        fehler(f"{name}: erste_version is missing or not a version")
    # When the record was last compared with the feeds, and with which: the documents name both.
    geprueft = daten.get("geprueft_am")
    if not isinstance(geprueft, date) or isinstance(geprueft, datetime):
        fehler(f"{name}: geprueft_am is missing or not a date (2026-12-15)")
    quellen = daten.get("quellen")
    if not isinstance(quellen, list) or not quellen or not all(
            isinstance(q, str) and re.fullmatch(r"https://[^\s\"<>]+", q) for q in quellen):
        fehler(f"{name}: quellen is missing or not a list of https URLs")
    produkte_lesen(name, daten)
    verlauf = daten.get("verlauf") or []
    for eintrag in verlauf:
        if not isinstance(eintrag.get("datum"), datetime) or eintrag["datum"].tzinfo is None \
                or not eintrag.get("text"):
            fehler(f"{name}: every verlauf entry needs a datum with time zone and a text")
    if [e["datum"] for e in verlauf] != sorted(e["datum"] for e in verlauf):
        fehler(f"{name}: verlauf is not in the order of its dates")
    for version, quelle in daten.get("windows_qt", {}).items():
        if not re.fullmatch(r"[0-9]+(\.[0-9]+)*", version) or not isinstance(quelle, str) \
                or not re.fullmatch(DEBIAN_VERSION, quelle):
            fehler(f"{name}: windows_qt: {version} = {quelle!r} is not a release and a "
                   f"Debian version")
    gesehen = set()
    for cve in daten.get("cve") or []:
        kennung = cve.get("id", "")
        if not re.fullmatch(r"CVE-[0-9]{4}-[0-9]{4,}", kennung):
            fehler(f"{name}: {kennung or 'an entry'}: id is not a CVE number")
        if kennung in gesehen:
            fehler(f"{name}: {kennung} is assessed twice")
        gesehen.add(kennung)
        for feld in ("titel", "beschreibung"):
            if not cve.get(feld):
                fehler(f"{name}: {kennung}: {feld} is missing")
        cve.setdefault("bestandteil", "qt")
        if cve["bestandteil"] not in BESTANDTEILE:
            fehler(f"{name}: {kennung}: unknown bestandteil {cve['bestandteil']!r} "
                   f"(known: {', '.join(BESTANDTEILE)})")
        cve["status"] = status_lesen(name, kennung, cve, erste)
        if "cvss_v3" in cve:
            cve["cvss"] = cvss_v3(name, kennung, cve["cvss_v3"])
    return daten


def produkte_lesen(name, daten):
    """What each product takes from Debian: the release whose security data applies to it, the
    source packages that the feeds are asked about, and for the Debian products the version of
    qt6-base that their Debian release came with (Debian's updates follow it)."""
    produkte = daten.get("produkte")
    if not isinstance(produkte, dict) or sorted(produkte) != sorted(PRODUKTE):
        fehler(f"{name}: produkte must describe {', '.join(PRODUKTE)}")
    for produkt, angaben in produkte.items():
        wo = f"{name}: produkte.{produkt}"
        if not isinstance(angaben.get("debian"), str) \
                or not re.fullmatch(r"[a-z]+", angaben["debian"]):
            fehler(f"{wo}: debian is not a Debian code name")
        quellen = angaben.get("quellpakete")
        if not isinstance(quellen, list) or "qt6-base" not in quellen or not all(
                isinstance(q, str) and re.fullmatch(DEBIAN_QUELLE, q) for q in quellen):
            fehler(f"{wo}: quellpakete must list Debian source packages, qt6-base among them")
        if produkt == "windows":
            if set(angaben) != {"debian", "quellpakete"}:
                fehler(f"{wo}: the Windows files take their qt6-base from windows_qt")
        elif not isinstance(angaben.get("qt6_base"), str) \
                or not re.fullmatch(DEBIAN_VERSION, angaben["qt6_base"]):
            fehler(f"{wo}: qt6_base is not a Debian version")


def status_lesen(name, kennung, cve, erste):
    """Each product's assessment, with a group's taken apart."""
    status = {}
    for schluessel, wert in cve.items():
        if not isinstance(wert, dict):
            continue
        produkte = GRUPPEN.get(schluessel, [schluessel])
        for produkt in produkte:
            if produkt not in PRODUKTE:
                fehler(f"{name}: {kennung}: unknown product {schluessel}")
            if produkt in status:
                fehler(f"{name}: {kennung}: {produkt} is assessed twice")
            status[produkt] = wert
        wo = f"{name}: {kennung} {schluessel}"
        art = wert.get("status")
        if art not in STATUS:
            fehler(f"{wo}: unknown status {art!r} (CSAF knows {', '.join(STATUS)})")
        for feld in PFLICHT[art]:
            if not wert.get(feld):
                fehler(f"{wo}: {art} without {feld}")
        fremd = sorted(set(wert) - ERLAUBT)
        if fremd:
            fehler(f"{wo}: unknown field {fremd[0]}")
        if art == "known_not_affected" and wert["begruendung"] not in BEGRUENDUNGEN:
            fehler(f"{wo}: unknown justification {wert['begruendung']!r}")
        if art == "known_affected" and wert["abhilfe_art"] not in ABHILFE_ARTEN:
            fehler(f"{wo}: unknown remediation category {wert['abhilfe_art']!r}")
        if art == "fixed" and (not re.fullmatch(r"[0-9]+(\.[0-9]+)*", wert["ab"])
                               or versionsschluessel(wert["ab"]) < versionsschluessel(erste)):
            fehler(f"{wo}: ab is not a release of the clock: {wert['ab']!r}")
        # "Fixed" in the first release would say that an update was needed, while no release
        # ever shipped the flaw: that is "not affected", with the fix as its evidence.
        if art == "fixed" and wert["ab"] == erste:
            fehler(f"{wo}: fixed in the first release {erste}, which no release shipped "
                   f"unfixed: known_not_affected (vulnerable_code_not_present) names the fix")
    for produkt in PRODUKTE:
        if produkt not in status:
            fehler(f"{name}: {kennung}: no assessment for {produkt}")
    return status


def status_in(cve, produkt, version):
    """What the record says of a product's release of this version: a fix from a later release
    leaves this one affected, with the update as its remedy."""
    wert = cve["status"][produkt]
    if wert["status"] == "fixed" and versionsschluessel(version) < versionsschluessel(wert["ab"]):
        return {"status": "known_affected", "abhilfe_art": "vendor_fix",
                "abhilfe": f"Auf Version {wert['ab']} oder später aktualisieren: {wert['durch']}"}
    return wert


# CVSS 3.1 base scores, computed by FIRST's CVSS 3.1 formulas, for the vectors of the record.
CVSS_WERTE = {"AV": {"N": 0.85, "A": 0.62, "L": 0.55, "P": 0.2}, "AC": {"L": 0.77, "H": 0.44},
              "UI": {"N": 0.85, "R": 0.62}, "C": {"H": 0.56, "L": 0.22, "N": 0},
              "I": {"H": 0.56, "L": 0.22, "N": 0}, "A": {"H": 0.56, "L": 0.22, "N": 0}}
CVSS_PR = {"U": {"N": 0.85, "L": 0.62, "H": 0.27}, "C": {"N": 0.85, "L": 0.68, "H": 0.5}}


def cvss_v3(name, kennung, vektor):
    treffer = re.fullmatch(r"CVSS:3\.1/AV:([NALP])/AC:([LH])/PR:([NLH])/UI:([NR])/S:([UC])"
                           r"/C:([HLN])/I:([HLN])/A:([HLN])", vektor)
    if not treffer:
        fehler(f"{name}: {kennung}: cvss_v3 is not a CVSS 3.1 base vector: {vektor!r}")
    av, ac, pr, ui, s, c, i, a = treffer.groups()
    w = CVSS_WERTE
    iss = 1 - (1 - w["C"][c]) * (1 - w["I"][i]) * (1 - w["A"][a])
    auswirkung = 6.42 * iss if s == "U" else 7.52 * (iss - 0.029) - 3.25 * (iss - 0.02) ** 15
    ausnutzbar = 8.22 * w["AV"][av] * w["AC"][ac] * CVSS_PR[s][pr] * w["UI"][ui]

    def aufrunden(x):
        ganz = round(x * 100000)
        return ganz / 100000.0 if ganz % 10000 == 0 else (floor(ganz / 10000) + 1) / 10.0

    summe = auswirkung + ausnutzbar if s == "U" else 1.08 * (auswirkung + ausnutzbar)
    wert = 0.0 if auswirkung <= 0 else aufrunden(min(summe, 10))
    schwere = ("NONE" if wert == 0 else "LOW" if wert < 4 else "MEDIUM" if wert < 7
               else "HIGH" if wert < 9 else "CRITICAL")
    return {"version": "3.1", "vectorString": vektor, "baseScore": wert, "baseSeverity": schwere}
