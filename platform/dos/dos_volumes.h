// What DOS and its extensions say about a drive beyond its files: its
// volume label (a search for the volume entry), the CD-ROM extension's
// drive check (int 2Fh AX=150Bh) and the media byte and FAT count of its
// boot sector (an absolute disk read). Drives are counted from 0 = A:.
//
// Machine settings (machine.ini):
//   dos-removable = a b      drives with removable media (floppies)
//   dos-cdrom     = d        CD-ROM drives (served by the CD-ROM extension)
//   dos-ramdrive  = f        RAM drives (boot sector: media F8h, one FAT)
//   dos-label-<x> = SYSTEM   the volume label of drive x (none: no label)
// A removable, CD-ROM or RAM drive letter is a drive of the machine, under
// drive_root(letter), as the local drives are.
#pragma once

#include <string>

namespace dos {

enum class DriveKind { none, removable, fixed, remote, cdrom, ramdrive };

DriveKind drive_kind(int drive);
// 0 and the label, or err_file_not_found when the drive has none.
[[nodiscard]] int volume_label(int drive, std::string& label);
bool cdrom_drive_check(int drive);
// 0 with the boot sector's media byte and number of FATs, or
// err_invalid_drive for a drive without one (remote, CD-ROM, none).
[[nodiscard]] int boot_sector(int drive, unsigned& media, unsigned& fats);

}  // namespace dos
