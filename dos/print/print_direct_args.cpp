/*
 * Turns the positional words of a request that names its host directly into fields of a printer
 * record and the work area. form_of gives each request type its argument limits and field order,
 * parse_direct_arguments takes off a trailing device and checks the count, and set_field converts
 * and stores one word at a time. The order of the fields matters, because a map value is read
 * according to the map kind before it. A bad word stops the parse, and fields set before it keep
 * their new values.
 */
#include "print_direct_args.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "msg_catalogue.h"
#include "printer_config.h"
#include "printer_entry.h"
#include "printer_setters.h"
#include "print_words.h"
#include "rpc_client.h"

using sk::PRINTER_ENTRY;

namespace {

enum class Field { host, printer, user, spool_file, options, copies, comment, jobid, mine, qpos, map_kind, map_value, message };

// The longest form, RT_START, fills all seven places. make_form does not check the count, so a
// longer form needs a larger value here.
constexpr size_t kFieldsMax = 7;

struct Form {
    int min_args = 0, max_args = 0;  // counting the program name, not a trailing device
    std::array<Field, kFieldsMax> fields{};
    size_t count = 0;
};

Form make_form(int min_args, int max_args, std::initializer_list<Field> fields) {
    Form f;
    f.min_args = min_args;
    f.max_args = max_args;
    for (Field x : fields) f.fields[f.count++] = x;
    return f;
}

bool form_of(int type, Form& f) {
    using F = Field;
    switch (type) {
        case RT_INFO: f = make_form(4, 6, {F::host, F::comment}); return true;
        case RT_LIST: f = make_form(4, 4, {F::host}); return true;
        // The limits count the program name, command and sub-command too: those three with host,
        // kind and value make 6, and the optional comment makes 7.
        case RT_MAPID: f = make_form(6, 7, {F::host, F::map_kind, F::map_value, F::comment}); return true;
        case RT_ALERT: f = make_form(7, 8, {F::host, F::printer, F::user, F::message}); return true;
        case RT_INIT:
        case RT_STATUS: f = make_form(5, 7, {F::host, F::printer, F::comment}); return true;
        case RT_ADMIN: f = make_form(6, 7, {F::host, F::printer, F::comment}); return true;
        case RT_V1_INIT: f = make_form(5, 6, {F::host, F::printer}); return true;
        case RT_START:
            f = make_form(7, 11, {F::host, F::printer, F::user, F::spool_file, F::options, F::copies, F::comment});
            return true;
        case RT_V1_START: f = make_form(7, 9, {F::host, F::printer, F::user, F::spool_file, F::options}); return true;
        case RT_QUEUE: f = make_form(7, 9, {F::host, F::printer, F::user, F::mine, F::comment}); return true;
        case RT_CANCEL:
        case RT_HOLD:
        case RT_RELEASE: f = make_form(7, 9, {F::host, F::printer, F::user, F::jobid, F::comment}); return true;
        case RT_REQUEUE:
            f = make_form(8, 10, {F::host, F::printer, F::user, F::jobid, F::qpos, F::comment});
            return true;
        // For this command the word in the sub-command's place is the file's name, so the fields
        // again begin with the third word.
        case RT_FILE: f = make_form(5, 5, {F::host, F::printer}); return true;
        default: return false;
    }
}

// An empty word is refused before the parser sees it, so a missing number cannot pass as one.
bool number(const char* text, int16_t& v) {
    return text[0] != '\0' && parse_signed_decimal(text, std::strlen(text), &v) == 0;
}

int set_mine_word(PRINTER_ENTRY& rec, const char* text) {
    if (text[0] == '\0') {
        msg_print(5458);
        return -1;
    }
    // The comparison below needs the table's full word, not the text as typed; an empty result
    // means that no word matched.
    const std::string w = table_word(kYesNoWords, text);
    if (w.empty()) {
        msg_print(5456);
        std::printf("%s", text);
        msg_print(5457);
        return -1;
    }
    rec.prn_mine.set(w == "yes" ? 1 : 0);
    return 0;
}

int set_field(Field f, const char* text, PRINTER_ENTRY& rec, PcnfsdWork& work) {
    int16_t v = 0;
    switch (f) {
        case Field::host: return set_host(rec, text);
        case Field::printer: return set_printer(rec, text);
        case Field::user: sk::set_field_text(rec.prn_user, text); return 0;
        case Field::spool_file: return set_file(rec, text);
        case Field::options: return set_options(rec, text);
        case Field::copies: return set_number(rec, text);
        case Field::comment: return set_comment(rec, text);
        case Field::jobid: return set_jobid(rec, text);
        case Field::mine: return set_mine_word(rec, text);
        case Field::qpos:
            if (!number(text, v)) {
                msg_print(5459);
                return -1;
            }
            rec.prn_qpos.set(static_cast<uint16_t>(v));
            return 0;
        case Field::map_kind:
            if (!number(text, v)) {
                msg_print(5460);
                return -1;
            }
            // Both ends are allowed. The check comes before the store, so map_value never sees a
            // kind from this word that is out of range.
            if (v < pcn::MAP_REQ_UID || v > pcn::MAP_REQ_GNAME) {
                msg_print(5461);
                return -1;
            }
            work.map_kind = v;
            return 0;
        case Field::map_value:
            // Depends on map_kind having been stored by the word before. A user or group id is
            // read as a number into map_id, and other kinds keep the word as text.
            if (work.map_kind == pcn::MAP_REQ_UID || work.map_kind == pcn::MAP_REQ_GID) {
                if (!number(text, v)) {
                    msg_print(5462);
                    return -1;
                }
                work.map_id = v;
            } else {
                sk::set_field_text(work.text, text);
            }
            return 0;
        // Shares work.text with a textual map value, which works because no form contains both
        // fields.
        case Field::message: sk::set_field_text(work.text, text); return 0;
    }
    return -1;
}

}  // namespace

int parse_direct_arguments(int type, const std::vector<char*>& args, PRINTER_ENTRY& rec, PcnfsdWork& work) {
    Form form{};
    if (!form_of(type, form)) return -1;
    if (read_client_name(rec) != 0) {
        msg_print(5455);
        return -1;
    }
    size_t used = args.size();
    // The command and sub-command are never tried as a device, so at least three words are needed
    // before the last can be one.
    if (used > 2 && device_slot(args.back()) != 0) {
        rec.prn_device = static_cast<uint8_t>(device_index(args.back()));
        --used;
    }
    // Adds back the program name, which the form limits include. "printer status host name lpt1"
    // is five words; without the device four remain, count is 5, and that is the minimum for
    // RT_STATUS.
    const int count = static_cast<int>(used) + 1;
    if (count < form.min_args || count > form.max_args) return -1;
    size_t at = 2;
    // Ends at the last field or the last word, whichever comes first, so optional fields left out
    // keep what the record already held.
    for (size_t i = 0; i < form.count && at < used; ++i)
        if (set_field(form.fields[i], args[at++], rec, work) != 0) return -1;
    // Set only after every word was accepted. Callers test this bit to decide whether the
    // arguments still have to be parsed.
    rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_SET_UP);
    return 0;
}
