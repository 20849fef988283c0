// Pictures of windows: a top-level window as a person sees it, with its
// children, the boxes and dialogs it owns that lie over it, and, when
// asked, one of its menus open; and, with PC_SHOTS=DIR in the environment,
// a picture each time a modal box or dialog appears, for a person to look
// at afterwards.
#pragma once

#include "gdi_types.h"

#include <filesystem>
#include <string>

namespace gdi {

struct ShotOptions {
    // The menu bar item to show open with its popup below it, named by its
    // text without '&' and without regard to case ("file"); empty: none.
    std::string open_menu;
};

// The picture covers the window and whatever it shows of its own above it
// (on the desktop's colour where they leave gaps). False, and no file, when
// the window is no top-level window with a picture or the file cannot be
// written.
[[nodiscard]] bool picture_of_window(HWND top, const std::filesystem::path& path, const ShotOptions& options = {});

// Called by a modal box or dialog once it shows: with PC_SHOTS set, paints
// it and writes DIR/NNN-<caption>.png, its owner beneath it when it has one.
// The file's path, or empty when no picture was asked for or made.
std::filesystem::path shot_modal(HWND box);

}  // namespace gdi
