/*
 * Carries out parsed user interface scripts against the windows of this process. A Runner takes
 * the actions in order: it finds the window an action names, injects mouse, key or message input,
 * and settles before it judges the outcome. ui_run drives a script on a second thread while the
 * caller pumps messages; ui_start_from_environment does so in the background and may end the
 * process. Both raise g_active before their thread starts and count g_ended when the script is
 * over, so that a waiting box can give up. Answers for boxes pass through a queue under g_mutex.
 */
#include "ui_driver.h"

#include "clock.h"
#include "gdi_window_dc.h"
#include "input.h"
#include "journal.h"
#include "menu.h"
#include "picture.h"
#include "picture_window.h"
#include "queue.h"
#include "task.h"
#include "timer.h"
#include "window.h"
#include "window_dc.h"
#include "wm_state.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace win {
namespace {

// The position of the menu bar's item with this text (without '&', case-blind,
// up to a tab), or -1.
int bar_item_index(HMENU bar, const std::string& name) {
    auto plain = [](const std::string& t) {
        std::string o;
        for (char c : t) {
            if (c == '\t') break;
            if (c != '&') o.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        return o;
    };
    int n = GetMenuItemCount(bar);
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (plain(text) == plain(name)) return i;
    }
    return -1;
}


// Scripts running now. It is a count and not a flag, because ui_run and the environment script
// each add one and take it off again.
std::atomic<int> g_active{0};
std::atomic<unsigned> g_ended{0};
std::mutex g_mutex;
// Filled by the driver thread and emptied by whoever shows a box, first in, first out; g_mutex
// guards it.
std::deque<BoxAnswer> g_box_answers;

constexpr DWORD kSettle = 5000;

void settle() { wait_all_idle(kSettle); }

// Tells whether the window meets all conditions at once; an empty list is met by any window that
// exists. The lock is held over the whole check so that the conditions see one state of the
// window, and a handle that no longer names a window gives false.
bool matches(HWND h, const std::vector<UiCondition>& conds) {
    wm::Lock lock(wm::mutex());
    wm::Window* w = wm::get(h);
    if (!w) return false;
    for (const auto& c : conds) {
        if (c.key == "class") {
            if (!w->cls || strcasecmp(w->cls->name.c_str(), c.value.c_str()) != 0) return false;
        } else if (c.key == "title" || c.key == "text") {
            if (c.contains ? w->text.find(c.value) == std::string::npos : w->text != c.value) return false;
        } else if (c.key == "id") {
            // Only child windows have an id here. Both sides are cut to 16 bits, so id=-1 becomes
            // 65535 and finds a child whose id is 0xFFFF.
            if (!(w->style & WS_CHILD) || static_cast<long>(static_cast<WORD>(w->id)) != (std::strtol(c.value.c_str(), nullptr, 10) & 0xFFFF))
                return false;
        } else if (c.key == "template") {
            if (strcasecmp(w->template_name.c_str(), c.value.c_str()) != 0) return false;
        } else if (c.key == "visible") {
            if (wm::visible_on_screen(*w) != (c.value == "1")) return false;
        }
    }
    return true;
}

// Returns a copy, so the caller can walk the list without the lock while windows come and go.
std::vector<HWND> children_of(HWND h) {
    wm::Lock lock(wm::mutex());
    wm::Window* w = wm::get_or_desktop(h);
    return w ? w->children : std::vector<HWND>{};
}

// Tests a child before what lies below it, and that before the next sibling; the first match wins.
HWND find_below(HWND root, const std::vector<UiCondition>& conds, bool deep) {
    for (HWND c : children_of(root)) {
        if (matches(c, conds)) return c;
        if (deep)
            if (HWND f = find_below(c, conds, true)) return f;
    }
    return 0;
}

// Looks once, without waiting. The first step is matched against the desktop's direct children
// only, later steps at any depth below the window found so far. The first match of a step is kept:
// if a later step fails under it, no other candidate for the earlier step is tried.
HWND resolve_now(const UiSelector& s) {
    HWND cur = 0;
    size_t k = 0;
    if (s.special == "focus") cur = GetFocus();
    else if (s.special == "active") cur = GetActiveWindow();
    else if (s.special == "box") cur = msgbox_current();
    else {
        if (s.steps.empty()) return 0;
        cur = find_below(GetDesktopWindow(), s.steps[0], false);
        k = 1;
    }
    // After a special word k is still 0, since the parser leaves that word out of steps:
    // focus/id=5 searches for id=5 below the focus window.
    for (; cur && k < s.steps.size(); ++k) cur = find_below(cur, s.steps[k], true);
    return cur;
}

struct Runner {
    std::vector<UiAction> actions;
    DWORD timeout = 5000;
    UiResult result;

    // Finds the window for a selector, trying again about every 20 ms until timeout has passed.
    // The deadline is tested after the lookup, so a timeout of 0 still looks once. The wait uses
    // the steady clock, also when the program runs on the virtual one.
    HWND resolve(const std::string& word, std::string& why) {
        UiSelector s;
        if (!ui_parse_selector(word, &s, &why)) return 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        while (true) {
            settle();
            if (HWND h = resolve_now(s)) return h;
            if (std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        why = "no window " + word;
        return 0;
    }

    static long num(const UiWord& w) { return std::strtol(w.text.c_str(), nullptr, 10); }

    // Reads a client point from the words at and at + 1, or takes the middle of the client area
    // when they are absent: a 200 by 100 area gives 100,50. The result is in screen coordinates,
    // which the callers hand to the mouse injection.
    POINT point(HWND h, const UiAction& a, size_t at) {
        POINT p;
        if (a.args.size() > at + 1) {
            p = POINT{static_cast<LONG>(num(a.args[at])), static_cast<LONG>(num(a.args[at + 1]))};
        } else {
            RECT r;
            GetClientRect(h, &r);
            p = POINT{r.right / 2, r.bottom / 2};
        }
        ClientToScreen(h, &p);
        return p;
    }

    // Presses the modifiers, then the key, and lets go in reverse order. The settle between key
    // down and key up lets the program handle the press while the modifiers are still held. With
    // keydown the key stays down but the modifiers do not: keydown ctrl+a ends with ctrl released
    // and a held.
    void key_stroke(const std::string& word, bool down, bool up) {
        std::vector<unsigned> mods;
        unsigned key = 0;
        if (!ui_parse_keys(word, &mods, &key)) return;
        for (unsigned m : mods) inject_key(m, true);
        if (down) inject_key(key, true);
        settle();
        if (up) inject_key(key, false);
        for (auto it = mods.rbegin(); it != mods.rend(); ++it) inject_key(*it, false);
        settle();
    }

    // Without a condition word the window only has to exist. gone is the one condition that a
    // missing window meets. why is filled only for text and contains, with the text found, and the
    // parser has made sure that a value follows these two.
    bool condition_holds(HWND h, const UiAction& a, size_t at, std::string& why) {
        if (at >= a.args.size() || a.args[at].text == "timeout") return h != 0;
        const std::string& c = a.args[at].text;
        if (c == "gone") return !h;
        if (!h) return false;
        if (c == "shown") return IsWindowVisible(h);
        if (c == "hidden") return !IsWindowVisible(h);
        if (c == "enabled") return IsWindowEnabled(h);
        if (c == "disabled") return !IsWindowEnabled(h);
        if (c == "focused") return GetFocus() == h;
        if (c == "text" || c == "contains") {
            std::string t = window_text(h);
            why = "its text is \"" + journal_escape(t) + "\"";
            return c == "text" ? t == a.args[at + 1].text : t.find(a.args[at + 1].text) != std::string::npos;
        }
        return false;
    }

    bool run(const UiAction& a, std::string& why) {
        const std::string& v = a.verb;
        journal_add("driver " + a.source.substr(a.source.find_first_not_of(" \t")));
        if (v == "note") {
            journal_add("note " + a.args[0].text);
            return true;
        }
        if (v == "timeout") {
            timeout = static_cast<DWORD>(num(a.args[0]));
            return true;
        }
        if (v == "answer") {
            BoxAnswer ans;
            std::string text = a.args[0].text + (a.args.size() == 3 ? " after " + a.args[2].text : "");
            if (!msgbox_parse_answer(text, &ans)) {
                why = "no button \"" + a.args[0].text + "\"";
                return false;
            }
            std::lock_guard lock(g_mutex);
            g_box_answers.push_back(ans);
            return true;
        }
        if (v == "wait") {
            DWORD ms = static_cast<DWORD>(num(a.args[0]));
            if (clock_is_virtual()) clock_advance(ms);
            else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            settle();
            return true;
        }
        if (v == "key" || v == "keydown" || v == "keyup") {
            for (const auto& w : a.args) key_stroke(w.text, v != "keyup", v != "keydown");
            return true;
        }
        if (v == "type") {
            // Characters are injected without settling between them. One that has no key stops the
            // action after those before it have been sent.
            for (char c : a.args[0].text) {
                UINT vk = 0;
                bool shift = false;
                if (!char_to_key(c, &vk, &shift)) {
                    why = "no key types '" + std::string(1, c) + "'";
                    return false;
                }
                if (shift) inject_key(VK_SHIFT, true);
                inject_key(vk, true);
                inject_key(vk, false);
                if (shift) inject_key(VK_SHIFT, false);
            }
            settle();
            return true;
        }
        if (v == "wait-for" || v == "expect") {
            UiSelector s;
            if (!ui_parse_selector(a.args[0].text, &s, &why)) return false;
            // expect checks once; wait-for keeps looking up to the timeout in force unless the
            // action brings its own.
            DWORD limit = v == "expect" ? 0 : timeout;
            for (size_t i = 1; i + 1 < a.args.size(); ++i)
                if (a.args[i].text == "timeout") limit = static_cast<DWORD>(num(a.args[i + 1]));
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
            while (true) {
                settle();
                std::string detail;
                if (condition_holds(resolve_now(s), a, 1, detail)) return true;
                if (std::chrono::steady_clock::now() >= until) {
                    why = a.args[0].text + (a.args.size() > 1 ? " is not " + a.args[1].text : " not found") +
                          (detail.empty() ? "" : ": " + detail);
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        HWND h = resolve(a.args[0].text, why);
        if (!h) return false;
        if (v == "click" || v == "dblclick" || v == "rclick") {
            POINT p = point(h, a, 1);
            MouseButton b = v == "rclick" ? MouseButton::right : MouseButton::left;
            inject_mouse_move(p);
            settle();
            for (int n = 0; n < (v == "dblclick" ? 2 : 1); ++n) {
                inject_mouse_button(p, b, true);
                settle();
                inject_mouse_button(p, b, false);
                settle();
            }
            return true;
        }
        if (v == "press" || v == "release" || v == "move") {
            POINT p = point(h, a, 1);
            if (v == "move") inject_mouse_move(p);
            else inject_mouse_button(p, MouseButton::left, v == "press");
            settle();
            return true;
        }
        if (v == "drag") {
            // Both ends are turned into screen points before the button goes down, so a window
            // that moves with the drag does not shift the target.
            POINT from = point(h, a, 1), to = point(h, a, 3);
            inject_mouse_move(from);
            settle();
            inject_mouse_button(from, MouseButton::left, true);
            settle();
            for (int step = 1; step <= 4; ++step) {
                // Four moves in whole pixels: from 10,10 to 50,40 they pass 20,17, 30,25 and 40,32
                // and end exactly on 50,40.
                POINT p{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4};
                inject_mouse_move(p);
                settle();
            }
            inject_mouse_button(to, MouseButton::left, false);
            settle();
            return true;
        }
        if (v == "focus") {
            // SetFocus acts on the calling thread's queue, so it has to run on the thread that
            // owns the window.
            run_on_window_thread(h, [](void* p) -> LRESULT { return SetFocus(*static_cast<HWND*>(p)); }, &h);
            settle();
            return true;
        }
        if (v == "menu") {
            std::vector<std::string> path;
            for (size_t i = 1; i < a.args.size(); ++i) path.push_back(a.args[i].text);
            bool ok = choose_menu_item(h, path, &why);
            settle();
            return ok;
        }
        if (v == "text") {
            SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a.args[1].text.c_str()));
            settle();
            return true;
        }
        if (v == "close") {
            // Posted, not sent: a program that asks before closing would otherwise hold the driver
            // inside the call while its box is up.
            PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            settle();
            return true;
        }
        if (v == "wait-ticks") {
            UINT_PTR id = static_cast<UINT_PTR>(num(a.args[1]));
            // Counts from the start of the action. With 7 ticks so far and 3 wanted, the loop ends
            // at 10.
            std::uint64_t want = timer_fired(h, id) + static_cast<std::uint64_t>(num(a.args[2]));
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout + 60000);
            while (timer_fired(h, id) < want) {
                if (!IsWindow(h) || std::chrono::steady_clock::now() >= until) {
                    why = "the timer did not fire often enough";
                    return false;
                }
                if (clock_is_virtual()) clock_advance(10);
                else std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            settle();
            return true;
        }
        if (v == "shot") {
            std::string path = a.args[1].text;
            if (const char* dir = std::getenv("SK_UI_SHOTS"); dir && *dir && path[0] != '/') path = std::string(dir) + "/" + path;
            std::string menu = a.args.size() == 4 ? a.args[3].text : std::string();
            // A menu opened for the picture is opened as a person opens it:
            // the program sets its items' states first.
            if (!menu.empty()) {
                if (int i = bar_item_index(GetMenu(h), menu); i >= 0) {
                    SendMessageA(h, WM_INITMENU, GetMenu(h), 0);
                    SendMessageA(h, WM_INITMENUPOPUP, GetSubMenu(GetMenu(h), i), MAKELPARAM(static_cast<WORD>(i), FALSE));
                    settle();
                }
            }
            if (!window_shot(h, path, menu)) {
                why = "no picture of " + a.args[0].text;
                return false;
            }
            return true;
        }
        // A verb from the parser's table that has no branch above ends here, so a new entry there
        // needs its branch in this method.
        why = "unknown action";
        return false;
    }

    // Settles first so that the program can finish starting, then stops at the first failure. An
    // empty script leaves result at its defaults, which mean success.
    void run_all() {
        settle();
        for (const auto& a : actions) {
            std::string why;
            if (!run(a, why)) {
                result.ok = false;
                result.line = a.line;
                result.error = "line " + std::to_string(a.line) + ": " + why;
                journal_add("driver failed " + result.error);
                return;
            }
        }
    }
};

struct Background {
    std::thread thread;
    UiResult result;
    bool started = false;
};

// Allocated once and not destroyed: destroying a std::thread that is still joinable at exit would
// terminate the process, and the thread itself may still use this object.
Background& background() {
    static auto* b = new Background();
    return *b;
}

}  // namespace

bool ui_driver_active() { return g_active.load() > 0; }
unsigned ui_scripts_ended() { return g_ended.load(); }

// Takes the oldest answer off the queue, also when out is null; false when none is waiting.
bool ui_take_box_answer(BoxAnswer* out) {
    std::lock_guard lock(g_mutex);
    if (g_box_answers.empty()) return false;
    if (out) *out = g_box_answers.front();
    g_box_answers.pop_front();
    return true;
}

bool window_shot(HWND hwnd, const std::string& path, const std::string& open_menu) {
    WindowGeometry g, tg;
    if (!window_geometry(hwnd, &g) || !window_geometry(g.top, &tg)) return false;
    // A top-level window as a person sees it, with the boxes it owns over
    // it; a child as its part of the picture.
    if (g.top == hwnd) return gdi::picture_of_window(hwnd, path, gdi::ShotOptions{open_menu});
    if (!open_menu.empty()) return false;
    auto surface = gdi::window_surface_of(g.top);
    if (!surface) return false;
    // The surface belongs to the top-level window, so the child's rectangle is moved to that
    // window's origin: a child at 120,150 in a window at 100,100 starts at 20,50.
    RECT area = rect_offset(g.window, -tg.window.left, -tg.window.top);
    return gdi::picture_write(*surface, area, path);
}

UiResult ui_run(const std::string& script) {
    Runner r;
    UiFault fault;
    if (!ui_parse(script, &r.actions, &fault)) return UiResult{false, fault.line, "line " + std::to_string(fault.line) + ": " + fault.why};
    std::atomic<bool> done{false};
    ++g_active;
    // The calling thread serves its own windows while the driver acts.
    wm::current_queue();
    std::thread t([&] {
        r.run_all();
        // Counted here, not after the join: a box or menu still up holds
        // the calling thread, and must see the script end to let go.
        ++g_ended;
        // Set before the wake, so that the pump finds it true when it tests again.
        done = true;
        wake_queue(0);
    });
    pump_until(UINT64_MAX, [](void* p) { return static_cast<std::atomic<bool>*>(p)->load(); }, &done);
    // The thread uses r and done by reference and writes r.result, so it must end before this
    // function reads the result or returns.
    t.join();
    --g_active;
    wake_queue(0);
    {
        // Answers that no box took are dropped, or they would answer a box of a later script.
        std::lock_guard lock(g_mutex);
        g_box_answers.clear();
    }
    return r.result;
}

void ui_start_from_environment() {
    const char* file = std::getenv("SK_UI_SCRIPT");
    if (!file || !*file) return;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto runner = std::make_shared<Runner>();
    UiFault fault;
    // An unreadable file and a script fault both end the process here; an empty file is read as a
    // script without actions.
    if (!in || !ui_parse(text.str(), &runner->actions, &fault)) {
        std::fprintf(stderr, "ui script %s: %s\n", file,
                     in ? ("line " + std::to_string(fault.line) + ": " + fault.why).c_str() : "cannot read");
        std::_Exit(70);
    }
    auto& b = background();
    ++g_active;
    b.started = true;
    b.thread = std::thread([runner] {
        runner->run_all();
        background().result = runner->result;
        ++g_ended;
        --g_active;
        wake_queue(0);
        if (!runner->result.ok) {
            std::fprintf(stderr, "ui script: %s\nuser interface journal:\n%s", runner->result.error.c_str(),
                         journal_text().c_str());
            std::fflush(stderr);
            std::_Exit(70);
        }
        long linger = std::strtol(std::getenv("SK_UI_LINGER") ? std::getenv("SK_UI_LINGER") : "10000", nullptr, 10);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(linger);
        while (std::chrono::steady_clock::now() < until) {
            if (running_tasks16() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "ui script ended but the program still runs\nuser interface journal:\n%s",
                     journal_text().c_str());
        std::fflush(stderr);
        std::_Exit(71);
    });
}

// Blocks through the script and the time given to the program after it. Without a started script
// there is nothing to wait for and the answer is true; joinable() lets a second call pass.
bool ui_finish() {
    auto& b = background();
    if (!b.started) return true;
    if (b.thread.joinable()) b.thread.join();
    return b.result.ok;
}

}  // namespace win
