// pcdrv: loads, unloads, seeds and shows the driver stand-in of the machine
// that PC_ROOT names.
//   pcdrv start                      load the driver (starts its daemon)
//   pcdrv stop                       unload it (request 1; 240 while drives are in use)
//   pcdrv status                     "loaded" (exit 0) or "not loaded" (exit 1); a
//                                    driver that cannot be asked is said why (exit 1)
//   pcdrv dump                       SK_INFO, drives, printer slots, mappings, helper jobs
//   pcdrv seed NAME=VALUE...         drive-entries, printer-entries, map-space, map-char,
//                                    flags, signature; kept in machine.ini for the next load
//   pcdrv queue [--wait MS] resolve HOST | probe ADDR QUEUE | print INDEX FILE | job CODE [DATA]
//                                    queue a helper job; prints its id (and its result)
//
// Every request waits for the daemon's reply at most the machine's answer
// time-out (machine.ini driver.answer-ms, 10 seconds), --wait MS that much
// longer; a daemon that does not answer is said so. A seed changes
// machine.ini only when every one of its settings is good, all at once.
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
#include "queue_words.h"
#include "shown_text.h"

#include <sys/stat.h>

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

// The link could not be opened or got no reply: say why.
int unreachable(const driver::DriverLink& link) {
    std::fprintf(stderr, "pcdrv: %s\n", link.failure_text().c_str());
    return 1;
}

// An answer of the daemon on one line of its own, whatever it ends with.
std::string one_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return machine::shown_text(text);
}

int cmd_stop() {
    driver::DriverLink link;
    if (!link.open()) return unreachable(link);
    driver::DriverRequest r;
    r.transport = driver::Transport::dos;
    r.code = sk::API_UNLOAD;
    r.dos_signature = sk::API_SIGNATURE;
    uint16_t status = 0;
    if (!link.call(r, status)) return unreachable(link);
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
    if (!link.control(op, text, status, answer)) return unreachable(link);
    if (status != 0) {
        std::fprintf(stderr, "pcdrv: %s\n", one_line(answer).c_str());
        return status;
    }
    if (!quiet_ok) std::fputs(answer.c_str(), stdout);
    return 0;
}

// Every setting is checked before any is kept: one bad setting changes
// nothing, neither in machine.ini nor in a loaded driver.
int cmd_seed(int argc, char** argv) {
    driver::DriverSettings check = driver::settings_from_machine();
    std::vector<std::pair<std::string, std::string>> kept;
    std::string lines;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) return usage();
        std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
        if (!driver::apply_setting(check, name, value)) {
            std::fprintf(stderr, "pcdrv: bad setting %s; nothing changed\n", machine::shown_text(arg).c_str());
            return 2;
        }
        kept.emplace_back("driver-" + name, value);
        lines += name + " " + value + "\n";
    }
    if (!machine::set_settings(kept)) {
        std::fputs("pcdrv: cannot write machine.ini\n", stderr);
        return 1;
    }
    driver::DriverLink link;
    uint16_t status = 0;
    std::string answer;
    if (!link.control(driver::CTL_SEED, lines, status, answer)) {
        if (link.failure() != driver::LinkFailure::not_running) return unreachable(link);
        std::puts("settings kept for the next load");
        return 0;
    }
    if (status != 0) {
        std::fprintf(stderr, "pcdrv: %s\n", one_line(answer).c_str());
        return status;
    }
    std::fputs(answer.c_str(), stdout);
    return 0;
}

int bad_word(const char* what, const std::string& word) {
    std::fprintf(stderr, "pcdrv: %s, not \"%s\"\n", what, machine::shown_text(word).c_str());
    return 2;
}

// The words of a job, checked as the daemon will check them, into the
// daemon's text.
int queue_text(const std::string& kind, const std::vector<std::string>& rest, std::string& text) {
    uint64_t n = 0;
    text = kind;
    if (kind == "resolve" && rest.size() == 1) {
        if (!driver::is_host_name(rest[0])) return bad_word("a host name is letters, digits, '.', '-' and '_'", rest[0]);
        text += " " + rest[0];
    } else if (kind == "probe" && rest.size() == 2) {
        if (!driver::is_queue_name(rest[1])) return bad_word("a printer queue name has no blanks", rest[1]);
        text += " " + rest[0] + " " + rest[1];
    } else if (kind == "print" && rest.size() == 2) {
        if (!driver::parse_decimal(rest[0], driver::MAX_SPOOL_INDEX, n))
            return bad_word("the mount-table index is a number from 0 to 255", rest[0]);
        std::error_code ec;
        const std::string file = std::filesystem::absolute(rest[1], ec).string();
        struct stat st{};
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return bad_word("the file to print must be a regular file", rest[1]);
        text += " " + rest[0] + " " + file;
    } else if (kind == "job" && (rest.size() == 1 || rest.size() == 2)) {
        if (!driver::parse_decimal(rest[0], 0xFFFFFFFFu, n))
            return bad_word("the job code is a number from 0 to 4294967295", rest[0]);
        text += " " + rest[0] + (rest.size() == 2 ? " " + rest[1] : "");
    } else {
        return usage();
    }
    return 0;
}

int cmd_queue(int argc, char** argv) {
    int i = 2;
    uint64_t wait_ms = 0;
    bool wait = false;
    if (i + 1 < argc && std::strcmp(argv[i], "--wait") == 0) {
        if (!driver::parse_decimal(argv[i + 1], driver::MAX_WAIT_MS, wait_ms))
            return bad_word("--wait takes milliseconds from 0 to 600000", argv[i + 1]);
        wait = true;
        i += 2;
    }
    if (i >= argc) return usage();
    std::string text;
    if (int rc = queue_text(argv[i], std::vector<std::string>(argv + i + 1, argv + argc), text); rc != 0)
        return rc;

    driver::DriverLink link;
    uint16_t status = 0;
    std::string answer;
    if (!link.control(driver::CTL_QUEUE, text, status, answer)) return unreachable(link);
    if (status != 0) {
        std::fprintf(stderr, "pcdrv: %s (status %u)\n", one_line(answer).c_str(), status);
        return status;
    }
    std::fputs(answer.c_str(), stdout);
    if (!wait) return 0;
    const std::string id = answer.substr(0, answer.find_first_of(" \n"));
    if (!link.control(driver::CTL_WAIT, id + " " + std::to_string(wait_ms), status, answer,
                      static_cast<int>(wait_ms)))
        return unreachable(link);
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
        driver::DriverLink link;
        uint16_t st = 0;
        std::string answer;
        if (link.control(driver::CTL_PING, "", st, answer) && st == 0) {
            std::puts("loaded");
            return 0;
        }
        if (link.failure() != driver::LinkFailure::not_running) return unreachable(link);
        std::puts("not loaded");
        return 1;
    }
    if (cmd == "dump" && argc == 2) return cmd_control(driver::CTL_DUMP, "");
    if (cmd == "seed" && argc >= 3) return cmd_seed(argc, argv);
    if (cmd == "queue") return cmd_queue(argc, argv);
    return usage();
}
