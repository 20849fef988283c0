// LPR_Print: one file sent to an LPD as a print job (RFC 1179 section 6),
// or a probe that only asks whether the daemon takes jobs for a queue.
#include "lpd_protocol.h"
#include "lpr_call.h"
#include "lpr_exports.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "wait_dialog.h"
#include "winsock_binding.h"

#include "lfile.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace lpr {

namespace {

using namespace winsock;

constexpr std::size_t kPiece = 8192;
// Limits the answers to the receive-job command and to the control file; `probe` also sizes its
// buffer by it.
constexpr std::size_t kAnswerMax = 200;

// Passing null for a %s is undefined, so missing names are printed as empty text.
const char* or_empty(const char* s) { return s ? s : ""; }

// Closes the file on every way out of `print_file`. HFILE_ERROR means nothing is open, which is
// also the state during a probe.
struct OpenFile {
    HFILE handle = HFILE_ERROR;
    ~OpenFile() {
        if (handle != HFILE_ERROR) _lclose(handle);
    }
};

// What both transfers of one job share. The socket and file handle are borrowed: `print_file`
// releases or aborts the one, and its OpenFile closes the other. The single stem ties the two
// files together, as "d" + stem and "c" + stem.
struct Job {
    sk::jobarg& job;
    sk::commonarg& common;
    SOCKET s;
    HFILE file;
    long size;
    std::string stem;
};

bool send_all(Job& j, const std::string& bytes, int step) {
    // A partial write is a failure as well, because the daemon would wait for the rest of the line
    // or file.
    if (wsock_write(j.s, bytes.data(), static_cast<int>(bytes.size()), 0, j.common) == static_cast<int>(bytes.size()))
        return true;
    network_failure(j.common, step);
    return false;
}

// A one-byte answer; -1 when it could not be read.
int read_byte(Job& j, int step) {
    char c = 0;
    const int n = wsock_read(j.s, &c, 1, 0, j.common);
    // The cast keeps byte 0xFF at 255, apart from the -1 that reports a failed read.
    if (n == 1) return static_cast<unsigned char>(c);
    if (n == 0) ws().WSASetLastError(0);
    network_failure(j.common, step);
    return -1;
}

// The receive-job answer: 0 taken; otherwise the refusal is recorded.
bool accepted(const std::string& answer, sk::jobarg& job, sk::commonarg& common) {
    // The answer must not be empty; both callers deal with a failed read before they come here.
    if (answer.front() == '\0') return true;
    // With more than the code byte there is text to show: "\1no such queue\n" becomes "1 no such
    // queue". A lone code byte gets the library's own text with the printer's name.
    if (answer.size() > 1)
        set_error_text(common, kLpdError, refusal_text(answer));
    else
        set_error_text(common, kLpdError, [&] {
            // "Server error: perhaps there is no %s printer"
            std::string t = load_text(kNoSuchPrinter);
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, t.c_str(), or_empty(job.printer));
            return std::string(buffer);
        }());
    return false;
}

// Announces size and name, waits for the daemon's zero byte, sends the contents and a closing NUL,
// then waits for a second zero byte. A file of 20000 bytes goes out in pieces of 8192, 8192 and
// 3616.
std::uint16_t send_data_file(Job& j) {
    wsock_setsize(static_cast<DWORD>(j.size));
    if (!send_all(j, data_file_command(static_cast<std::uint64_t>(j.size), j.stem), kSendNotify))
        return sk::LPR_NETWORK_FAILED;
    const int answer = read_byte(j, kVerifyNotify);
    if (answer < 0) return sk::LPR_NETWORK_FAILED;
    // These lines only choose the error text; every answer other than 0 then leaves through the
    // same return.
    if (answer == 1) set_error(j.common, kLpdError);
    if (answer == 2) set_error(j.common, kOutOfSpool);
    if (answer > 2) set_error_d(j.common, kUnknownResponse, answer);
    if (answer != 0) return sk::LPR_NETWORK_FAILED;

    // The memory comes from malloc, so the deleter has to be free; it runs on each return below.
    std::unique_ptr<char, decltype(&std::free)> piece(static_cast<char*>(std::malloc(kPiece)), &std::free);
    if (!piece) {
        set_error(j.common, kNoMemory);
        return sk::LPR_NO_MEMORY;
    }
    // Exactly the size announced goes out: a file that grew meanwhile is
    // cut there, one that shrank ends the job.
    _llseek(j.file, 0, 0);
    long left = j.size;
    while (left > 0) {
        const UINT want = static_cast<UINT>(std::min<long>(left, static_cast<long>(kPiece)));
        const UINT got = _lread(j.file, piece.get(), want);
        // 0 means the file ended before the announced size. A count above `want` would run past
        // the buffer and take `left` below zero.
        if (got == 0 || got == static_cast<UINT>(HFILE_ERROR) || got > want) {
            set_error(j.common, kFileShorter);
            return sk::LPR_NETWORK_FAILED;
        }
        if (wsock_write(j.s, piece.get(), static_cast<int>(got), 0, j.common) != static_cast<int>(got)) {
            network_failure(j.common, kSendData);
            // A failure amid the contents has its own result, unlike the other network failures in
            // this function.
            return sk::LPR_NOT_SENT;
        }
        left -= static_cast<long>(got);
        // Counts the bytes already written: 8192 after the first piece of a 20000-byte file.
        wsock_setprogress(static_cast<DWORD>(j.size - left));
    }
    // This byte marks the end of the file and is not part of the announced size, so it goes out
    // after the loop.
    const char nul = '\0';
    if (wsock_write(j.s, &nul, 1, 0, j.common) != 1) {
        network_failure(j.common, kWriteAfterData);
        return sk::LPR_NETWORK_FAILED;
    }
    const int done = read_byte(j, kVerifyData);
    if (done < 0) return sk::LPR_NETWORK_FAILED;
    if (done != 0) {
        set_error(j.common, kDataNotTransferred);
        return sk::LPR_NETWORK_FAILED;
    }
    return sk::LPR_OK;
}

// Follows the same exchange as the data file, but the contents are built in memory. The text names
// the data file by the same stem, so the daemon can match the two whichever arrives first.
std::uint16_t send_control_file(Job& j) {
    ControlFields f{j.common.local_host, j.common.user, j.job.job_name, j.job.job_class,
                    j.job.no_banner != 0, j.job.copies, j.job.format, j.job.file, "d" + j.stem};
    std::string text = control_file_text(f);
    if (!send_all(j, control_file_command(text.size(), j.stem), kSendNotify)) return sk::LPR_NETWORK_FAILED;
    const int answer = read_byte(j, kVerifyNotify);
    if (answer < 0) return sk::LPR_NETWORK_FAILED;
    if (answer == 1) set_error(j.common, kSpoolerServerError);
    if (answer == 2) set_error(j.common, kOutOfSpool);
    // The text for an unknown code has a place for the number, so it is filled in here before it
    // is recorded.
    if (answer > 2) {
        std::string t = load_text(kSpoolerUnknown);
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, t.c_str(), answer);
        set_error_text(j.common, kLpdError, buffer);
    }
    if (answer != 0) return sk::LPR_NETWORK_FAILED;
    // Added only after the size was announced, so the count in the command leaves the closing NUL
    // out while one write still carries both.
    text.push_back('\0');
    if (!send_all(j, text, kSendControl)) return sk::LPR_NETWORK_FAILED;
    bool failed = false;
    // One read is enough, as only the first byte decides.
    const std::string done = read_answer(j.s, kAnswerMax, false, j.common, failed);
    if (failed) {
        network_failure(j.common, kVerifyControl);
        return sk::LPR_NETWORK_FAILED;
    }
    if (done.front() != '\0') {
        set_error(j.common, kControlNotTransferred);
        return sk::LPR_NETWORK_FAILED;
    }
    return sk::LPR_OK;
}

// The probe goes straight over the socket, without the wait dialog, so
// that it never waits behind a print job.
std::uint16_t probe(SOCKET s, const sockaddr_in& address, sk::jobarg& job, sk::commonarg& common) {
    const auto& e = ws();
    auto fail = [&](int step) {
        // The error is recorded before the socket is closed, since closesocket can change the last
        // error.
        network_failure(common, step);
        e.closesocket(s);
        return sk::LPR_NETWORK_FAILED;
    };
    if (e.connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail(kNetworkError);
    // A timeout of 0 means no limit for these socket options, so zero and negative values become 1
    // millisecond.
    const std::int32_t wait_ms = common.reply_timeout > 0 ? common.reply_timeout : 1;
    e.setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
    e.setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
    const std::string command = receive_job_command(job.printer);
    if (e.send(s, command.data(), static_cast<int>(command.size()), 0) != static_cast<int>(command.size()))
        return fail(kSendInitial);
    std::string answer;
    char piece[kAnswerMax];
    while (answer.size() < kAnswerMax) {
        const int n = e.recv(s, piece, static_cast<int>(kAnswerMax - answer.size()), 0);
        if (n <= 0) {
            // A daemon that refuses and then closes without a line feed has still answered; the
            // connection has failed only when no byte came at all.
            if (!answer.empty()) break;
            if (n == 0) e.WSASetLastError(0);
            return fail(kVerifyInitial);
        }
        answer.append(piece, static_cast<std::size_t>(n));
        if (answer.front() == '\0' || answer.find('\n', 1) != std::string::npos) break;
    }
    if (!accepted(answer, job, common)) {
        e.closesocket(s);
        return sk::LPR_NETWORK_FAILED;
    }
    // The daemon has just agreed to receive a job, so the probe calls that job off. Neither the
    // result of this send nor a reply changes the outcome.
    const std::string abort = abort_job_command();
    e.send(s, abort.data(), static_cast<int>(abort.size()), 0);
    e.closesocket(s);
    return sk::LPR_OK;
}

// The control file has one field to a line, so a job name of "a\nCZ" would add a class line of its
// own. Null strings pass, since name and class may be missing. The format is the first letter of a
// print line and so can be neither a line end nor NUL.
bool fields_safe(const sk::jobarg& job, const sk::commonarg& common) {
    for (const char* f : {job.file, job.host, job.printer, job.job_name, job.job_class, common.user, common.local_host})
        if (!line_safe(f)) return false;
    return job.format != '\n' && job.format != '\r' && job.format != '\0';
}

int local_job_number() {
    // One reading of the clock supplies the minute, the second and the absolute time, so they
    // cannot disagree across a tick.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return next_job_number(local.tm_min, local.tm_sec, static_cast<std::int64_t>(now));
}

}  // namespace

// Checks the fields, the host and the file before it opens a socket, so a job that cannot be sent
// never reaches the daemon. After the connect it asks for the queue, sends the two files in the
// order the caller chose, and ends in one place that releases or aborts the socket.
std::uint16_t print_file(sk::jobarg& job, sk::commonarg& common) {
    WinsockCall call(common);
    if (!call.ok()) return sk::LPR_NETWORK_FAILED;
    if (!fields_safe(job, common)) {
        trace("a field of the job holds a line end, a NUL format or nothing");
        return sk::LPR_BAD_NAME;
    }
    sockaddr_in address{};
    if (!resolve_lpd(job.host, address, common)) return sk::LPR_BAD_NAME;
    OpenFile file;
    long size = 0;
    if (!job.probe) {
        // Other programs may go on writing to the file while it is sent, which is why
        // `send_data_file` holds to the size measured here.
        file.handle = job.file ? _lopen(job.file, OF_READ | OF_SHARE_DENY_NONE) : HFILE_ERROR;
        if (file.handle == HFILE_ERROR) {
            set_error(common, kFileNotFound);
            return sk::LPR_NO_FILE;
        }
        // Seeking to the end yields the size but leaves the position there; `send_data_file` goes
        // back to the start before it reads.
        size = _llseek(file.handle, 0, 2);
        // Covers both an empty file and a failed seek, which returns -1.
        if (size <= 0) {
            set_error(common, kUnexpectedEof);
            return sk::LPR_NO_FILE;
        }
    }
    SOCKET s = getandbind(SOCK_STREAM);
    if (s == kNoSocket) {
        set_error_text(common, kNoDescriptor, load_text(kNoNetworkDescriptor));
        return sk::LPR_NETWORK_FAILED;
    }
    // From here the socket belongs to `probe`, which closes it on every path.
    if (job.probe) return probe(s, address, job, common);

    s = wsock_connect(s, 1, address, common);
    if (s == kNoSocket) {
        // The `true` lets an interrupted connect be reported as cancelled by the user.
        network_failure(common, kNetworkError, true);
        return sk::LPR_NETWORK_FAILED;
    }
    {
        std::string t = load_text(kSendingJob);
        char buffer[600];
        std::snprintf(buffer, sizeof buffer, t.c_str(), or_empty(job.host), or_empty(job.printer));
        wsock_settext(buffer);
    }
    // The job number is drawn only now, so a failed connect uses none up.
    Job j{job, common, s, file.handle, size, file_stem(local_job_number(), common.local_host)};
    std::uint16_t result = sk::LPR_OK;
    if (!send_all(j, receive_job_command(job.printer), kSendInitial)) {
        result = sk::LPR_NETWORK_FAILED;
    } else {
        bool failed = false;
        const std::string answer = read_answer(s, kAnswerMax, true, common, failed);
        if (failed) {
            network_failure(common, kVerifyInitial);
            result = sk::LPR_NETWORK_FAILED;
        } else if (!accepted(answer, job, common)) {
            result = sk::LPR_NETWORK_FAILED;
        }
    }
    if (result == sk::LPR_OK) {
        // The second file is sent only after the daemon has acknowledged the first.
        result = job.control_first ? send_control_file(j) : send_data_file(j);
        if (result == sk::LPR_OK) result = job.control_first ? send_data_file(j) : send_control_file(j);
    }
    // A failed job is dropped without the final acknowledgements, so the
    // daemon queues nothing of it.
    if (result == sk::LPR_OK)
        wsock_release(s);
    else
        wsock_abort(s);
    return result;
}

}  // namespace lpr
