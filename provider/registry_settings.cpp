/*
 * Reads and writes settings under HKEY_LOCAL_MACHINE, opening and closing the key within each
 * access. The typed readers fetch a value whole through ReadRegAlloc, which asks ReadRegValue for
 * the size and then for the bytes, and convert it by its registry type. GetRegNumber and
 * SetRegFlag build on those readers and store into a caller's field of a given byte width.
 * Failures come back as Win32 error codes, some of them also shown in a box.
 */
#include "registry_settings.h"

#include "error_box.h"
#include "parse_reg_number.h"
#include "registry.h"

#include <cstring>
#include <new>

namespace sknp32 {

namespace {

void show_open_failure(LONG error, LPCSTR key) {
    if (error == ERROR_ACCESS_DENIED)
        ErrorBox("Unable to open registry key %s (possibly due to security reasons)\n", key);
    else
        ErrorBox("Unable to open registry key %s\n", key);
}

void show_write_failure(LONG error, LPCSTR key) {
    if (error == ERROR_ACCESS_DENIED)
        ErrorBox("Unable to open %s Key (possibly due to security reasons)\n", key);
    else
        ErrorBox("Unable to open %s Key\n", key);
}

// The first 32-bit word of a value, little-endian; a shorter value is
// taken as far as it goes.
DWORD first_word(const RegData& data) {
    DWORD v = 0;
    for (DWORD i = 0; i < 4 && i < data.size; ++i) v |= static_cast<DWORD>(data.bytes[i]) << (8 * i);
    return v;
}

// Writes the low width bytes, lowest first, so a field of any size and alignment can be the
// target: 0x12345 in width 2 is stored as 0x2345. The width must not exceed 4, the size of the
// DWORD being shifted.
void store_le(void* destination, unsigned width, DWORD value) {
    auto* p = static_cast<BYTE*>(destination);
    for (unsigned i = 0; i < width; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD load_le(const void* source, unsigned width) {
    const auto* p = static_cast<const BYTE*>(source);
    DWORD v = 0;
    for (unsigned i = 0; i < width; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return v;
}

}  // namespace

LONG ReadRegValue(LPCSTR key, LPCSTR name, DWORD* type, BYTE* buffer, DWORD* size) {
    HKEY h = 0;
    LONG error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &h);
    if (error != ERROR_SUCCESS) {
        show_open_failure(error, key);
        return error;
    }
    error = RegQueryValueExA(h, name, nullptr, type, buffer, size);
    RegCloseKey(h);
    // A size query succeeds without copying anything; ERROR_MORE_DATA tells the caller that the
    // value exists and that *size holds its length.
    if (error == ERROR_SUCCESS && !buffer) return ERROR_MORE_DATA;
    return error;
}

LONG ReadRegAlloc(LPCSTR key, LPCSTR name, RegData& data) {
    data = RegData{};
    DWORD type = 0, size = 0;
    LONG error = ReadRegValue(key, name, &type, nullptr, &size);
    if (error != ERROR_MORE_DATA) return error;
    // One zeroed byte more than the value, so that text stored without a closing NUL still ends.
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size + 1]());
    if (!bytes) return ERROR_NOT_ENOUGH_MEMORY;
    // If the value grew since the size query, the second read fails and data stays empty.
    DWORD got = size;
    error = ReadRegValue(key, name, &type, bytes.get(), &got);
    if (error != ERROR_SUCCESS) return error;
    data.type = type;
    data.size = got;
    data.bytes = std::move(bytes);
    return ERROR_SUCCESS;
}

LONG GetRegString(LPCSTR key, LPCSTR name, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return ERROR_INVALID_PARAMETER;
    DWORD type = 0, got = size;
    LONG error = ReadRegValue(key, name, &type, reinterpret_cast<BYTE*>(buffer), &got);
    if (error == ERROR_MORE_DATA) return error;
    if (error != ERROR_SUCCESS) {
        ErrorBox("Could not retrieve registry entry '%s'\n", name);
        return error;
    }
    // Closes the text even if the stored value has no NUL. With a 4-byte buffer, "abc" and its NUL
    // fit unchanged, while four characters without one lose the last.
    buffer[got < size ? got : size - 1] = '\0';
    return ERROR_SUCCESS;
}

LONG GetRegBool(LPCSTR key, LPCSTR name, int& result) {
    RegData data;
    LONG error = ReadRegAlloc(key, name, data);
    if (error != ERROR_SUCCESS) return error;
    if (data.type == REG_SZ) {
        if (std::strcmp(data.text(), "1") == 0) {
            result = 1;
        } else if (std::strcmp(data.text(), "0") == 0) {
            result = 0;
        } else {
            ErrorBox("The registry entry %s is set to an invalid value.\n", name);
            return ERROR_INVALID_DATA;
        }
        return ERROR_SUCCESS;
    }
    if (data.type == REG_BINARY) {
        // Any nonzero bit in the first four bytes counts as on: bytes 02 00 give 1.
        result = first_word(data) != 0 ? 1 : 0;
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_DATA;
}

LONG GetRegValue(LPCSTR key, LPCSTR name, LONG& result) {
    RegData data;
    LONG error = ReadRegAlloc(key, name, data);
    if (error != ERROR_SUCCESS) return error;
    if (data.type == REG_SZ) {
        LONG value = 0;
        if (!ParseRegNumber(data.text(), data.size, value)) {
            ErrorBox("The registry entry %s is set to an invalid value.\n", name);
            return ERROR_INVALID_DATA;
        }
        result = value;
        return ERROR_SUCCESS;
    }
    if (data.type == REG_BINARY || data.type == REG_DWORD) {
        // The word is taken as signed, so 0xFFFFFFFF becomes -1, and GetRegNumber compares it with
        // its limits as such.
        result = static_cast<LONG>(first_word(data));
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_DATA;
}

LONG GetRegNumber(LPCSTR key, LPCSTR name, LONG min, LONG max, void* destination, unsigned width) {
    LONG value = 0;
    LONG error = GetRegValue(key, name, value);
    if (error != ERROR_SUCCESS) return error;
    // Limits of 0 and 0 mean no range check. A value out of range shows a box and leaves the
    // destination as it was, yet the call returns ERROR_SUCCESS.
    if ((min == 0 && max == 0) || (value >= min && value <= max))
        store_le(destination, width, static_cast<DWORD>(value));
    else
        ErrorBox("The value for registry entry %s is out of range.\n", name);
    return ERROR_SUCCESS;
}

LONG SetRegFlag(LPCSTR key, LPCSTR name, DWORD bit, void* word, unsigned width) {
    int on = 0;
    LONG error = GetRegBool(key, name, on);
    if (error != ERROR_SUCCESS) return error;
    DWORD v = load_le(word, width);
    // Changes only the given bit: 0x05 with bit 0x02 becomes 0x07 when on, and with bit 0x04
    // becomes 0x01 when off. A failed read has returned earlier with the word untouched.
    v = on == 1 ? (v | bit) : (v & ~bit);
    store_le(word, width, v);
    return ERROR_SUCCESS;
}

// Creates the key if it does not exist. For REG_SZ the size is in bytes and has to count the
// closing NUL.
LONG SetRegString(LPCSTR key, LPCSTR name, LPCSTR text, DWORD size) {
    HKEY h = 0;
    DWORD disposition = 0;
    char no_class[] = "";
    LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, no_class, REG_OPTION_NON_VOLATILE,
                                 KEY_SET_VALUE, nullptr, &h, &disposition);
    if (error != ERROR_SUCCESS) {
        show_write_failure(error, key);
        return error;
    }
    error = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    if (error != ERROR_SUCCESS) show_write_failure(error, key);
    RegCloseKey(h);
    return error;
}

}  // namespace sknp32
