"""Makes a copy of a Liberation Sans font that calls itself Arial, for a test's wine prefix.

Windows has Arial and wine has not; Liberation Sans has Arial's metrics. Qt on Windows finds
fonts through DirectWrite, which goes by the names inside the font file and ignores wine's
font replacements, so the copy itself must be named Arial.

    python3 arial.py LiberationSans-Bold.ttf arialbd.ttf Bold
"""
import sys

from fontTools.ttLib import TTFont

quelle, ziel, stil = sys.argv[1:4]
voll = "Arial" if stil == "Regular" else f"Arial {stil}"
namen = {
    1: "Arial",  # family
    2: stil,  # subfamily
    3: f"Arial {stil} (Liberation)",  # unique id
    4: voll,  # full name
    6: "ArialMT" if stil == "Regular" else f"Arial-{stil}MT",  # PostScript name
    16: "Arial",  # typographic family
    17: stil,  # typographic subfamily
}
schrift = TTFont(quelle)
tabelle = schrift["name"]
for eintrag in list(tabelle.names):
    if eintrag.nameID in namen:
        tabelle.setName(namen[eintrag.nameID], eintrag.nameID, eintrag.platformID,
                        eintrag.platEncID, eintrag.langID)
schrift.save(ziel)
