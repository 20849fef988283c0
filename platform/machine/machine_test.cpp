/*
 * Checks where the machine directory comes from and when it is refused, how settings are stored
 * and rejected, and how control characters are escaped. The tests of the directory and the
 * settings each make a TempMachine, which points PC_ROOT at a fresh folder, so they share no
 * files. The refusal test also changes the variables for each row of its table through
 * Environment, which saves them when it is made and restores them when it goes.
 */
#include "machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shown_text.h"
#include "temp_machine.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears the three variables the machine directory comes from, and
// puts them back afterwards.
class Environment {
public:
    // had_ is kept apart from the text because a variable may be set and yet empty; it is then put
    // back as empty, not removed.
    Environment() {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v, had_[i] = true;
    }
    ~Environment() {
        for (int i = 0; i < 3; ++i) {
            if (had_[i]) ::setenv(kNames[i], saved_[i].c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }
    // An empty argument removes the variable, which is how a table row says that it is not set.
    void set(const std::string& pc_root, const std::string& xdg, const std::string& home) {
        const std::string* v[3] = {&pc_root, &xdg, &home};
        for (int i = 0; i < 3; ++i) {
            if (v[i]->empty()) ::unsetenv(kNames[i]);
            else ::setenv(kNames[i], v[i]->c_str(), 1);
        }
    }

private:
    static constexpr const char* kNames[3] = {"PC_ROOT", "XDG_STATE_HOME", "HOME"};
    std::string saved_[3];
    bool had_[3] = {};
};

}  // namespace

TEST(Machine, RootFollowsPcRootAndPathsLiveBelowIt) {
    machine::TempMachine m;
    EXPECT_EQ(machine::root(), m.dir());
    EXPECT_EQ(machine::windows_dir(), m.dir() / "WINDOWS");
    // system_dir() builds on windows_dir(), so its existence shows that both levels were created.
    EXPECT_TRUE(std::filesystem::is_directory(machine::system_dir()));
    EXPECT_EQ(machine::drive_root('C'), m.dir() / "drives" / "c");
}

// Where the directory comes from, and which directories are refused: none
// in a shared place, none of another user, none that others can write.
TEST(Machine, RootIsOnlyEverADirectoryOfThisUsersOwn) {
    machine::TempMachine base;  // a private place for the cases' directories
    const fs::path b = base.dir();
    // The modes of the two refused folders are set by chmod after creation, because the umask
    // could strip the write bits the cases depend on.
    fs::create_directories(b / "open");
    ::chmod((b / "open").c_str(), 0777);
    fs::create_directories(b / "group");
    ::chmod((b / "group").c_str(), 0770);
    std::ofstream(b / "file") << "x";
    fs::create_directories(b / "theirs");
    // Only a privileged process can give a folder away, so the row for another user's folder runs
    // under uid 0 alone. 4321 merely has to differ from that uid.
    const bool root_user = ::geteuid() == 0;
    if (root_user) {
        ASSERT_EQ(::chown((b / "theirs").c_str(), 4321, 4321), 0);
    }

    struct Case {
        const char* what;
        std::string pc_root, xdg, home;
        fs::path want;       // empty: refused
        const char* reason;  // in the refusal
    } cases[] = {
        {"nothing set", "", "", "", {}, "PC_ROOT, XDG_STATE_HOME and HOME are all unset"},
        {"PC_ROOT, made", (b / "new").string(), "", "", b / "new", ""},
        {"XDG_STATE_HOME", "", (b / "xdg").string(), "", b / "xdg" / "pc", ""},
        {"HOME", "", "", (b / "home").string(), b / "home" / ".local" / "state" / "pc", ""},
        {"world-writable", (b / "open").string(), "", "", {}, "can be written by other users (mode 0777)"},
        {"group-writable", (b / "group").string(), "", "", {}, "can be written by other users (mode 0770)"},
        {"a file", (b / "file").string(), "", "", {}, "is not a directory"},
        {"another user's", (b / "theirs").string(), "", "", {}, "belongs to uid 4321"},
    };
    // Made after base and so destroyed before it: Environment first restores base's PC_ROOT, then
    // base restores the value from before the test. The other order would leave PC_ROOT naming a
    // removed folder.
    Environment env;
    for (const Case& c : cases) {
        if (std::string(c.what) == "another user's" && !root_user) continue;  // needs chown
        env.set(c.pc_root, c.xdg, c.home);
        fs::path got;
        std::string why;
        const bool ok = machine::locate_root(got, why);
        if (c.want.empty()) {
            EXPECT_FALSE(ok) << c.what;
            // Searched for as a part of the message, since the full text also holds the temporary
            // path.
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
            continue;
        }
        ASSERT_TRUE(ok) << c.what << ": " << why;
        EXPECT_EQ(got, c.want) << c.what;
        struct stat st{};
        ASSERT_EQ(::stat(got.c_str(), &st), 0) << c.what;
        // None of the accepted directories existed before the call, so this is the mode that
        // locate_root itself gave them.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
    }
}

TEST(Machine, SettingsAreCaseBlindAndReplaced) {
    machine::TempMachine m;
    EXPECT_FALSE(machine::setting("dos.windows").has_value());
    EXPECT_EQ(machine::setting_number("dos.windows", 7), 7);
    ASSERT_TRUE(machine::set_setting("DOS.Windows", "1"));
    ASSERT_TRUE(machine::set_setting("other", "x y"));
    // Replaces the line written as "DOS.Windows"; the hexadecimal text then reads back as 16 under
    // a third spelling.
    ASSERT_TRUE(machine::set_setting("dos.windows", "0x10"));
    EXPECT_EQ(machine::setting_number("Dos.WINDOWS", 0), 16);
    EXPECT_EQ(machine::setting("OTHER").value(), "x y");
    EXPECT_EQ(machine::setting_number("other", -1), -1);  // not a number
}

// A value that would break its line, or a name that is not one, refuses
// the whole write: nothing of it reaches the file.
TEST(Machine, SettingsThatCannotStandOnOneLineChangeNothing) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("kept", "1"));
    // The first row would smuggle in a second setting, stack.address, if its line break reached
    // the file. The " ;a" row shows that a name is judged after its blanks are cut off.
    const std::pair<std::string, std::string> bad[] = {
        {"a", "1\nstack.address = 6.6.6.6"}, {"a", "1\r"}, {"a=b", "1"}, {" ", "1"}, {"a\n", "1"},
        {"a", std::string("1\0x", 3)}, {"#a", "1"}, {" ;a", "1"}};
    for (const auto& b : bad) {
        // The valid item comes first on purpose: code that stored items one at a time would leave
        // "kept" at 2 before it met the bad one.
        EXPECT_FALSE(machine::set_settings({{"kept", "2"}, b})) << b.first << "=" << b.second;
        EXPECT_EQ(machine::setting("kept").value(), "1");
        EXPECT_FALSE(machine::setting("stack.address").has_value());
    }
}

// A line break becomes the four characters \x0a. A backslash is doubled only before an 'x', so the
// one in "C:\WINDOWS" stays single, and bytes above 0x7F such as 0xE9 pass unchanged.
TEST(ShownText, ControlCharactersAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"\x1b[2Jwiped", "\\x1b[2Jwiped"},
        {"two\nlines", "two\\x0alines"},
        {"del\x7f", "del\\x7f"},
        {"C:\\WINDOWS\\x", "C:\\WINDOWS\\\\x"},  // a written "\x" stays apart
        {"caf\xe9", "caf\xe9"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(machine::shown_text(in), want) << in;
}
