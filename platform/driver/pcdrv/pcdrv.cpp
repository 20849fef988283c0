// pcdrv: loads, unloads, seeds and shows the driver stand-in of the machine
// that PC_ROOT names.
//   pcdrv start                      load the driver (starts its daemon)
//   pcdrv stop                       unload it (request 1; 240 while drives are in use)
//   pcdrv status                     "loaded" (exit 0) or "not loaded" (exit 1)
//   pcdrv dump                       SK_INFO, drives, printer slots, mappings, helper jobs
//   pcdrv seed NAME=VALUE...         drive-entries, printer-entries, map-space, map-char,
//                                    flags, signature; kept in machine.ini for the next load
//   pcdrv queue [--wait MS] resolve HOST | probe ADDR QUEUE | print INDEX FILE | job CODE [DATA]
//                                    queue a helper job; prints its id (and its result)
//
// At load the driver also reads the client's settings from the registry
// (HKEY_LOCAL_MACHINE System\CurrentControlSet\Services\HLCNFS\SkerryConfig),
// as the real driver does. The registry wins: a valid registry value for a
// field a seed also names (the flags bits of symbolic-link, hide-dotfiles,
// autotune, locking, map-lowercase, try-lpr-first; map-character) overrides
// the seed, at load and when a loaded driver is seeded again. Seeds are the
// stand-in's own defaults for whatever the registry leaves unset.
#include "driver_core.h"
#include "driver_daemon.h"
#include "driver_frame.h"
#include "driver_link.h"
#include "driver_status.h"
#include "machine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage() {
    std::fputs(
        "usage: pcdrv start | stop | status | dump | seed NAME=VALUE... |\n"
        "       pcdrv queue [--wait MS] resolve HOST | probe ADDR QUEUE | print INDEX FILE | job CODE [DATA]\n"
        "seeds: drive-entries, printer-entries, map-space, map-char, flags, signature.\n"
        "At start the driver reads the registry's SkerryConfig values; a valid registry value\n"
        "wins over a seed for the same field (flags bits, map-char).\n",
        stderr);
    return 2;
}

int not_loaded() {
    std::fputs("pcdrv: the driver is not loaded\n", stderr);
    return 1;
}

int cmd_stop() {
    driver::DriverLink link;
    if (!link.open()) return not_loaded();
    driver::DriverRequest r;
    r.transport = driver::Transport::dos;
    r.code = sk::API_UNLOAD;
    r.dos_signature = sk::API_SIGNATURE;
    uint16_t status = 0;
    if (!link.call(r, status)) return not_loaded();
    link.close();
    if (status == sk::SK_CANNOT_UNLOAD) {
        std::fputs("pcdrv: cannot unload: entries of the mount table are in use\n", stderr);
        return status;
    }
    if (status != sk::SK_OK) {
        std::fprintf(stderr, "pcdrv: unload failed with status %u\n", status);
        return status;
    }
    // Unloaded once the socket is gone.
    for (int i = 0; i < 200 && std::filesystem::exists(driver::socket_path()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::puts("driver unloaded");
    return 0;
}

int cmd_control(uint8_t op, const std::string& text, bool quiet_ok = false) {
    driver::DriverLink link;
    uint16_t status = 0;
    std::string answer;
    if (!link.control(op, text, status, answer)) return not_loaded();
    if (status != 0) {
        std::fprintf(stderr, "pcdrv: %s", answer.c_str());
        return status;
    }
    if (!quiet_ok) std::fputs(answer.c_str(), stdout);
    return 0;
}

int cmd_seed(int argc, char** argv) {
    driver::DriverSettings check = driver::settings_from_machine();
    std::string lines;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) return usage();
        std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
        if (!driver::apply_setting(check, name, value)) {
            std::fprintf(stderr, "pcdrv: bad setting %s\n", arg.c_str());
            return 2;
        }
        if (!machine::set_setting("driver-" + name, value)) {
            std::fputs("pcdrv: cannot write machine.ini\n", stderr);
            return 1;
        }
        lines += name + " " + value + "\n";
    }
    if (!driver::daemon_running()) {
        std::puts("settings kept for the next load");
        return 0;
    }
    return cmd_control(driver::CTL_SEED, lines);
}

int cmd_queue(int argc, char** argv) {
    int i = 2;
    int wait_ms = -1;
    if (i + 1 < argc && std::strcmp(argv[i], "--wait") == 0) {
        wait_ms = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (i >= argc) return usage();
    std::string kind = argv[i];
    std::string text = kind;
    std::vector<std::string> rest(argv + i + 1, argv + argc);
    if (kind == "resolve" && rest.size() == 1) text += " " + rest[0];
    else if (kind == "probe" && rest.size() == 2) text += " " + rest[0] + " " + rest[1];
    else if (kind == "print" && rest.size() == 2) {
        std::error_code ec;
        text += " " + rest[0] + " " + std::filesystem::absolute(rest[1], ec).string();
    } else if (kind == "job" && (rest.size() == 1 || rest.size() == 2))
        text += " " + rest[0] + (rest.size() == 2 ? " " + rest[1] : "");
    else
        return usage();

    driver::DriverLink link;
    uint16_t status = 0;
    std::string answer;
    if (!link.control(driver::CTL_QUEUE, text, status, answer)) return not_loaded();
    if (status != 0) {
        std::fprintf(stderr, "pcdrv: job %s (status %u)\n", answer.c_str(), status);
        return status;
    }
    std::fputs(answer.c_str(), stdout);
    if (wait_ms < 0) return 0;
    const std::string id = answer.substr(0, answer.find_first_of(" \n"));
    if (!link.control(driver::CTL_WAIT, id + " " + std::to_string(wait_ms), status, answer)) return not_loaded();
    std::fputs(answer.c_str(), status ? stderr : stdout);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "start" && argc == 2) {
        std::string error;
        switch (driver::daemon_start(error)) {
            case driver::StartResult::started: std::puts("driver loaded"); return 0;
            case driver::StartResult::already_running: std::puts("driver already loaded"); return 0;
            case driver::StartResult::failed: std::fprintf(stderr, "pcdrv: %s\n", error.c_str()); return 1;
        }
    }
    if (cmd == "stop" && argc == 2) return cmd_stop();
    if (cmd == "status" && argc == 2) {
        const bool up = driver::daemon_running();
        std::puts(up ? "loaded" : "not loaded");
        return up ? 0 : 1;
    }
    if (cmd == "dump" && argc == 2) return cmd_control(driver::CTL_DUMP, "");
    if (cmd == "seed" && argc >= 3) return cmd_seed(argc, argv);
    if (cmd == "queue") return cmd_queue(argc, argv);
    return usage();
}
