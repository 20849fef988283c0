// Test helper: answers the message boxes of a test from a list, and fails the
// test (printing the journal) when a box found no answer left or when
// answers were left untaken.
#pragma once

#include "message_box.h"

#include <gtest/gtest.h>

namespace win {

class ScriptedBoxes {
public:
    explicit ScriptedBoxes(std::vector<int> answers = {}) { msgbox_script_install(std::move(answers)); }
    ~ScriptedBoxes() {
        EXPECT_EQ(msgbox_unscripted(), 0u) << "boxes shown:\n" << msgbox_journal_text();
        EXPECT_EQ(msgbox_script_left(), 0u) << "boxes shown:\n" << msgbox_journal_text();
        msgbox_script_remove();
    }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    std::vector<MessageBoxRecord> journal() const { return msgbox_journal(); }
};

}  // namespace win
