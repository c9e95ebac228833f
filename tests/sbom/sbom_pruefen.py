#!/usr/bin/python3
"""Checks a CycloneDX 1.7 SBOM as someone admitting the program would: against the official
JSON schema, its licences against SPDX's list, the fields that BSI TR-03183-2 v2.1 requires, and,
given the tree it describes, every file in it with its hashes.

    sbom_pruefen.py --schema DIR SBOM [--wurzel DIR [--ausser FILE]...] [--ohne-kontakt NAME]

DIR holds the schema files as the npm package @cyclonedx/cyclonedx-library ships them
(schema-holen). Prints one finding a line, "<where>: <what>", and exits 1 if there is any.
"""

import argparse
import hashlib
import json
import re
import sys
import warnings
from pathlib import Path
from urllib.parse import unquote

import jsonschema

BSI = "bsi:component:"
WERTE = {"executable": {"executable", "non-executable"}, "archive": {"archive", "no archive"},
         "structured": {"structured", "unstructured"}}
SCHEMA_URL = "http://cyclonedx.org/schema/"
# Third-party libraries that a program file may have compiled in, by what each leaves in the
# file: a text of its own, with the library's version where it writes one. (HarfBuzz and
# FreeType write no version; HB_OPTIONS is the variable HarfBuzz reads, pshinter a module of
# FreeType.)
FREMDCODE = (
    ("zlib", rb" (?:de|in)flate (\d+(?:\.\d+)+) Copyright"),
    ("libpng", rb"libpng version (\d+(?:\.\d+)+)"),
    ("pcre2", rb"\x00(10\.\d+) 20\d\d-\d\d-\d\d\x00"),
    ("harfbuzz", rb"\x00HB_OPTIONS\x00"),
    ("freetype", rb"\x00pshinter\x00"),
)


def schema_befunde(bom, ordner):
    haupt = "bom-1.7.SNAPSHOT.schema.json"
    dokumente = {name: json.loads((ordner / name).read_text(encoding="utf-8"))
                 for name in (haupt, "spdx.SNAPSHOT.schema.json",
                              "cryptography-defs.SNAPSHOT.schema.json",
                              "jsf-0.82.SNAPSHOT.schema.json")}
    schema = dokumente[haupt]
    try:
        from referencing import Registry, Resource
        verzeichnis = Registry().with_resources(
            (SCHEMA_URL + name, Resource.from_contents(inhalt))
            for name, inhalt in dokumente.items())
        pruefer = jsonschema.Draft7Validator(schema, registry=verzeichnis,
                                             format_checker=jsonschema.FormatChecker())
    except ImportError:
        # Debian 12's jsonschema resolves references itself.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            aufloeser = jsonschema.RefResolver(
                schema["$id"], schema,
                store={SCHEMA_URL + name: inhalt for name, inhalt in dokumente.items()})
        pruefer = jsonschema.Draft7Validator(schema, resolver=aufloeser,
                                             format_checker=jsonschema.FormatChecker())
    befunde = []
    if bom.get("specVersion") != "1.7":
        befunde.append(f"SBOM: specVersion {bom.get('specVersion')!r}, where 1.7 is checked")
    for fehler in sorted(pruefer.iter_errors(bom), key=lambda f: list(f.absolute_path)):
        ort = "/".join(str(teil) for teil in fehler.absolute_path) or "SBOM"
        befunde.append(f"{ort}: schema: {fehler.message[:200]}")
    return befunde, set(dokumente["spdx.SNAPSHOT.schema.json"]["enum"])


def lizenz_befunde(ausdruck, spdx):
    """What in an SPDX expression is no identifier of SPDX's list (licences and exceptions)
    and no LicenseRef-."""
    teile = re.findall(r"[()]|[^\s()]+", ausdruck)
    unbekannt = []
    erwartet_bezeichner = True
    for teil in teile:
        if teil in "()":
            continue
        if erwartet_bezeichner:
            kern = teil[:-1] if teil.endswith("+") else teil
            if kern not in spdx and not re.fullmatch(r"LicenseRef-[A-Za-z0-9.-]+", kern):
                unbekannt.append(teil)
            erwartet_bezeichner = False
        elif teil in ("AND", "OR", "WITH"):
            erwartet_bezeichner = True
        else:
            unbekannt.append(teil)
    if erwartet_bezeichner:
        unbekannt.append("(incomplete)")
    return unbekannt


def eigenschaften(komponente):
    werte = {}
    for eigenschaft in komponente.get("properties", []):
        werte.setdefault(eigenschaft["name"], []).append(eigenschaft["value"])
    return werte


def hat_kontakt(eintrag):
    return bool(eintrag and (eintrag.get("url") or any(
        k.get("email") for k in eintrag.get("contact", []))))


def auslieferung(komponente):
    """The component's file in the delivery: its path and hashes."""
    for verweis in komponente.get("externalReferences", []):
        if verweis["type"] == "distribution" and "://" not in verweis["url"]:
            return unquote(verweis["url"]), {h["alg"]: h["content"]
                                             for h in verweis.get("hashes", [])}
    return None, {}


def vom_system(komponente):
    """Provided by the system it runs on, not part of the delivery."""
    return komponente.get("isExternal") is True


def bsi_befunde(bom, spdx, ohne_kontakt):
    befunde = []
    metadaten = bom.get("metadata", {})
    ersteller = metadaten.get("manufacturer")
    if not (hat_kontakt(ersteller) or (ersteller and ersteller.get("name") == ohne_kontakt)):
        befunde.append("SBOM: creator (URL or e-mail)")
    if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", metadaten.get("timestamp", "")):
        befunde.append("SBOM: time stamp")
    if not re.fullmatch(r"urn:uuid:[0-9a-f-]{36}", bom.get("serialNumber", "")):
        befunde.append("SBOM: unique URI (serialNumber)")

    alle = [metadaten["component"]] + bom.get("components", [])
    refs = {k["bom-ref"] for k in alle}
    abhaengigkeiten = {d["ref"]: d.get("dependsOn", []) for d in bom.get("dependencies", [])}
    vollstaendig = {ref for z in bom.get("compositions", []) for ref in z.get("dependencies", [])}
    gebraucht = {ref for ziele in abhaengigkeiten.values() for ref in ziele}
    for ref in sorted((set(abhaengigkeiten) | vollstaendig) - refs):
        befunde.append(f"{ref}: named in dependencies or compositions, but not in the SBOM")
    for komponente in alle:
        ref = komponente["bom-ref"]
        if not komponente.get("name"):
            befunde.append(f"{ref}: name")
        if ref not in abhaengigkeiten:
            befunde.append(f"{ref}: dependencies")
        for ziel in abhaengigkeiten.get(ref, []):
            if ziel not in refs:
                befunde.append(f"{ref}: depends on {ziel}, which is not in the SBOM")
        if ref not in vollstaendig:
            befunde.append(f"{ref}: completeness of its dependencies")
        if vom_system(komponente):
            continue
        hersteller = [komponente.get("manufacturer"), komponente.get("supplier")]
        if not any(hat_kontakt(h) for h in hersteller) and not any(
                h and h.get("name") == ohne_kontakt for h in hersteller):
            befunde.append(f"{ref}: creator (URL or e-mail)")
        if not komponente.get("version"):
            befunde.append(f"{ref}: version")
        lizenzen = komponente.get("licenses", [])
        if not lizenzen:
            befunde.append(f"{ref}: licence")
        for lizenz in lizenzen:
            ausdruck = lizenz.get("expression") or lizenz.get("license", {}).get("id", "")
            for falsch in lizenz_befunde(ausdruck, spdx):
                befunde.append(f"{ref}: licence {falsch!r} is no SPDX identifier")
        werte = eigenschaften(komponente)
        for name, erlaubt in WERTE.items():
            if len(werte.get(BSI + name, [])) != 1 or werte[BSI + name][0] not in erlaubt:
                befunde.append(f"{ref}: {BSI}{name}")
        datei, _ = auslieferung(komponente)
        if datei is not None:
            if werte.get(BSI + "filename") != [Path(datei).name]:
                befunde.append(f"{ref}: {BSI}filename")
            if not any(h["alg"] == "SHA-512" for h in komponente.get("hashes", [])):
                befunde.append(f"{ref}: SHA-512")
        elif ref not in gebraucht:
            # No file of its own is right only for code compiled into a file that ships.
            befunde.append(f"{ref}: no file, and compiled into none")
    return befunde


def datei_befunde(bom, wurzel, ausser):
    befunde = []
    komponenten = [bom["metadata"]["component"]] + bom.get("components", [])
    beschrieben = {}
    for komponente in komponenten:
        datei, hashes = auslieferung(komponente)
        if datei is not None:
            beschrieben.setdefault(datei, []).append((komponente["bom-ref"], hashes))
    vorhanden = sorted(str(p.relative_to(wurzel)) for p in wurzel.rglob("*")
                       if p.is_file() and str(p.relative_to(wurzel)) not in ausser)
    for datei in vorhanden:
        if datei not in beschrieben:
            befunde.append(f"{datei}: not in the SBOM")
            continue
        if len(beschrieben[datei]) > 1:
            befunde.append(f"{datei}: in the SBOM more than once")
        inhalt = (wurzel / datei).read_bytes()
        for ref, hashes in beschrieben[datei]:
            for alg, funktion in (("SHA-512", hashlib.sha512), ("SHA-256", hashlib.sha256)):
                if hashes.get(alg) != funktion(inhalt).hexdigest():
                    befunde.append(f"{datei}: {alg} in the SBOM is not the file's")
    for datei in sorted(set(beschrieben) - set(vorhanden)):
        befunde.append(f"{datei}: in the SBOM, but not in the tree")
    return befunde + fremdcode_befunde(bom, wurzel, beschrieben, vorhanden)


def cpe_version(komponente):
    teile = komponente.get("cpe", "").split(":")
    return teile[5] if len(teile) > 5 else None


def fremdcode_befunde(bom, wurzel, beschrieben, vorhanden):
    """Third-party code in a program file that the SBOM does not name as compiled into it,
    with the version the code states (in the component's version or CPE)."""
    komponenten = {k["bom-ref"]: k for k in bom.get("components", [])}
    abhaengigkeiten = {d["ref"]: d.get("dependsOn", []) for d in bom.get("dependencies", [])}
    befunde = []
    for datei in vorhanden:
        inhalt = (wurzel / datei).read_bytes()
        if not inhalt.startswith(b"MZ") and not inhalt.startswith(b"\x7fELF"):
            continue
        drin = [komponenten[ziel] for ref, _ in beschrieben.get(datei, [])
                for ziel in abhaengigkeiten.get(ref, []) if ziel in komponenten]
        for name, muster in FREMDCODE:
            treffer = re.search(muster, inhalt)
            if not treffer:
                continue
            version = treffer.group(1).decode() if treffer.groups() else None
            genannt = [k for k in drin if k.get("name", "").lower() == name]
            if not genannt:
                befunde.append(f"{datei}: holds {name}, which the SBOM does not name in it")
            elif version and not any(version in (k.get("version"), cpe_version(k))
                                     for k in genannt):
                befunde.append(f"{datei}: holds {name} {version}, which the SBOM names as "
                               f"{', '.join(k.get('version', '?') for k in genannt)}")
    return befunde


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sbom")
    parser.add_argument("--schema", required=True, help="folder of the CycloneDX schemas")
    parser.add_argument("--wurzel", help="the tree the SBOM describes")
    parser.add_argument("--ausser", action="append", default=[],
                        help="a file of the tree the SBOM does not list (itself)")
    parser.add_argument("--ohne-kontakt", default="",
                        help="a creator that was given neither URL nor e-mail")
    args = parser.parse_args()

    bom = json.loads(Path(args.sbom).read_text(encoding="utf-8"))
    befunde, spdx = schema_befunde(bom, Path(args.schema))
    befunde += bsi_befunde(bom, spdx, args.ohne_kontakt)
    if args.wurzel:
        befunde += datei_befunde(bom, Path(args.wurzel), set(args.ausser))
    for befund in befunde:
        print(befund)
    sys.exit(1 if befunde else 0)


if __name__ == "__main__":
    main()
