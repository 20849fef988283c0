/*
 * Maps a status value of a given kind to a catalogue message number and prints that message behind
 * a fixed lead-in. The choice is made without printing, so callers can also ask for the number
 * alone, and 0 tells the printing side to stop after the lead-in.
 */
#include "status_text.h"

#include "msg_catalogue.h"

namespace {

struct NfsText {
    int status;
    unsigned message;
};

// NFS version 2 status values (RFC 1094 section 2.3.1).
constexpr NfsText kNfsTexts[] = {
    {0, 4940},  {1, 4941},  {2, 4942},  {5, 4943},  {6, 4944},  {13, 4945},
    {17, 4946}, {19, 4947}, {20, 4948}, {21, 4949}, {27, 4950}, {28, 4951},
    {30, 4952}, {63, 4953}, {66, 4954}, {69, 4955}, {70, 4956}, {99, 4957},
};

}  // namespace

unsigned status_text_message(int kind, int value) {
    switch (kind) {
        case status_kernel:
            if (value == 0) return 4901;
            if (value == 1) return 4902;
            // Value 3 gives 4903 and 32 gives 4932; 2 has no text of its own and shares 4933 with
            // the values out of range.
            if (value >= 3 && value <= 32) return 4900 + static_cast<unsigned>(value);
            return 4933;
        case status_nfs:
            for (const NfsText& t : kNfsTexts)
                if (t.status == value) return t.message;
            if (value == 237) return 4973;
            // These messages run backwards: 242 gives 4971, 243 gives 4970 and 254 gives 4959.
            if (value >= 242 && value <= 254) return 4971 - static_cast<unsigned>(value - 242);
            return 4972;
        case status_small:
            if (value >= 0 && value <= 24) return 4975 + static_cast<unsigned>(value);
            // The upper values continue in a separate, lower block: 25 gives 4892, 31 gives 4898.
            if (value >= 25 && value <= 31) return 4892 + static_cast<unsigned>(value - 25);
            return 4899;
        case status_print_job:
            if (value == 0) return 5244;
            if (value >= 1 && value <= 4) return 5575 + static_cast<unsigned>(value);
            return 0;
        default:
            return 0;
    }
}

void print_status_text(int kind, int value) {
    msg_print(4555);
    if (unsigned m = status_text_message(kind, value); m != 0) msg_print(m);
}
