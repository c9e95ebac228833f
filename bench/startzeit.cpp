// Time from exec to the first window mapped: selects SubstructureNotify on the root window of
// $DISPLAY, then forks and execs the command and waits for the first MapNotify of a managed
// (not override-redirect) window. Prints the milliseconds and ends the command. Meant for a bare
// X server without a window manager, where the program's own map request maps the window.
//
// Usage: startzeit COMMAND [ARGUMENT...]
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: startzeit COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    xcb_connection_t* verbindung = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(verbindung)) {
        std::fputs("startzeit: no X display\n", stderr);
        return 1;
    }
    const xcb_window_t wurzel = xcb_setup_roots_iterator(xcb_get_setup(verbindung)).data->root;
    const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t auswahl =
        xcb_change_window_attributes_checked(verbindung, wurzel, XCB_CW_EVENT_MASK, &maske);
    if (xcb_generic_error_t* fehler = xcb_request_check(verbindung, auswahl)) {
        std::free(fehler);
        std::fputs("startzeit: cannot watch the root window\n", stderr);
        return 1;
    }

    const int x_fd = xcb_get_file_descriptor(verbindung);
    const auto beginn = std::chrono::steady_clock::now();
    const pid_t kind = fork();
    if (kind < 0)
        return 1;
    if (kind == 0) {
        close(x_fd);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    constexpr auto frist = std::chrono::seconds(20);
    bool gezeigt = false;
    while (!gezeigt && std::chrono::steady_clock::now() - beginn < frist) {
        pollfd quelle{x_fd, POLLIN, 0};
        poll(&quelle, 1, 100);
        while (xcb_generic_event_t* ereignis = xcb_poll_for_event(verbindung)) {
            if ((ereignis->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(ereignis)->override_redirect)
                gezeigt = true;
            std::free(ereignis);
        }
        if (xcb_connection_has_error(verbindung))
            break;
    }
    const auto dauer = std::chrono::steady_clock::now() - beginn;

    kill(kind, SIGTERM);
    waitpid(kind, nullptr, 0);
    if (!gezeigt) {
        std::fprintf(stderr, "startzeit: %s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(dauer).count());
    return 0;
}
