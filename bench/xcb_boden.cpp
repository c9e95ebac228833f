// The machine's floor: an X client that maps one window and wakes once a second on a timerfd,
// doing nothing else. Plain xcb and poll, no toolkit.
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    xcb_connection_t* verbindung = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(verbindung)) {
        std::fputs("xcb_boden: no X display\n", stderr);
        return 1;
    }
    xcb_screen_t* bildschirm = xcb_setup_roots_iterator(xcb_get_setup(verbindung)).data;
    const xcb_window_t fenster = xcb_generate_id(verbindung);
    // The values must follow the order of the mask bits: background pixel first, then event mask.
    const uint32_t werte[] = {bildschirm->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(verbindung, XCB_COPY_FROM_PARENT, fenster, bildschirm->root, 0, 0, 620, 260,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, bildschirm->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, werte);
    const char titel[] = "xcb-Boden";
    xcb_change_property(verbindung, XCB_PROP_MODE_REPLACE, fenster, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, std::strlen(titel), titel);
    xcb_map_window(verbindung, fenster);
    // Requests wait in xcb's buffer; without the flush the loop could sleep before the server had
    // heard of the window.
    xcb_flush(verbindung);

    const int takt = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    // The interval comes first, then the first expiry; a zero expiry would leave the timer
    // disarmed.
    const itimerspec sekunde{{1, 0}, {1, 0}};
    timerfd_settime(takt, 0, &sekunde, nullptr);

    pollfd quellen[] = {{xcb_get_file_descriptor(verbindung), POLLIN, 0}, {takt, POLLIN, 0}};
    for (;;) {
        if (poll(quellen, 2, -1) < 0)
            continue;
        if (quellen[1].revents & POLLIN) {
            // Reading the eight-byte expiry count clears the timer's readiness; otherwise poll
            // would return at once on every pass.
            uint64_t abgelaufen;
            if (read(takt, &abgelaufen, sizeof abgelaufen) < 0)
                return 1;
        }
        // One socket read can queue several events, and poll does not see that queue, so it is
        // drained here.
        while (xcb_generic_event_t* ereignis = xcb_poll_for_event(verbindung))
            std::free(ereignis);
        if (xcb_connection_has_error(verbindung))
            return 0;
    }
}
