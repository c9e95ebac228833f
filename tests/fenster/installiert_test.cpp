// The program of a Debian package installed in a fresh chroot (tools/debian-chroot paket), as a
// user meets it there: started from the chroot on a private X server of this machine, whose
// abstract socket the chroot shares, with a clean environment. A package for another
// architecture runs there under emulation, several times as slowly, so the waits are long.
//
//   installiert_tests WURZEL [VERSION]
//       as root; WURZEL: the chroot's folder; VERSION: the program's version, if it is not this
//       build's (a later one that an upgrade brought).
#include "fenster/zeit_ablesen.h"
#include "tinte.h"
#include "x_sitzung.h"

#include <gtest/gtest.h>

#include <iostream>
#include <utility>

namespace {

QString wurzel;
QString titel = haupt_titel;

TEST(InstalliertesProgramm, start_zeigt_die_zeit_von_z_und_schliessen_endet_mit_0) {
    XSitzung x;
    Programm programm(x, {},
                      {"env", "-i", "DISPLAY=" + x.display(), "HOME=/root", "LANG=C.UTF-8",
                       "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "chroot", wurzel},
                      "/usr/bin/taktische-zeit");
    warten_bis(
        [&] { return x.ist_sichtbar(dialog_titel) || programm.prozess().waitForFinished(0); },
        120000);
    if (!x.ist_sichtbar(dialog_titel)) {
        fenster_melden(x, "no dialog");
        FAIL() << "the dialog maps";
    }
    // Start right away: Z is preselected.
    const QString haupt = starten(x, titel);
    ASSERT_FALSE(haupt.isEmpty());
    // Under emulation the first picture comes a few seconds after the window: wait until the
    // lettering shows and holds still.
    QRect text;
    warten_bis(
        [&] {
            const QRect jetzt = tinte(x.bildschirmfoto(haupt));
            return !jetzt.isEmpty() && std::exchange(text, jetzt) == jetzt;
        },
        60000);
    EXPECT_FALSE(x.ist_sichtbar(dialog_titel));
    zeigt_die_zeit(x, haupt, 0, "Z");
    x.befehl("wmctrl", {"-c", titel});
    EXPECT_EQ(programm.ende_warten(30000), 0);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: " << argv[0]
                  << " WURZEL [VERSION] (the folder of a chroot the package is in, and the"
                     " version of the program there if it is not this build's)\n";
        return 2;
    }
    wurzel = QString::fromLocal8Bit(argv[1]);
    if (argc == 3)
        titel = haupt_titel_von(QString::fromLocal8Bit(argv[2]));
    return RUN_ALL_TESTS();
}
