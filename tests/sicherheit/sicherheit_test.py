#!/usr/bin/python3
"""Tests of the security documents (tools/sicherheit): the CSAF documents and the provider
metadata pass BSI's csaf-validator-lib and OASIS's schemas, the CycloneDX VEX passes the
CycloneDX 1.7 schema, every product is a release file with its right digests, faults in the
record stop the generator with one line, and what veroeffentlichen lays out verifies with gpg.

    sicherheit_test.py [unittest arguments, such as a class name]

The release files are small fakes with SBOMs like the real ones, made here; the key is a
throw-away Ed25519 key in a temporary GNUPGHOME. Needs the validator (validator-holen) and the
CycloneDX schemas (tests/sbom/schema-holen), which it fetches if they are not kept yet.
"""

import hashlib
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib
import unittest
import uuid
from pathlib import Path
from urllib.parse import quote

HIER = Path(__file__).resolve().parent
PROJEKT = HIER.parent.parent
ERZEUGEN = PROJEKT / "tools" / "sicherheit" / "vex-erzeugen"
VEROEFFENTLICHEN = PROJEKT / "tools" / "sicherheit" / "veroeffentlichen"
BEWERTUNGEN = PROJEKT / "sicherheit" / "bewertungen.toml"
QT_QUELLE = "6.8.2+dfsg-9+deb13u2"
BASIS = "https://pakete.example.org"

# The release files of a version, by product, as the builds name them.
RELEASE = {
    "debian12": ["taktische-zeit_{v}-1~deb12_amd64.deb", "taktische-zeit_{v}-1~deb12_arm64.deb"],
    "debian13": ["taktische-zeit_{v}-1~deb13_amd64.deb", "taktische-zeit_{v}-1~deb13_arm64.deb"],
    "windows": ["taktische-zeit-{v}-win64-setup.exe", "taktische-zeit-{v}-win64.zip",
                "taktische-zeit-{v}-win64.msi"],
}
# Beside them, files that are no product.
BEIWERK = ["taktische-zeit-dbgsym_{v}-1~deb12_amd64.deb", "SHA256SUMS",
           "taktische-zeit_{v}-1~deb12_amd64.buildinfo"]


def holen(skript):
    return Path(subprocess.run([str(skript)], check=True, capture_output=True,
                               text=True).stdout.strip())


def sbom_pruefung():
    fundort = importlib.util.spec_from_file_location(
        "sbom_pruefen", PROJEKT / "tests" / "sbom" / "sbom_pruefen.py")
    modul = importlib.util.module_from_spec(fundort)
    fundort.loader.exec_module(modul)
    return modul.schema_befunde


# What the Windows SBOM says of Qt's libraries and of the MinGW-w64 runtime, as sbom-erzeugen
# writes it: each library with the Debian package it comes from and that package's source, in
# the versions of the Windows build on Debian 13 (GCC 14.2.0 in the packages of the source
# gcc-mingw-w64, whose own version is 27).
QT_DLLS = ["Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll"]
GCC_LAUFZEIT = ("gcc-mingw-w64-x86-64-posix-runtime", "14.2.0-19+27+b1", "amd64", "gcc-mingw-w64",
                "27")
LAUFZEIT = {"libstdc++-6.dll": GCC_LAUFZEIT, "libgcc_s_seh-1.dll": GCC_LAUFZEIT,
            "libssp-0.dll": GCC_LAUFZEIT,
            "libwinpthread-1.dll": ("mingw-w64-x86-64-dev", "12.0.0-5", "all", "mingw-w64",
                                    "12.0.0-5")}
# And the Debian package's: what the system provides, Qt's libraries among it.
DEBIAN_ABHAENGIG = ["libqt6core6t64", "libqt6gui6t64", "libqt6widgets6t64", "qt6-qpa-plugins",
                    "fonts-liberation", "libc6"]


def quelle(name, version):
    return {"type": "library", "name": name, "version": version,
            "purl": f"pkg:deb/debian/{name}@{quote(version, safe='')}?arch=source"}


def sbom(pfad, version, programm, qt=None, zeit="2026-12-15T13:00:00Z"):
    """An SBOM as the builds write it, as far as the generator reads it."""
    komponenten = []
    if qt:
        for dll in QT_DLLS:
            komponenten.append({"bom-ref": dll, "type": "library", "name": "qt-" + dll,
                                "version": "6.8.2",
                                "cpe": "cpe:2.3:a:qt:qt:6.8.2:*:*:*:*:*:*:*",
                                "pedigree": {"ancestors": [quelle("qt6-base", qt)]}})
        for dll, (paket, v, arch, herkunft, quellversion) in LAUFZEIT.items():
            komponenten.append({"bom-ref": dll, "type": "library", "name": dll, "version": v,
                                "purl": f"pkg:deb/debian/{paket}@{quote(v, safe='')}?arch={arch}",
                                "pedigree": {"ancestors": [quelle(herkunft, quellversion)]}})
    else:
        for paket in DEBIAN_ABHAENGIG:
            komponenten.append({"bom-ref": "deb:" + paket, "type": "library", "name": paket,
                                "purl": f"pkg:deb/debian/{paket}", "isExternal": True})
    pfad.write_text(json.dumps({
        "bomFormat": "CycloneDX", "specVersion": "1.7", "version": 1,
        "serialNumber": uuid.uuid5(uuid.NAMESPACE_URL, str(pfad.name) + version).urn,
        "metadata": {"timestamp": zeit, "component": {
            "bom-ref": programm, "type": "application", "name": "taktische-zeit",
            "version": version, "purl": f"pkg:generic/taktische-zeit@{version}"}},
        "components": komponenten}), encoding="utf-8")


def release_anlegen(ordner, version, qt=QT_QUELLE, zeit="2026-12-15T13:00:00Z"):
    """Fake release files of one version, each with its own content, and their SBOMs."""
    ordner.mkdir(parents=True, exist_ok=True)
    namen = []
    for produkt, muster in RELEASE.items():
        for m in muster:
            name = m.format(v=version)
            (ordner / name).write_bytes(f"{name} {os.urandom(8).hex()}".encode())
            namen.append(name)
            if produkt != "windows":
                sbom(ordner / (name.removesuffix(".deb") + ".cdx.json"), version,
                     "usr/bin/taktische-zeit", zeit=zeit)
    sbom(ordner / f"taktische-zeit-{version}-win64.cdx.json", version, "taktische-zeit.exe",
         qt=qt, zeit=zeit)
    for m in BEIWERK:
        (ordner / m.format(v=version)).write_text("kein Produkt\n")
    return namen


def erzeugen(bewertungen, *ordner, ausgabe):
    return subprocess.run([str(ERZEUGEN), "--bewertungen", str(bewertungen),
                           "--release-dateien", *map(str, ordner), "--basis-url", BASIS,
                           "--kontakt", "E-Mail: sicherheit@example.org", "--ausgabe",
                           str(ausgabe)], capture_output=True, text=True)


def csaf_pruefen(*dateien):
    return subprocess.run(["node", str(HIER / "csaf_pruefen.mjs"), str(VALIDATOR),
                           *map(str, dateien)], capture_output=True, text=True)


def streuwerte(pfad):
    inhalt = pfad.read_bytes()
    return hashlib.sha256(inhalt).hexdigest(), hashlib.sha512(inhalt).hexdigest()


def dateinamen(dokument):
    """Each release file's product: its file name and digests, as the CSAF document states
    them."""
    ergebnis = {}
    for produkt in dokument["product_tree"]["full_product_names"]:
        if "hashes" not in produkt["product_identification_helper"]:
            continue
        (streuwert,) = produkt["product_identification_helper"]["hashes"]
        werte = {h["algorithm"]: h["value"] for h in streuwert["file_hashes"]}
        ergebnis[produkt["product_id"]] = (streuwert["filename"], werte["sha256"], werte["sha512"])
    return ergebnis


def bestandteile(dokument):
    """Each relationship's product: the component and the release file it ties together."""
    return {b["full_product_name"]["product_id"]: (b["product_reference"],
                                                   b["relates_to_product_reference"])
            for b in dokument["product_tree"].get("relationships", [])}


def status_von(schwachstelle):
    return {i: art for art, ids in schwachstelle["product_status"].items() for i in ids}


def setUpModule():
    global VALIDATOR, CDX_SCHEMA
    VALIDATOR = holen(HIER / "validator-holen")
    CDX_SCHEMA = holen(PROJEKT / "tests" / "sbom" / "schema-holen")


class Dokumente(unittest.TestCase):
    """The project's own record over the release files of 2.0."""

    @classmethod
    def setUpClass(cls):
        cls.arbeit = Path(tempfile.mkdtemp())
        cls.namen = release_anlegen(cls.arbeit / "release", "2.0")
        lauf = erzeugen(BEWERTUNGEN, cls.arbeit / "release", ausgabe=cls.arbeit / "aus")
        assert lauf.returncode == 0, lauf.stderr
        cls.csaf = cls.arbeit / "aus" / "quenlark-taktische-zeit-vex-2_0.json"
        cls.cdx = cls.arbeit / "aus" / "quenlark-taktische-zeit-vex-2_0.cdx.json"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.arbeit)

    def test_geschrieben_wird_das_vex_der_version_und_kein_hinweis(self):
        self.assertEqual(sorted(p.name for p in (self.arbeit / "aus").iterdir()),
                         sorted([self.csaf.name, self.cdx.name]))

    def test_csaf_validator_ohne_fehler_und_warnung(self):
        lauf = csaf_pruefen(self.csaf)
        self.assertEqual(lauf.returncode, 0, lauf.stdout + lauf.stderr)

    def test_cyclonedx_vex_nach_dem_schema_1_7(self):
        befunde, _ = sbom_pruefung()(json.loads(self.cdx.read_text()), CDX_SCHEMA)
        self.assertEqual(befunde, [])

    def test_jede_release_datei_mit_ihren_streuwerten(self):
        produkte = dateinamen(json.loads(self.csaf.read_text()))
        self.assertEqual(sorted(n for n, _, _ in produkte.values()), sorted(self.namen))
        for name, sha256, sha512 in produkte.values():
            with self.subTest(name):
                self.assertEqual((sha256, sha512), streuwerte(self.arbeit / "release" / name))

    # What each file ships, by the CPE and package URL a scanner finds it by, and the files
    # that ship it. The Debian packages' Qt is the record's; the Windows files' comes from
    # their SBOM.
    BESTANDTEILE = {
        "QT-debian12": ("cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*",
                        "pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-10?arch=source&distro=debian-12",
                        "debian12"),
        "QT-debian13": ("cpe:2.3:a:qt:qt:6.8.2:*:*:*:*:*:*:*",
                        "pkg:deb/debian/qt6-base@6.8.2%2Bdfsg-9?arch=source&distro=debian-13",
                        "debian13"),
        "QT-6.8.2+dfsg-9+deb13u2": ("cpe:2.3:a:qt:qt:6.8.2:*:*:*:*:*:*:*",
                                    "pkg:deb/debian/qt6-base@6.8.2%2Bdfsg-9%2Bdeb13u2?arch=source",
                                    "windows"),
        "GCC-MINGW-W64-27": ("cpe:2.3:a:gnu:gcc:14.2.0:*:*:*:*:*:*:*",
                             "pkg:deb/debian/gcc-mingw-w64@27?arch=source", "windows"),
        "MINGW-W64-12.0.0-5": (None, "pkg:deb/debian/mingw-w64@12.0.0-5?arch=source", "windows"),
    }

    def test_bestandteile_mit_cpe_und_purl_in_jeder_datei(self):
        dokument = json.loads(self.csaf.read_text())
        dateien = dateinamen(dokument)
        teile = {p["product_id"]: p["product_identification_helper"]
                 for p in dokument["product_tree"]["full_product_names"]
                 if p["product_id"] not in dateien}
        self.assertEqual(sorted(teile), sorted(self.BESTANDTEILE))
        beziehungen = bestandteile(dokument)
        for kennung, (cpe, purl, produkt) in self.BESTANDTEILE.items():
            with self.subTest(kennung):
                self.assertEqual((teile[kennung].get("cpe"), teile[kennung]["purl"]), (cpe, purl))
                erwartet = sorted(m.format(v="2.0") for m in RELEASE[produkt])
                self.assertEqual(sorted(dateien[d][0] for t, d in beziehungen.values()
                                        if t == kennung), erwartet)
        self.assertEqual({b["category"] for b in dokument["product_tree"]["relationships"]},
                         {"default_component_of"})

    def test_aussage_ueber_qt_erreicht_jede_datei(self):
        """What the record says of a file holds for the Qt in it; the runtime beside the
        Windows program, in which no Qt flaw lies, is not affected."""
        dokument = json.loads(self.csaf.read_text())
        for schwachstelle in dokument["vulnerabilities"]:
            status = status_von(schwachstelle)
            begruendung = {i: f["label"] for f in schwachstelle.get("flags", [])
                           for i in f["product_ids"]}
            for kennung, (teil, datei) in bestandteile(dokument).items():
                with self.subTest(cve=schwachstelle["cve"], produkt=kennung):
                    if teil.startswith("QT-"):
                        self.assertEqual(status[kennung], status[datei])
                        self.assertEqual(begruendung.get(kennung), begruendung.get(datei))
                    else:
                        self.assertEqual((status[kennung], begruendung[kennung]),
                                         ("known_not_affected", "component_not_present"))

    def test_quellen_und_pruefdatum_in_den_verweisen(self):
        with open(BEWERTUNGEN, "rb") as f:
            verzeichnis = tomllib.load(f)
        verweise = json.loads(self.csaf.read_text())["document"]["references"]
        extern = [v for v in verweise if v["category"] == "external"]
        self.assertEqual([v["url"] for v in extern], verzeichnis["quellen"])
        for verweis in extern:
            self.assertIn(verzeichnis["geprueft_am"].isoformat(), verweis["summary"])

    def test_cyclonedx_verweist_in_die_sbom_jeder_datei(self):
        seriennummern = {json.loads(p.read_text())["serialNumber"].removeprefix("urn:uuid:")
                         for p in (self.arbeit / "release").glob("*.cdx.json")}
        for eintrag in json.loads(self.cdx.read_text())["vulnerabilities"]:
            verwiesen = {re.match(r"urn:cdx:([0-9a-f-]+)/1#", a["ref"]).group(1)
                         for a in eintrag["affects"]}
            with self.subTest(eintrag["bom-ref"]):
                self.assertTrue(verwiesen <= seriennummern)
                erwartet = 1 if eintrag["bom-ref"].endswith("windows") else 2
                self.assertEqual(len(verwiesen), erwartet)

    def test_aussagen_wie_im_verzeichnis(self):
        """Each release file's status, justification, evidence and fix as the record has them,
        in CSAF and in CycloneDX."""
        with open(BEWERTUNGEN, "rb") as f:
            verzeichnis = tomllib.load(f)
        dokument = json.loads(self.csaf.read_text())
        produkt_von = {i: n for i, (n, _, _) in dateinamen(dokument).items()}
        # A component in a file says what the file says.
        produkt_von.update({i: produkt_von[d] for i, (t, d) in bestandteile(dokument).items()
                            if t.startswith("QT-")})
        cdx = {v["bom-ref"]: v["analysis"] for v in json.loads(self.cdx.read_text())["vulnerabilities"]}
        schwachstellen = {v["cve"]: v for v in dokument["vulnerabilities"]}
        self.assertEqual(sorted(schwachstellen), sorted(c["id"] for c in verzeichnis["cve"]))
        for cve in verzeichnis["cve"]:
            v = schwachstellen[cve["id"]]
            for schluessel, wert in cve.items():
                if not isinstance(wert, dict):
                    continue
                for produkt in {"debian": ["debian12", "debian13"]}.get(schluessel, [schluessel]):
                    dateien = sorted(m.format(v="2.0") for m in RELEASE[produkt])
                    with self.subTest(cve=cve["id"], produkt=produkt):
                        genannt = sorted(produkt_von[i] for i in v["product_status"][wert["status"]]
                                         if produkt_von.get(i) in dateien)
                        # Each file, and the Qt in it.
                        self.assertEqual(genannt, sorted(dateien * 2))
                        if wert["status"] == "known_not_affected":
                            for art, feld, schl in (("flags", "label", "begruendung"),
                                                    ("threats", "details", "nachweis")):
                                gefunden = {e[feld] for e in v[art] for i in e["product_ids"]
                                            if produkt_von.get(i) in dateien}
                                self.assertEqual(gefunden, {wert[schl]})
                            self.assertEqual(cdx[f"{cve['id']}-{produkt}"]["detail"],
                                             wert["nachweis"])
                        if wert["status"] == "fixed":
                            gefunden = {e["details"] for e in v["remediations"]
                                        for i in e["product_ids"] if produkt_von.get(i) in dateien}
                            self.assertEqual(gefunden, {wert["durch"]})
                        self.assertEqual(cdx[f"{cve['id']}-{produkt}"]["state"], {
                            "fixed": "resolved", "known_not_affected": "not_affected",
                            "known_affected": "exploitable",
                            "under_investigation": "in_triage"}[wert["status"]])

    def test_jede_cve_fuer_jede_datei_und_jeden_bestandteil_bewertet(self):
        dokument = json.loads(self.csaf.read_text())
        alle = set(dateinamen(dokument)) | set(bestandteile(dokument))
        for schwachstelle in dokument["vulnerabilities"]:
            genannt = [p for ids in schwachstelle["product_status"].values() for p in ids]
            with self.subTest(schwachstelle["cve"]):
                self.assertEqual(sorted(genannt), sorted(alle))

    def test_gleiche_eingaben_gleiche_bytes(self):
        lauf = erzeugen(BEWERTUNGEN, self.arbeit / "release", ausgabe=self.arbeit / "noch")
        self.assertEqual(lauf.returncode, 0, lauf.stderr)
        for datei in (self.csaf, self.cdx):
            with self.subTest(datei.name):
                self.assertEqual((self.arbeit / "noch" / datei.name).read_bytes(),
                                 datei.read_bytes())


# A record of two releases: a flaw of the Windows build, fixed in 2.0.1, one under
# investigation, and one in the MinGW-w64 runtime that no release shipped.
ZWEI_VERSIONEN = """
erste_version = "2.0"
geprueft_am = 2027-01-10
quellen = ["https://security-tracker.debian.org/tracker/data/json",
           "https://github.com/CVEProject/cvelistV5"]
[windows_qt]
"2.0" = "6.8.2+dfsg-9+deb13u2"
"2.0.1" = "6.8.2+dfsg-9+deb13u3"
[produkte.debian12]
debian = "bookworm"
qt6_base = "6.4.2+dfsg-10"
quellpakete = ["qt6-base", "qt6-wayland"]
[produkte.debian13]
debian = "trixie"
qt6_base = "6.8.2+dfsg-9"
quellpakete = ["qt6-base", "qt6-wayland"]
[produkte.windows]
debian = "trixie"
quellpakete = ["qt6-base"]
[[verlauf]]
datum = 2027-01-10T09:00:00Z
text = "CVE-2099-0001 in 2.0.1 behoben."
[[cve]]
id = "CVE-2099-0001"
titel = "Qt: ein erfundener Fehler"
beschreibung = "Nur für den Test."
cvss_v3 = "CVSS:3.1/AV:N/AC:L/PR:N/UI:R/S:U/C:H/I:H/A:H"
[cve.windows]
status = "fixed"
ab = "2.0.1"
durch = "qt6-base 6.8.2+dfsg-9+deb13u3."
[cve.debian]
status = "known_not_affected"
begruendung = "vulnerable_code_not_present"
nachweis = "Nur Windows."
[[cve]]
id = "CVE-2099-0002"
titel = "Qt: ein zweiter erfundener Fehler"
beschreibung = "Nur für den Test."
[cve.windows]
status = "under_investigation"
[cve.debian]
status = "under_investigation"
nachweis = "Wird geprüft."
[[cve]]
id = "CVE-2099-0003"
titel = "GCC-Laufzeit: ein erfundener Fehler"
beschreibung = "Nur für den Test."
bestandteil = "gcc-mingw-w64"
[cve.windows]
status = "known_not_affected"
begruendung = "vulnerable_code_not_present"
nachweis = "Die Laufzeit enthält die Korrektur."
[cve.debian]
status = "known_not_affected"
begruendung = "component_not_present"
nachweis = "Die Debian-Pakete liefern keine Laufzeit von MinGW-w64 aus."
"""


class Sicherheitshinweis(unittest.TestCase):
    """A security release: 2.0.1 fixes what 2.0 shipped."""

    @classmethod
    def setUpClass(cls):
        cls.arbeit = Path(tempfile.mkdtemp())
        (cls.arbeit / "bewertungen.toml").write_text(ZWEI_VERSIONEN)
        release_anlegen(cls.arbeit / "2.0", "2.0")
        release_anlegen(cls.arbeit / "2.0.1", "2.0.1", qt="6.8.2+dfsg-9+deb13u3",
                        zeit="2027-01-10T12:00:00Z")
        cls.lauf = erzeugen(cls.arbeit / "bewertungen.toml", cls.arbeit / "2.0",
                            cls.arbeit / "2.0.1", ausgabe=cls.arbeit / "aus")
        assert cls.lauf.returncode == 0, cls.lauf.stderr
        cls.aus = cls.arbeit / "aus"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.arbeit)

    def test_hinweis_nur_fuer_die_version_die_behebt(self):
        self.assertEqual(sorted(p.name for p in self.aus.glob("*-sa-*")),
                         ["quenlark-taktische-zeit-sa-2_0_1.json"])

    def test_alle_dokumente_ohne_fehler_und_warnung(self):
        lauf = csaf_pruefen(*sorted(self.aus.glob("*[0-9].json")))
        self.assertEqual(lauf.returncode, 0, lauf.stdout + lauf.stderr)
        befunde, _ = sbom_pruefung()(
            json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0.cdx.json").read_text()),
            CDX_SCHEMA)
        self.assertEqual(befunde, [])

    def test_hinweis_nennt_behobene_und_betroffene_windows_dateien(self):
        hinweis = json.loads((self.aus / "quenlark-taktische-zeit-sa-2_0_1.json").read_text())
        namen = {i: n for i, (n, _, _) in dateinamen(hinweis).items()}
        (schwachstelle,) = hinweis["vulnerabilities"]
        # The files, and the Qt in each; the runtime beside it is not affected.
        namen.update({i: namen[d] for i, (t, d) in bestandteile(hinweis).items()
                      if t.startswith("QT-")})
        status = {art: sorted(namen[i] for i in ids if i in namen)
                  for art, ids in schwachstelle["product_status"].items()
                  if art != "known_not_affected"}
        self.assertEqual(status, {
            "fixed": sorted(m.format(v="2.0.1") for m in RELEASE["windows"] * 2),
            "known_affected": sorted(m.format(v="2.0") for m in RELEASE["windows"] * 2)})
        (score,) = schwachstelle["scores"]
        self.assertEqual((score["cvss_v3"]["baseScore"], score["cvss_v3"]["baseSeverity"]),
                         (8.8, "HIGH"))
        self.assertIn("2.0.1", " ".join(r["details"] for r in schwachstelle["remediations"]
                                        if r["category"] == "vendor_fix"))

    def test_schwachstelle_der_laufzeit_trifft_deren_bestandteil(self):
        """A flaw in GCC's runtime: the record's statement holds for that runtime in each
        Windows file, and its CycloneDX twin points at the runtime's DLLs."""
        vex = json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0.json").read_text())
        (schwachstelle,) = [v for v in vex["vulnerabilities"] if v["cve"] == "CVE-2099-0003"]
        nachweis = {i: t["details"] for t in schwachstelle["threats"] for i in t["product_ids"]}
        for kennung, (teil, datei) in bestandteile(vex).items():
            with self.subTest(kennung):
                if teil.startswith("GCC-MINGW-W64-"):
                    self.assertEqual(nachweis[kennung], "Die Laufzeit enthält die Korrektur.")
                else:
                    self.assertIn("liegt in GCC-Laufzeit von MinGW-w64", nachweis[kennung])
        cdx = json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0.cdx.json").read_text())
        (eintrag,) = [v for v in cdx["vulnerabilities"] if v["bom-ref"] == "CVE-2099-0003-windows"]
        self.assertEqual(sorted(a["ref"].split("#")[1] for a in eintrag["affects"]),
                         ["libgcc_s_seh-1.dll", "libssp-0.dll", "libstdc%2B%2B-6.dll",
                          "taktische-zeit.exe"])

    def test_vex_der_aelteren_version_sagt_betroffen_mit_abhilfe(self):
        vex = json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0.cdx.json").read_text())
        (eintrag,) = [v for v in vex["vulnerabilities"] if v["bom-ref"] == "CVE-2099-0001-windows"]
        self.assertEqual((eintrag["analysis"]["state"], eintrag["analysis"]["response"]),
                         ("exploitable", ["update"]))

    def test_revisionen_aus_dem_verlauf(self):
        vex_alt = json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0.json").read_text())
        vex_neu = json.loads((self.aus / "quenlark-taktische-zeit-vex-2_0_1.json").read_text())
        # 2.0 was released before the change of the record, 2.0.1 after it.
        self.assertEqual(vex_alt["document"]["tracking"]["version"], "2")
        self.assertEqual(vex_neu["document"]["tracking"]["version"], "1")
        self.assertEqual(vex_neu["document"]["tracking"]["initial_release_date"],
                         "2027-01-10T12:00:00.000Z")


class FehlerImVerzeichnis(unittest.TestCase):
    """A fault in the record or the files stops the generator with one line that names it."""

    FAELLE = [
        ("Begründung fehlt", 'begruendung = "vulnerable_code_not_present"\n', "",
         r"CVE-2099-0001 debian: known_not_affected without begruendung"),
        ("unbekanntes Produkt", "[cve.debian]", "[cve.debian11]",
         r"CVE-2099-0001: unknown product debian11"),
        ("unbekannter Status", 'status = "under_investigation"\n[cve.debian]',
         'status = "investigating"\n[cve.debian]',
         r"CVE-2099-0002 windows: unknown status 'investigating'"),
        ("unbekannte Begründung", '"vulnerable_code_not_present"', '"not_relevant"',
         r"CVE-2099-0001 debian: unknown justification 'not_relevant'"),
        ("behoben ohne Korrektur", 'durch = "qt6-base 6.8.2+dfsg-9+deb13u3."\n', "",
         r"CVE-2099-0001 windows: fixed without durch"),
        ("Produkt nicht bewertet", '[cve.windows]\nstatus = "under_investigation"\n', "",
         r"CVE-2099-0002: no assessment for windows"),
        ("Prüfdatum fehlt", "geprueft_am = 2027-01-10\n", "",
         r"geprueft_am is missing or not a date"),
        ("Prüfdatum mit Uhrzeit", "geprueft_am = 2027-01-10", "geprueft_am = 2027-01-10T09:00:00Z",
         r"geprueft_am is missing or not a date"),
        ("Quellen fehlen", "quellen = [", "alte_quellen = [",
         r"quellen is missing or not a list of https URLs"),
        ("Quelle ohne https", '"https://github.com', '"http://github.com',
         r"quellen is missing or not a list of https URLs"),
        ("Produkt ohne Herkunft", '[produkte.windows]\ndebian = "trixie"\nquellpakete = ["qt6-base"]\n',
         "", r"produkte must describe debian12, debian13, windows"),
        ("Debian ohne Qt-Version", 'qt6_base = "6.4.2+dfsg-10"\n', "",
         r"produkte.debian12: qt6_base is not a Debian version"),
        ("behoben in der ersten Version", 'ab = "2.0.1"', 'ab = "2.0"',
         r"CVE-2099-0001 windows: fixed in the first release 2.0, which no release shipped "
         r"unfixed"),
        ("unbekannter Bestandteil", 'bestandteil = "gcc-mingw-w64"', 'bestandteil = "libc"',
         r"CVE-2099-0003: unknown bestandteil 'libc'"),
        ("Windows mit anderem Qt gebaut", '"2.0.1" = "6.8.2+dfsg-9+deb13u3"',
         '"2.0.1" = "6.8.2+dfsg-9+deb13u4"',
         r"taktische-zeit-2.0.1-win64.cdx.json: Qt built from qt6-base 6.8.2\+dfsg-9\+deb13u3, "
         r"the record assessed 6.8.2\+dfsg-9\+deb13u4"),
    ]

    def test_faelle(self):
        with tempfile.TemporaryDirectory() as arbeit:
            arbeit = Path(arbeit)
            release_anlegen(arbeit / "2.0.1", "2.0.1", qt="6.8.2+dfsg-9+deb13u3")
            for name, alt, neu, meldung in self.FAELLE:
                with self.subTest(name):
                    self.assertIn(alt, ZWEI_VERSIONEN)
                    (arbeit / "b.toml").write_text(ZWEI_VERSIONEN.replace(alt, neu, 1))
                    lauf = erzeugen(arbeit / "b.toml", arbeit / "2.0.1", ausgabe=arbeit / "aus")
                    self.assertNotEqual(lauf.returncode, 0)
                    self.assertEqual(lauf.stdout, "")
                    self.assertEqual(len(lauf.stderr.splitlines()), 1, lauf.stderr)
                    self.assertRegex(lauf.stderr, "^vex-erzeugen: b.toml: " + meldung
                                     if "Qt built" not in meldung else "^vex-erzeugen: " + meldung)


class Veroeffentlichen(unittest.TestCase):
    """The CSAF provider's folder, signed with a throw-away key."""

    @classmethod
    def setUpClass(cls):
        cls.arbeit = Path(tempfile.mkdtemp())
        cls.gpg = dict(os.environ, GNUPGHOME=str(cls.arbeit / "gnupg"),
                       SOURCE_DATE_EPOCH="1797000000")
        (cls.arbeit / "gnupg").mkdir(mode=0o700)
        subprocess.run(["gpg", "--batch", "--quiet", "--passphrase", "", "--quick-gen-key",
                        "Paketquelle Test <pakete@example.org>", "ed25519", "sign", "1y"],
                       env=cls.gpg, check=True, capture_output=True)
        schluessel = subprocess.run(["gpg", "--batch", "--with-colons", "--list-keys"],
                                    env=cls.gpg, check=True, capture_output=True, text=True)
        cls.fingerabdruck = re.search(r"^fpr:+([0-9A-F]{40}):", schluessel.stdout, re.M).group(1)
        # The key as the apt repository hands it out: a binary export.
        cls.schluesselbund = cls.arbeit / "taktische-zeit-archive-keyring.pgp"
        cls.schluesselbund.write_bytes(subprocess.run(
            ["gpg", "--batch", "--export", cls.fingerabdruck], env=cls.gpg, check=True,
            capture_output=True).stdout)
        release_anlegen(cls.arbeit / "release", "2.0")
        cls.web = cls.arbeit / "web"
        lauf = cls.veroeffentlichen()
        assert lauf.returncode == 0, lauf.stderr
        cls.csaf = cls.web / ".well-known" / "csaf"

    @classmethod
    def veroeffentlichen(cls, *mehr, bewertungen=BEWERTUNGEN):
        return subprocess.run([str(VEROEFFENTLICHEN), str(cls.web), "--release-dateien",
                               str(cls.arbeit / "release"), "--schluessel", cls.fingerabdruck,
                               "--basis-url", BASIS, "--kontakt", "pakete@example.org",
                               "--bewertungen", str(bewertungen), *mehr],
                              env=cls.gpg, capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        # The agent that gpg started for the key's home ends with it.
        subprocess.run(["gpgconf", "--kill", "gpg-agent"], env=cls.gpg, capture_output=True)
        shutil.rmtree(cls.arbeit)

    def vex_stand(self):
        """The published VEX's tracking: its version and last change."""
        return json.loads((self.csaf / "2026" / "quenlark-taktische-zeit-vex-2_0.json")
                          .read_text())["document"]["tracking"]

    def dateien(self):
        return {p.relative_to(self.web): p.read_bytes()
                for p in sorted(self.web.rglob("*")) if p.is_file()}

    def pruefen_wie_ein_nutzer(self, *argumente):
        """gpg as SECURITY.md has it, in a GNUPGHOME of its own that knows no key."""
        with tempfile.TemporaryDirectory() as leer:
            return subprocess.run(["gpg", "--batch", "--status-fd", "1", "--no-default-keyring",
                                   "--keyring", str(self.schluesselbund), *argumente],
                                  env=dict(os.environ, GNUPGHOME=leer), capture_output=True,
                                  text=True)

    def test_anbieterordner_wie_csaf_ihn_verlangt(self):
        jahr = self.csaf / "2026"
        for name in ("quenlark-taktische-zeit-vex-2_0.json",
                     "quenlark-taktische-zeit-vex-2_0.cdx.json"):
            for endung in ("", ".sha256", ".sha512", ".asc"):
                with self.subTest(name + endung):
                    self.assertTrue((jahr / (name + endung)).is_file())
        self.assertEqual((self.csaf / "index.txt").read_text(),
                         "2026/quenlark-taktische-zeit-vex-2_0.json\n")
        # Changed last when the record last changed after the release, or at the release.
        stand = self.vex_stand()["current_release_date"]
        self.assertEqual((self.csaf / "changes.csv").read_text(),
                         f'"2026/quenlark-taktische-zeit-vex-2_0.json","{stand}"\n')
        self.assertTrue((self.csaf / "openpgp" / f"{self.fingerabdruck}.asc").is_file())

    def test_anbieter_metadaten_nach_dem_schema(self):
        metadaten = json.loads((self.csaf / "provider-metadata.json").read_text())
        self.assertEqual(metadaten["pgp_keys"][0]["fingerprint"], self.fingerabdruck)
        lauf = csaf_pruefen(self.csaf / "provider-metadata.json",
                            *sorted(self.csaf.glob("2026/*[0-9].json")))
        self.assertEqual(lauf.returncode, 0, lauf.stdout + lauf.stderr)

    def test_signaturen_und_pruefsummen_stimmen(self):
        for asc in sorted(self.csaf.rglob("*.asc")):
            if asc.parent.name == "openpgp":
                continue
            with self.subTest(asc.name):
                lauf = self.pruefen_wie_ein_nutzer("--verify", str(asc),
                                                   str(asc.with_suffix("")))
                self.assertEqual(lauf.returncode, 0, lauf.stderr)
                self.assertRegex(lauf.stdout, rf"VALIDSIG {self.fingerabdruck} ")
        for art in ("sha256", "sha512"):
            for summe in sorted(self.csaf.rglob("*." + art)):
                with self.subTest(summe.name):
                    lauf = subprocess.run([art + "sum", "--check", "--quiet", summe.name],
                                          cwd=summe.parent, capture_output=True, text=True)
                    self.assertEqual(lauf.returncode, 0, lauf.stdout + lauf.stderr)

    def test_geaendertes_dokument_faellt_auf(self):
        """A document changed after signing no longer verifies."""
        with tempfile.TemporaryDirectory() as kopie:
            original = self.csaf / "2026" / "quenlark-taktische-zeit-vex-2_0.json"
            geaendert = Path(kopie) / original.name
            geaendert.write_bytes(original.read_bytes().replace(b"known_not_affected", b"fixed", 1))
            lauf = self.pruefen_wie_ein_nutzer("--verify", str(original) + ".asc", str(geaendert))
            self.assertNotEqual(lauf.returncode, 0)

    def test_security_txt(self):
        text = (self.web / ".well-known" / "security.txt").read_text()
        lauf = self.pruefen_wie_ein_nutzer("--verify",
                                           str(self.web / ".well-known" / "security.txt"))
        self.assertRegex(lauf.stdout, rf"VALIDSIG {self.fingerabdruck} ")
        felder = dict(re.findall(r"^([A-Za-z-]+): (.*)$", text, re.M))
        self.assertEqual(felder["Contact"], "mailto:pakete@example.org")
        self.assertEqual(felder["CSAF"], f"{BASIS}/.well-known/csaf/provider-metadata.json")
        self.assertEqual(felder["Preferred-Languages"], "de, en")
        # 360 days after SOURCE_DATE_EPOCH, 2026-12-11T14:40:00Z.
        self.assertEqual(felder["Expires"], "2027-12-06T14:40:00.000Z")
        self.assertEqual(re.findall(r"^Policy: (.*)$", text, re.M),
                         [f"{BASIS}/sicherheit/SECURITY.md", f"{BASIS}/sicherheit/SICHERHEIT.md"])
        self.assertIn("Schwachstellen bitte melden an: pakete@example.org",
                      (self.web / "sicherheit" / "SICHERHEIT.md").read_text())

    def test_zweiter_lauf_aendert_nichts(self):
        vorher = self.dateien()
        lauf = self.veroeffentlichen()
        self.assertEqual(lauf.returncode, 0, lauf.stderr)
        self.assertEqual(self.dateien(), vorher)

    def test_geaenderte_bewertung_ohne_verlauf_wird_abgelehnt(self):
        with tempfile.TemporaryDirectory() as ordner:
            bewertungen = Path(ordner) / "bewertungen.toml"
            bewertungen.write_text(BEWERTUNGEN.read_text().replace(
                "liest keine Bilddateien", "liest gar keine Bilddateien", 1))
            vorher = self.dateien()
            lauf = self.veroeffentlichen(bewertungen=bewertungen)
            self.assertNotEqual(lauf.returncode, 0)
            self.assertEqual(lauf.stderr.splitlines(), [
                "veroeffentlichen: 2026/quenlark-taktische-zeit-vex-2_0.json changed but kept "
                f"version {self.vex_stand()['version']}: add an entry to verlauf in "
                "bewertungen.toml"])
            self.assertEqual(self.dateien(), vorher)

    def test_ohne_kontakt_kein_anbieterordner(self):
        with tempfile.TemporaryDirectory() as leer:
            lauf = subprocess.run([str(VEROEFFENTLICHEN), leer, "--release-dateien",
                                   str(self.arbeit / "release"), "--schluessel",
                                   self.fingerabdruck, "--basis-url", BASIS,
                                   "--betreuer", "Quenlark <adresse-bitte-setzen>"],
                                  env=self.gpg, capture_output=True, text=True)
            self.assertNotEqual(lauf.returncode, 0)
            self.assertEqual(len(lauf.stderr.splitlines()), 1, lauf.stderr)
            self.assertIn("SICHERHEIT_KONTAKT", lauf.stderr)
            self.assertEqual(list(Path(leer).iterdir()), [])


if __name__ == "__main__":
    unittest.main()
