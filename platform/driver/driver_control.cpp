// The daemon's control commands (pcdrv's ping, dump, seed, queue and wait):
// text in, text out, one answer line (the dump: many) ending in a newline.
#include "driver_control.h"

#include "driver_frame.h"
#include "driver_status.h"
#include "machine.h"
#include "queue_words.h"
#include "shown_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>

namespace driver {

using namespace sk;

namespace {

// "resolve HOST" | "probe ADDR QUEUE" | "print INDEX PATH" | "job CODE [DATA]":
// every word must be what its place asks for, so that nothing is queued
// from a word read as 0, cut at a blank or clamped.
std::string queue_job(DriverCore& core, std::string_view text, uint16_t& status) {
    auto refuse_job = [&status](const std::string& why) {
        status = ST_INVALID_PARAMETER;
        return why + "\n";
    };
    const auto [kind, rest] = split_word(text);
    uint32_t id = 0;
    std::string extra;
    if (kind == "resolve") {
        if (!is_host_name(rest)) return refuse_job("not a host name: " + machine::shown_text(rest));
        status = core.queue_resolve(rest, id);
    } else if (kind == "probe") {
        const auto [addr, queue] = split_word(rest);
        in_addr a{};
        if (inet_pton(AF_INET, std::string(addr).c_str(), &a) != 1)
            return refuse_job("not an IPv4 address: " + machine::shown_text(addr));
        if (!is_queue_name(queue)) return refuse_job("not a printer queue name: " + machine::shown_text(queue));
        status = core.queue_probe(ntohl(a.s_addr), queue, id);
    } else if (kind == "print") {
        const auto [index, path] = split_word(rest);
        uint64_t i = 0;
        if (!parse_decimal(index, MAX_SPOOL_INDEX, i))
            return refuse_job("not a mount-table index from 0 to " + std::to_string(MAX_SPOOL_INDEX) + ": " +
                              machine::shown_text(index));
        if (path.empty()) return refuse_job("no file to print");
        status = core.queue_print(static_cast<unsigned>(i), std::string(path), id, extra);
    } else if (kind == "job") {
        const auto [code, data] = split_word(rest);
        uint64_t c = 0;
        if (!parse_decimal(code, 0xFFFFFFFFu, c))
            return refuse_job("not a job code from 0 to 4294967295: " + machine::shown_text(code));
        status = core.queue_raw(static_cast<uint32_t>(c), data, id);
    } else {
        return refuse_job("unknown job kind " + machine::shown_text(kind));
    }
    if (status == SK_TABLE_FULL) return "job not queued: the job queue is full\n";
    if (status != SK_OK) return "job not queued\n";
    return std::to_string(id) + (extra.empty() ? "" : " " + extra) + "\n";
}

}  // namespace

std::string serve_control(DriverCore& core, uint8_t op, const std::string& text, uint16_t& status) {
    std::istringstream in(text);
    status = SK_OK;
    switch (op) {
        case CTL_PING: return "loaded\n";
        case CTL_DUMP: return core.dump();
        case CTL_SEED: {
            // Each seeding pcdrv writes machine.ini before it asks, and
            // connections are served by threads of their own: reading the
            // file and reseeding under one lock makes the last reseed read a
            // file that holds every seed asked for before it. Without the
            // lock a reseed that read the file early could land last and
            // undo a later seed.
            static std::mutex reseeding;
            std::lock_guard hold(reseeding);
            DriverSettings s = settings_from_machine();
            std::string name, value;
            while (in >> name >> value) {
                if (!apply_setting(s, name, value)) {
                    status = ST_INVALID_PARAMETER;
                    return "bad setting " + name + " " + value + "\n";
                }
            }
            status = core.reseed(s);
            return status == SK_OK ? "seeded\n" : "the table is in use; its size stays\n";
        }
        case CTL_QUEUE: return queue_job(core, text, status);
        case CTL_WAIT: {
            const auto [id_word, rest] = split_word(text);
            const auto [ms_word, more] = split_word(rest);
            uint64_t id = 0, ms = 0;
            if (!parse_decimal(id_word, 0xFFFFFFFFu, id) || !parse_decimal(ms_word, MAX_WAIT_MS, ms) || !more.empty()) {
                status = ST_INVALID_PARAMETER;
                return "wait takes a job id and milliseconds from 0 to " + std::to_string(MAX_WAIT_MS) + "\n";
            }
            auto j = core.wait_job(static_cast<uint32_t>(id), static_cast<int>(ms));
            if (!j) {
                status = ST_INVALID_PARAMETER;
                return "no such job\n";
            }
            if (j->state != HelperJob::State::done) {
                status = j->state == HelperJob::State::lost ? SK_NOT_REDIRECTED : ST_BUSY;
                return j->state == HelperJob::State::lost ? "lost\n" : "pending\n";
            }
            char hex[3 * sk::HELPER_DATA_SIZE + 8];
            size_t n = 0;
            for (uint8_t b : j->result) n += static_cast<size_t>(std::snprintf(hex + n, sizeof hex - n, "%02x", b));
            return std::string("done ") + hex + "\n";
        }
    }
    status = ST_INVALID_FUNCTION;
    return "unknown command\n";
}

}  // namespace driver
