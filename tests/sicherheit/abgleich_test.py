#!/usr/bin/python3
"""Tests of the comparison of the record with the public feeds (tools/sicherheit/abgleich), on
small feeds beside this file (abgleich/): Debian's security tracker as its JSON is served, and
CVE records in the CVE Program's JSON 5 form laid out as its public list lays them out, with a
record that answers all of them. Each kind of gap is changed in on its own and must be named; a
feed that cannot be read must fail, not pass. The two version orders it relies on are checked
against dpkg and against the CVE schema's rules.

    abgleich_test.py [unittest arguments, such as a class name]
"""

import importlib.machinery
import importlib.util
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HIER = Path(__file__).resolve().parent
PROJEKT = HIER.parent.parent
ABGLEICH = PROJEKT / "tools" / "sicherheit" / "abgleich"
FEEDS = HIER / "abgleich"


def abgleich_modul():
    sys.dont_write_bytecode = True
    lader = importlib.machinery.SourceFileLoader("abgleich", str(ABGLEICH))
    modul = importlib.util.module_from_spec(importlib.util.spec_from_loader("abgleich", lader))
    lader.exec_module(modul)
    return modul


def eintrag(toml, kennung):
    """A CVE's whole entry in a record, up to the next one."""
    treffer = re.search(rf'\[\[cve\]\]\nid = "{kennung}"\n.*?(?=\[\[cve\]\]|\Z)', toml, re.S)
    return treffer.group()


class Abgleich(unittest.TestCase):
    def setUp(self):
        self.ordner = Path(tempfile.mkdtemp())
        shutil.copytree(FEEDS, self.ordner, dirs_exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.ordner)

    def abgleichen(self, tracker="tracker.json", cve_liste="cves"):
        return subprocess.run([str(ABGLEICH), "--bewertungen",
                               str(self.ordner / "bewertungen.toml"), "--tracker", tracker,
                               "--cve-liste", cve_liste], cwd=self.ordner, capture_output=True,
                              text=True)

    def aendern(self, datei, alt, neu):
        pfad = self.ordner / datei
        text = pfad.read_text()
        if callable(alt):
            alt = alt(text)
        self.assertIn(alt, text)
        pfad.write_text(text.replace(alt, neu, 1))

    def befunde(self, lauf):
        return [z for z in lauf.stdout.splitlines() if re.match(r"CVE-[0-9]+-[0-9]+ ", z)]

    def test_vollstaendiges_verzeichnis_besteht_und_nennt_stand_und_quellen(self):
        lauf = self.abgleichen()
        self.assertEqual((lauf.returncode, lauf.stderr), (0, ""), lauf.stdout)
        self.assertEqual(self.befunde(lauf), [])
        self.assertIn("last checked 2099-06-01", lauf.stdout)
        for quelle in ("https://security-tracker.debian.org/tracker/data/json",
                       "https://github.com/CVEProject/cvelistV5"):
            self.assertIn(f"  {quelle}\n", lauf.stdout)
        # Of the records, the rejected one, another product's, the old-style one without a
        # product and the one for Linux only are not Qt's on Windows.
        saetze = list((FEEDS / "cves").rglob("CVE-*.json"))
        nicht_qt_windows = {"CVE-2099-1008", "CVE-2099-1007", "CVE-2024-0001", "CVE-2099-1009"}
        self.assertTrue(nicht_qt_windows <= {s.stem for s in saetze})
        self.assertIn(f"({len(saetze)} CVE records, {len(saetze) - len(nicht_qt_windows)} about Qt "
                      f"on Windows)", lauf.stdout)

    # Each: what is changed, in which file, and what must then be listed, and nothing else.
    DEB13 = "6.8.2+dfsg-9+deb13u2"
    FAELLE = [
        ("CVE des Trackers fehlt im Verzeichnis", "bewertungen.toml",
         lambda t: eintrag(t, "CVE-2099-1004"), "",
         ["CVE-2099-1004 debian12 (qt6-wayland 6.4.2-1 in bookworm): Debian's tracker has it "
          "open, and the record has no entry",
          "CVE-2099-1004 debian13 (qt6-wayland 6.8.2-3 in trixie): Debian's tracker has it "
          "open, and the record has no entry"]),
        ("erst in einer neueren Version behoben, als das Verzeichnis sagt", "tracker.json",
         '"fixed_version": "6.8.2+dfsg-9+deb13u1"', '"fixed_version": "6.8.2+dfsg-9+deb13u3"',
         [f"CVE-2099-1001 debian13 (qt6-base {DEB13} in trixie): Debian's tracker has it fixed "
          f"only in 6.8.2+dfsg-9+deb13u3, but the record says vulnerable_code_not_present",
          f"CVE-2099-1001 windows 2.0 (qt6-base {DEB13} in trixie): Debian's tracker has it "
          f"fixed only in 6.8.2+dfsg-9+deb13u3, but the record says vulnerable_code_not_present"]),
        # A record as Qt's CNA writes them, whose only platform is a kind of machine, not a system.
        ("Plattform »64 bit« schließt Windows nicht aus", "bewertungen.toml",
         lambda t: eintrag(t, "CVE-2026-107157"), "",
         ["CVE-2026-107157 windows 2.0 (Qt 6.8.2): its CVE record (CVE-2026-107157.json) has Qt "
          "6.8.2 affected, and the record has no entry"]),
        ("nur unter Windows, aus dem CVE-Datensatz", "bewertungen.toml",
         lambda t: eintrag(t, "CVE-2099-1003"), "",
         ["CVE-2099-1003 windows 2.0 (Qt 6.8.2): its CVE record (CVE-2099-1003.json) has Qt "
          "6.8.2 affected, and the record has no entry"]),
        ("behoben in dem, was ausgeliefert wird, verzeichnet als in Prüfung", "bewertungen.toml",
         'status = "known_not_affected"\nbegruendung = "vulnerable_code_not_present"\n'
         'nachweis = "Debian 13 hat die Korrektur seit 6.8.2+dfsg-9+deb13u2."',
         'status = "under_investigation"',
         [f"CVE-2099-1005 debian13 (qt6-base {DEB13} in trixie): Debian's tracker has it fixed "
          f"in {DEB13}, which ships, but the record says under_investigation"]),
        ("laut Verzeichnis betroffen, laut Tracker nie betroffen",
         "bewertungen.toml",
         'status = "known_not_affected"\nbegruendung = "vulnerable_code_not_present"\n'
         'nachweis = "Laut Debian nicht betroffen."',
         'status = "known_affected"\nabhilfe_art = "none_available"\nabhilfe = "Keine."',
         [f"CVE-2099-1002 debian13 (qt6-base {DEB13} in trixie): Debian's tracker has trixie "
          f"never affected, but the record says known_affected"]),
        # Debian's "never affected" is also how it marks a flaw that only Windows has: for the
        # Windows files, an affected answer stands against it.
        ("nur unter Windows betroffen, laut Tracker nie in Debian", "bewertungen.toml",
         'status = "known_not_affected"\nbegruendung = "component_not_present"\n'
         'nachweis = "Qt für Windows wird ohne QtNetwork gebaut."',
         'status = "known_affected"\nabhilfe_art = "vendor_fix"\nabhilfe = "Update."', []),
        ("der Windows-Bau aus einem Qt vor Debians Korrektur", "bewertungen.toml",
         '"2.0" = "6.8.2+dfsg-9+deb13u2"', '"2.0" = "6.8.2+dfsg-9"',
         ["CVE-2099-1001 windows 2.0 (qt6-base 6.8.2+dfsg-9 in trixie): Debian's tracker has "
          "it fixed only in 6.8.2+dfsg-9+deb13u1, but the record says "
          "vulnerable_code_not_present",
          "CVE-2099-1005 windows 2.0 (qt6-base 6.8.2+dfsg-9 in trixie): Debian's tracker has "
          "it fixed only in 6.8.2+dfsg-9+deb13u2, but the record says "
          "vulnerable_code_not_present"]),
    ]

    def test_jede_luecke_wird_genannt(self):
        for name, datei, alt, neu, erwartet in self.FAELLE:
            with self.subTest(name):
                shutil.copytree(FEEDS, self.ordner, dirs_exist_ok=True)
                self.aendern(datei, alt, neu)
                lauf = self.abgleichen()
                self.assertEqual(lauf.stderr, "")
                self.assertEqual(self.befunde(lauf), erwartet, lauf.stdout)
                self.assertEqual(lauf.returncode, 1 if erwartet else 0)

    def test_undetermined_ohne_eintrag_wird_genannt(self):
        """A CVE that Debian has not yet judged for a release still needs an answer."""
        self.aendern("tracker.json", '"status": "resolved", "repositories": {"trixie": '
                     '"6.8.2+dfsg-9", "trixie-security": "6.8.2+dfsg-9+deb13u2"}, '
                     '"fixed_version": "0", "urgency": "not yet assigned"',
                     '"status": "undetermined", "repositories": {"trixie": "6.8.2+dfsg-9"}, '
                     '"urgency": "not yet assigned"')
        self.aendern("bewertungen.toml", lambda t: eintrag(t, "CVE-2099-1003"), "")
        lauf = self.abgleichen()
        self.assertIn("CVE-2099-1003 debian13 (qt6-base 6.8.2+dfsg-9 in trixie): Debian's "
                      "tracker has it undetermined, and the record has no entry",
                      self.befunde(lauf))
        self.assertEqual(lauf.returncode, 1)

    # Each: what is done to a feed or the call, and the one line that says why it stops.
    UNLESBAR = [
        ("Tracker abgeschnitten", "tracker.json", '{"qt6-base": ', {},
         r"tracker\.json is not JSON"),
        ("Tracker ohne Quellpakete", "tracker.json", '{"openssl": {}}', {},
         r"tracker\.json names none of the record's source packages"),
        ("Tracker als Liste", "tracker.json", "[]", {},
         r"tracker\.json is not the tracker's JSON"),
        ("Tracker fehlt", None, None, {"tracker": "fehlt.json"},
         r"cannot read the tracker"),
        ("Tracker über http", None, None,
         {"tracker": "http://security-tracker.debian.org/tracker/data/json"},
         r"the tracker is read over https only"),
        ("CVE-Liste leer", None, None, {"cve_liste": "tracker.json"}, r"no folder tracker\.json"),
        ("CVE-Liste ohne Datensätze", "cves/leer/README", "", {"cve_liste": "cves/leer"},
         r"no CVE records \(CVE-\*\.json\) in cves/leer"),
        ("CVE-Datensatz kaputt", "cves/2099/1xxx/CVE-2099-1011.json",
         '{"dataType": "CVE_RECORD", "product": "Qt"', {},
         r"cves/2099/1xxx/CVE-2099-1011\.json is no CVE record in JSON 5 form"),
    ]

    def test_unlesbarer_feed_ist_kein_leerer(self):
        for name, datei, inhalt, argumente, meldung in self.UNLESBAR:
            with self.subTest(name):
                shutil.rmtree(self.ordner)
                shutil.copytree(FEEDS, self.ordner)
                if datei:
                    (self.ordner / datei).parent.mkdir(parents=True, exist_ok=True)
                    (self.ordner / datei).write_text(inhalt)
                lauf = self.abgleichen(**argumente)
                self.assertEqual(lauf.returncode, 2, lauf.stdout + lauf.stderr)
                self.assertEqual(len(lauf.stderr.splitlines()), 1, lauf.stderr)
                self.assertRegex(lauf.stderr, "^abgleich: " + meldung)

    # An entry of the tracker in a form it does not have: its format changed, and nothing it
    # says can be trusted to be read right.
    FREMDE_FORM = [
        ('"bookworm": {"status": "open", "repositories": {"bookworm": "6.4.2-1"}',
         '"bookworm": {"status": "fixed", "repositories": {"bookworm": "6.4.2-1"}',
         "qt6-wayland CVE-2099-1004 bookworm: status 'fixed' is not one the tracker knows"),
        ('"fixed_version": "0", "urgency": "unimportant"', '"urgency": "unimportant"',
         "qt6-base CVE-2099-1002 trixie: resolved without fixed_version"),
    ]

    def test_tracker_in_fremder_form(self):
        for alt, neu, meldung in self.FREMDE_FORM:
            with self.subTest(meldung):
                shutil.copytree(FEEDS, self.ordner, dirs_exist_ok=True)
                self.aendern("tracker.json", alt, neu)
                lauf = self.abgleichen()
                self.assertEqual((lauf.returncode, lauf.stderr),
                                 (2, f"abgleich: tracker.json: {meldung}\n"))

    def test_release_ohne_eintrag_im_tracker_wird_abgelehnt(self):
        """A release the tracker does not name would pass with every CVE of it unseen."""
        self.aendern("bewertungen.toml", 'debian = "bookworm"', 'debian = "bookwrom"')
        lauf = self.abgleichen()
        self.assertEqual((lauf.returncode, lauf.stderr),
                         (2, "abgleich: tracker.json has no entry for bookwrom, the release of "
                             "the record's produkte.debian12\n"))

    def test_verzeichnis_ohne_pruefdatum_wird_abgelehnt(self):
        self.aendern("bewertungen.toml", "geprueft_am = 2099-06-01\n", "")
        lauf = self.abgleichen()
        self.assertEqual(lauf.returncode, 2)
        self.assertEqual(lauf.stderr, "abgleich: bewertungen.toml: geprueft_am is missing or not "
                                      "a date (2026-12-15)\n")


class Herunterladen(unittest.TestCase):
    """The tracker from its address: a download cut short, or one redirected to plain http,
    stops the comparison instead of passing for a tracker read."""

    class Antwort:
        def __init__(self, adresse, lesen):
            self.adresse, self.lesen = adresse, lesen

        def __enter__(self):
            return self

        def __exit__(self, *_):
            return False

        def geturl(self):
            return self.adresse

        def read(self):
            return self.lesen()

    def test_abgebrochen_oder_umgeleitet(self):
        import http.client
        import urllib.request
        from unittest import mock

        def abgebrochen():
            raise http.client.IncompleteRead(b'{"qt6-base": {', 10_000_000)

        adresse = "https://security-tracker.debian.org/tracker/data/json"
        faelle = [
            ("abgebrochen", self.Antwort(adresse, abgebrochen), "cannot fetch"),
            ("nach http umgeleitet",
             self.Antwort("http://security-tracker.debian.org/tracker/data/json",
                          lambda: b'{"qt6-base": {}}'), "not over https"),
        ]
        modul = abgleich_modul()
        for name, antwort, meldung in faelle:
            with self.subTest(name), mock.patch.object(urllib.request, "urlopen",
                                                       return_value=antwort), \
                    mock.patch("sys.stderr") as fehlerausgabe:
                with self.assertRaises(SystemExit) as ende:
                    modul.tracker_lesen(adresse)
                self.assertEqual(ende.exception.code, 2)
                self.assertIn(meldung, "".join(a.args[0] for a in
                                               fehlerausgabe.write.call_args_list))


class Quellpakete(unittest.TestCase):
    """The record asks the feeds about every Debian source whose binaries the clock's package
    of this machine's release depends on or recommends: the Qt packages debian/control names,
    and the Qt libraries the program links, which debhelper adds to Depends."""

    def test_jede_qt_quelle_im_verzeichnis(self):
        import tomllib
        release = subprocess.run(["sh", "-c", ". /etc/os-release && echo $VERSION_CODENAME"],
                                 capture_output=True, text=True).stdout.strip()
        with open(PROJEKT / "sicherheit" / "bewertungen.toml", "rb") as f:
            produkte = tomllib.load(f)["produkte"]
        produkt = [p for p, a in produkte.items() if p != "windows" and a["debian"] == release]
        if not produkt:
            self.skipTest(f"the record has no product for {release}")
        steuerdatei = (PROJEKT / "debian" / "control").read_text()
        paket = re.search(r"^Package: taktische-zeit\n(.*?)(?:\n\n|\Z)", steuerdatei,
                          re.S | re.M).group(1)
        felder = " ".join(re.findall(r"^(?:Depends|Recommends):((?:.*\n?)(?:[ \t].*\n?)*)",
                                     paket, re.M))
        namen = sorted(set(re.findall(r"\b(qt6-[a-z0-9.+-]*[a-z0-9]|libqt6[a-z0-9.+-]*)", felder)))
        self.assertIn("qt6-qpa-plugins", namen)
        # The libraries, in whichever name this release gives them (libqt6core6t64 on 13).
        namen += ["libqt6core6*", "libqt6gui6*", "libqt6widgets6*"]
        # A pattern also matches what dpkg merely knows of (state "un", as the names that Debian
        # 13's t64 transition replaced): only what is installed counts.
        lauf = subprocess.run(["dpkg-query", "-W",
                               "-f=${db:Status-Abbrev} ${Package} ${source:Package}\n", *namen],
                              capture_output=True, text=True)
        quellen = {paket: quelle for status, paket, quelle in
                   (z.split() for z in lauf.stdout.splitlines() if len(z.split()) == 3)
                   if status == "ii"}
        for name in namen:
            with self.subTest(name):
                treffer = [q for p, q in quellen.items()
                           if re.fullmatch(name.replace("*", ".*"), p)]
                self.assertTrue(treffer, f"{name} is not installed: make test installs it")
                for quelle in treffer:
                    self.assertIn(quelle, produkte[produkt[0]]["quellpakete"])


class Versionen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.modul = abgleich_modul()

    # Pairs whose order dpkg decides: epochs, ~ before the end and before letters, letters
    # before other characters, digit runs by value, a missing revision.
    DEBIAN = [
        ("6.8.2+dfsg-9", "6.8.2+dfsg-9+deb13u1"), ("6.8.2+dfsg-9+deb13u2", "6.8.2+dfsg-9+deb13u10"),
        ("6.8.2~rc1+dfsg-1", "6.8.2+dfsg-1"), ("1:6.4.2-1", "6.8.2-1"),
        ("6.4.2+dfsg-10", "6.4.2+dfsg-9"),
        ("1.0", "1.0-0"), ("1.0~~", "1.0~"), ("1.0a", "1.0+"), ("1.0.0", "1.0"), ("2:1.0", "1:9.9"),
        ("6.8.2+dfsg-9+deb13u2", "6.8.2+dfsg-9+deb13u2"), ("0.9-1~bpo12+1", "0.9-1"),
        ("1.2.3-1.1", "1.2.3-1+b1"), ("007", "7"),
    ]

    def test_debians_reihenfolge_wie_dpkg(self):
        for a, b in self.DEBIAN:
            for links, rechts in ((a, b), (b, a)):
                with self.subTest(links=links, rechts=rechts):
                    erwartet = next(z for op, z in (("lt", -1), ("eq", 0), ("gt", 1))
                                    if subprocess.run(["dpkg", "--compare-versions", links, op,
                                                       rechts]).returncode == 0)
                    self.assertEqual(self.modul.debian_vergleichen(links, rechts), erwartet)

    # Product entries in CVE JSON 5 form, and what they say of a version.
    BEREICH = {"defaultStatus": "unaffected", "versions": [
        {"status": "affected", "version": "5.15.0", "lessThanOrEqual": "6.8.3",
         "versionType": "python"},
        {"status": "unaffected", "version": "6.8.4", "versionType": "python"},
        {"status": "affected", "version": "6.9.0", "lessThan": "6.9.2", "versionType": "python"}]}
    AENDERUNGEN = {"versions": [
        {"status": "affected", "version": "6.0.0", "lessThan": "6.*", "versionType": "semver",
         "changes": [{"at": "6.8.4", "status": "unaffected"},
                     {"at": "6.5.9", "status": "unaffected"},
                     {"at": "6.6.0", "status": "affected"}]}]}
    OHNE_GRENZE = {"versions": [{"status": "affected", "version": "0", "lessThan": "*",
                                 "versionType": "custom"}]}
    GIT = {"defaultStatus": "unknown", "versions": [
        {"status": "affected", "version": "abc123", "lessThan": "def456", "versionType": "git"}]}
    FAELLE = [
        (BEREICH, "5.14.2", "unaffected"), (BEREICH, "5.15.0", "affected"),
        (BEREICH, "6.8.2", "affected"), (BEREICH, "6.8.3", "affected"),
        (BEREICH, "6.8.4", "unaffected"), (BEREICH, "6.8.5", "unaffected"),
        (BEREICH, "6.9.1", "affected"), (BEREICH, "6.9.2", "unaffected"),
        (BEREICH, "6.9.0-beta1", "unaffected"),
        (AENDERUNGEN, "6.5.8", "affected"), (AENDERUNGEN, "6.5.9", "unaffected"),
        (AENDERUNGEN, "6.7.0", "affected"), (AENDERUNGEN, "6.8.2", "affected"),
        (AENDERUNGEN, "6.8.4", "unaffected"), (AENDERUNGEN, "6.10.1", "unaffected"),
        (AENDERUNGEN, "7.0.0", "unknown"), (AENDERUNGEN, "5.15.2", "unknown"),
        (OHNE_GRENZE, "6.8.2", "affected"), (GIT, "6.8.2", "unknown"),
    ]

    def test_status_einer_qt_version(self):
        for produkt, version, erwartet in self.FAELLE:
            with self.subTest(version=version, produkt=produkt["versions"][0]):
                self.assertEqual(self.modul.status_fuer(produkt, version), erwartet)


if __name__ == "__main__":
    unittest.main()
