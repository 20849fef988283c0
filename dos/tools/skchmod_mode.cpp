// SKCHMOD's modes: octal values and symbolic clauses.
#include "skchmod.h"

long parse_octal_mode(const char* text) {
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '7') return -1;
        v = v * 8 + (*p - '0');
        if (v > 07777) v = 010000;  // too large already; no overflow however long the text
    }
    return v;
}

uint16_t apply_mode_op(uint16_t mode, uint16_t bits, char op, uint16_t mask, bool clear_first) {
    switch (op) {
        case '-': return static_cast<uint16_t>(mode & ~bits);
        case '+': return static_cast<uint16_t>(mode | bits);
        case '=':
            if (clear_first) mode = static_cast<uint16_t>(mode & ~mask);
            return static_cast<uint16_t>(mode | bits);
        default: return mode;
    }
}

int parse_mode(uint16_t current, const char* text) {
    // Octal is tried first, so an empty text gives mode 0 and never reaches the clauses. An octal
    // result replaces the whole value, while a symbolic one starts from current and keeps its
    // file-type bits.
    if (const long octal = parse_octal_mode(text); octal >= 0) {
        return octal > 07777 ? mode_too_large : static_cast<int>(octal);
    }
    uint16_t mode = current;
    char op = 0;
    uint16_t mask = 0;
    bool pending_clear = false;  // an '=' whose clearing is still to come
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        switch (c) {
            case '+':
            case '-':
            case '=':
                op = c;
                pending_clear = c == '=';
                continue;
            case ',':
                op = 0;
                mask = 0;
                pending_clear = false;
                continue;
            case 'u':
            case 'g':
            case 'o':
            case 'a':
                // Classes must come before the operator: in "u+rg+w" the g arrives while op is
                // still '+', and the whole text is refused. Only a comma clears op and lets
                // classes be named again.
                if (op) return mode_class_late;
                if (c == 'u') mask |= 0700;
                if (c == 'g') mask |= 070;
                if (c == 'o') mask |= 07;
                if (c == 'a') mask = 0777;
                continue;
            case 'r':
            case 'w':
            case 'x':
            case 's':
            case 't': {
                if (!op) return mode_no_operator;
                // No class named means all three, and the mask then stays so for the rest of the
                // clause.
                if (mask == 0) mask = 0777;
                uint16_t bits = 0;
                if (c == 'r') bits = mask & 0444;
                if (c == 'w') bits = mask & 0222;
                if (c == 'x') bits = mask & 0111;
                if (c == 's') bits = static_cast<uint16_t>(((mask & 0700) ? 04000 : 0) | ((mask & 070) ? 02000 : 0));
                if (c == 't') bits = 01000;
                // Skipping here also leaves pending_clear set, so in "o=sr" it is the r that
                // clears the others' bits.
                if (bits == 0 && c == 's') continue;  // s for others alone does nothing
                // Only the first letter after '=' may clear, or later letters would wipe earlier
                // ones: "u=rw" on 0755 goes to 0455 with r, then to 0655 with w.
                mode = apply_mode_op(mode, bits, op, mask, op == '=' && pending_clear);
                if (op == '=') pending_clear = false;
                continue;
            }
            default: return mode_bad_char;
        }
    }
    return mode;
}
