// A Wayland clipboard owner that never answers. It offers text in the types given on its
// command line, prints "ready" once the compositor has its selection, then prints
// "send TYPE" for each request for its text and keeps that pipe open without writing to it,
// as a hung program would. It prints "cancelled" when another selection replaces it. Each line
// on its input is answered with "synced" once the compositor has handled everything before it
// (a round trip); end of input ends it.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

struct Globals
{
    wl_seat *seat = nullptr;
    wl_data_device_manager *manager = nullptr;
};

void Global(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0)
        globals->manager = static_cast<wl_data_device_manager *>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface, version < 3 ? version : 3));
}

void GlobalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener kRegistry = {Global, GlobalRemove};

std::vector<int> g_unanswered;

void Target(void *, wl_data_source *, const char *) {}

void Send(void *, wl_data_source *, const char *type, std::int32_t fd)
{
    std::printf("send %s\n", type);
    std::fflush(stdout);
    g_unanswered.push_back(fd); // never written, never closed
}

void Cancelled(void *, wl_data_source *)
{
    std::printf("cancelled\n");
    std::fflush(stdout);
}

void DropPerformed(void *, wl_data_source *) {}
void Finished(void *, wl_data_source *) {}
void Action(void *, wl_data_source *, std::uint32_t) {}

const wl_data_source_listener kSource = {Target, Send, Cancelled, DropPerformed, Finished, Action};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TYPE...\n", argv[0]);
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "the compositor has no seat or no clipboard\n");
        return 1;
    }
    wl_data_source *source = wl_data_device_manager_create_data_source(globals.manager);
    wl_data_source_add_listener(source, &kSource, nullptr);
    for (int i = 1; i < argc; ++i)
        wl_data_source_offer(source, argv[i]);
    wl_data_device *device = wl_data_device_manager_get_data_device(globals.manager, globals.seat);
    // No input event of ours to take a serial from: one newer than any a fresh compositor has
    // handed out yet, so that our selection replaces whatever the session set before.
    wl_data_device_set_selection(device, source, 0x40000000u);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(display);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) != 0)
                return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char line[256];
            const ssize_t n = ::read(STDIN_FILENO, line, sizeof line);
            if (n <= 0)
                return 0;
            if (wl_display_roundtrip(display) < 0)
                return 1;
            std::printf("synced\n");
            std::fflush(stdout);
        }
    }
}
