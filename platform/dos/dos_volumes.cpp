/*
 * Answers questions about a drive from the machine's settings first and from DOS's drive
 * attributes only when no setting lists it. The label, CD-ROM and boot sector answers all rest on
 * drive_kind, so they agree on what a drive is.
 */
#include "dos_volumes.h"

#include "dos_drives.h"
#include "dos_files.h"
#include "machine.h"

#include <cctype>

namespace dos {
namespace {

bool listed(const char* setting, int drive) {
    std::string letters = machine::setting(setting).value_or("");
    // Each character is tested alone, so separators and case don't matter: "A b" lists drives 0
    // and 1.
    for (char c : letters)
        if (std::tolower(static_cast<unsigned char>(c)) == 'a' + drive) return true;
    return false;
}

}  // namespace

DriveKind drive_kind(int drive) {
    if (drive < 0 || drive >= 26) return DriveKind::none;
    // The order decides for a letter in several lists: CD-ROM wins over removable, and removable
    // over RAM drive.
    if (listed("dos-cdrom", drive)) return DriveKind::cdrom;
    if (listed("dos-removable", drive)) return DriveKind::removable;
    if (listed("dos-ramdrive", drive)) return DriveKind::ramdrive;
    unsigned attr = 0;
    // This call counts drives from 1, so A: goes in as 1.
    if (ioctl_drive_attributes(drive + 1, attr) != 0) return DriveKind::none;
    return (attr & 0x1000) ? DriveKind::remote : DriveKind::fixed;
}

int volume_label(int drive, std::string& label) {
    if (drive_kind(drive) == DriveKind::none) return err_invalid_drive;
    std::string name = "dos-label-";
    name += static_cast<char>('a' + drive);
    auto v = machine::setting(name);
    if (!v || v->empty()) return err_file_not_found;
    label = v->substr(0, 11);  // a volume entry holds 11 characters
    return 0;
}

bool cdrom_drive_check(int drive) { return drive_kind(drive) == DriveKind::cdrom; }

int boot_sector(int drive, unsigned& media, unsigned& fats) {
    switch (drive_kind(drive)) {
        case DriveKind::fixed: media = 0xF8, fats = 2; return 0;
        case DriveKind::ramdrive: media = 0xF8, fats = 1; return 0;
        case DriveKind::removable: media = 0xF0, fats = 2; return 0;
        default: return err_invalid_drive;
    }
}

}  // namespace dos
