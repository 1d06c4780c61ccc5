// Reading and checking scripts before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "script/player.h"
#include "script/script.h"

namespace {

using namespace std::chrono_literals;
using script::Script;

// Gives each test a script file of its own and the error list of its latest load. Tests that need
// another path call script::load directly and must clear the list themselves.
class Load : public ::testing::Test {
protected:
    // Each call replaces the file's whole content, so one test can load many scripts in turn. The
    // stream is a temporary: it is flushed and closed at the end of its statement, before the
    // loader opens the file. Clearing the errors first lets callers count those of this load
    // alone.
    std::shared_ptr<const Script> load(const std::string& text) {
        std::ofstream(file) << text;
        errors.clear();
        return script::load(file, errors);
    }

    // Runs after a failed ASSERT too. Removing a file that was never written is no error, which
    // the tests that skip the helper rely on.
    void TearDown() override { std::filesystem::remove(file); }

    // The running test's name is part of the file name, so different tests run in parallel
    // processes do not overwrite each other's script.
    std::string file = (std::filesystem::temp_directory_path() /
                        (std::string("load_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".script"))
                           .string();
    std::vector<std::string> errors;
};

// One script holds a sample of each kind of line, and the checks below pick entries by index.
// Entry n comes from script line n + 3, because the comment and the blank line at the top take
// numbers 1 and 2 but yield no entry.
TEST_F(Load, ReadsEveryCommandWithItsLine) {
    const auto s = load(
        "# a session\n"
        "\n"
        "  click xMain.Command2\n"
        "click Traj_form.mnuExit\n"
        "key PID_form Escape\n"
        "close\tTraj_form\n"
        "wait 2min\n"
        "expect Traj_form.Run_Duration_Readout \" say \\\"hi\\\" \\\\ \" within 250ms\n"
        "expect-colour Traj_form.Run_Main red\n"
        "expect-var Dither_Main_Flag true\n"
        "expect-var Position_Main -26400 within 1h\n"
        "expect-timer Traj_form.Seek_Scan_Polish on\n"
        "expect-window xtestform absent\n"
        "expect-output valve closed\n"
        "expect-output rotary on within 0\n"
        "expect-printed Traj_form \"\"\n"
        "sim fault card-absent on\n"
        "sim move polish -500\n"
        "screenshot Traj_form \"two words.png\"\n"
        "expect-back xtestform.Label2 #c0c0c0 within 1s\n"
        "expect-printed-lines xtestform 2 \"1\" \"two words\"\n"
        "expect-font Traj_form.Status_Main \"DejaVu Sans\" 9.75 regular\n");
    // Must be an ASSERT, since everything below dereferences s; on failure the first error
    // explains why the script was refused.
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(s->lines.size(), 20u);
    EXPECT_EQ(s->lines[0].number, 3);
    EXPECT_EQ(s->lines.back().number, 22);

    const auto& click = std::get<script::Click>(s->lines[0].command);
    EXPECT_EQ(click.window, machine::Window::xMain);
    EXPECT_EQ(click.control, "Command2");
    EXPECT_EQ(std::get<script::Press>(s->lines[2].command).key, script::Key::Escape);
    EXPECT_EQ(std::get<script::Close>(s->lines[3].command).window, machine::Window::Traj_form);
    EXPECT_EQ(std::get<script::Wait>(s->lines[4].command).time, 2min);

    // Inside quotes, a backslash escapes a quote or another backslash, and blanks at either end
    // belong to the text. The time limit is kept twice, as a duration and as it was written.
    const auto& caption = std::get<script::Expect>(s->lines[5].command);
    EXPECT_EQ(std::get<script::CaptionIs>(caption.what).text, " say \"hi\" \\ ");
    EXPECT_EQ(caption.within, 250ms);
    EXPECT_EQ(caption.within_text, "250ms");

    // A flag's true is stored as -1, not 1, so flags and integers share one value field.
    EXPECT_EQ(std::get<script::VariableIs>(std::get<script::Expect>(s->lines[7].command).what).value, -1);
    const auto& position = std::get<script::Expect>(s->lines[8].command);
    EXPECT_EQ(std::get<script::VariableIs>(position.what).value, -26400);
    EXPECT_EQ(position.within, 1h);
    // Without a within clause the limit is an empty optional, which stays distinct from a written
    // limit of 0.
    EXPECT_FALSE(std::get<script::Expect>(s->lines[9].command).within);

    const auto& move = std::get<script::MoveAxis>(s->lines[15].command);
    EXPECT_EQ(move.axis, simulator::Axis::Polish);
    EXPECT_EQ(move.counts, -500);
    EXPECT_EQ(std::get<script::SetFault>(s->lines[14].command).fault, simulator::Fault::Card_Absent);
    // A screenshot keeps its window as the text given, while click and close above hold a
    // machine::Window value.
    const auto& picture = std::get<script::Screenshot>(s->lines[16].command);
    EXPECT_EQ(picture.window, "Traj_form");
    EXPECT_EQ(picture.file, "two words.png");
    // Colours are brought to upper case on loading, so the script may write the hex digits either
    // way.
    EXPECT_EQ(std::get<script::BackIs>(std::get<script::Expect>(s->lines[17].command).what).colour, "#C0C0C0");
    // The 2 in the script announces how many texts follow; the error table in a later test refuses
    // a count that does not match.
    const auto& printed = std::get<script::PrintedLinesAre>(std::get<script::Expect>(s->lines[18].command).what);
    EXPECT_EQ(printed.lines, (std::vector<std::string>{"1", "two words"}));
    const auto& font = std::get<script::FontIs>(std::get<script::Expect>(s->lines[19].command).what);
    EXPECT_EQ(font.family, "DejaVu Sans");
    // Exact comparison works because 9.75 has an exact binary form.
    EXPECT_EQ(font.points, 9.75);
    EXPECT_FALSE(font.bold);
}

// A script with nothing to do is valid: the result is a non-null script with zero lines, whereas a
// refused one gives null. The third line holds only blanks and counts as empty too.
TEST_F(Load, AnEmptyScriptHasNoLines) {
    const auto s = load("# nothing\n\n   \n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->lines.empty());
}

// Every bad line is reported with its own line number, in one reading.
TEST_F(Load, ReportsEveryErrorWithItsLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases{
        {"frobnicate xMain", "unknown command 'frobnicate'"},
        {"\"click\" xMain.Command3", "a line starts with a command"},
        {"click xMain.Command3 now", "usage: click WINDOW.CONTROL"},
        {"click xMain", "'xMain' is not WINDOW.CONTROL"},
        {"click Nowhere.Command3", "unknown window 'Nowhere'"},
        {"click xMain.Command9", "xMain has no control 'Command9'"},
        {"click Traj_form.RP_Main", "Traj_form.RP_Main is not a button, check box or menu item"},
        {"click \"xMain.Command3\"", "unexpected text"},
        {"key xMain Space", "unknown key 'Space'"},
        {"close", "usage: close WINDOW"},
        {"wait 3", "'3' is not a duration"},
        {"wait 3sec", "'3sec' is not a duration"},
        {"wait -1s", "'-1s' is not a duration"},
        {"wait 99999999999h", "is not a duration"},
        {"wait 10001h", "waits would add up to more than 10000h"},
        {"expect-var Stroke_Counter 1 within 2562047h", "waits would add up to more than 10000h"},
        {"expect Traj_form.RP_Main 5", "the text must be in double quotes"},
        {"expect Traj_form.RP_Main \"5", "text without its closing quote"},
        {"expect Traj_form.RP_Main \"a\\nb\"", "a backslash in a text must be followed by"},
        {"expect Traj_form.RP_Main \"5\"x", "no blank after the closing quote"},
        {"expect Traj_form.RP_Main ab\"c\"", "a quote inside a word"},
        {"expect Traj_form.RP_Main \"5\" within", "usage: expect WINDOW.CONTROL"},
        {"expect Traj_form.RP_Main \"5\" within soon", "'soon' is not a duration"},
        {"expect-colour Traj_form.Run_Main blue", "'blue' is neither red nor face"},
        {"expect-colour Traj_form.RP_Main red", "Traj_form.RP_Main is not a button"},
        {"expect-var Nothing_Here 1", "unknown variable 'Nothing_Here'"},
        {"expect-var Stroke_Counter true", "Stroke_Counter is not a flag"},
        {"expect-var Stroke_Counter 1.5", "'1.5' is not an integer"},
        {"expect-timer Traj_form.Run_Main on", "Traj_form has no timer 'Run_Main'"},
        {"expect-timer Traj_form.Run_Stroke_Main yes", "'yes' is neither on nor off"},
        {"expect-window Traj_form gone", "'gone' is not shown, hidden or absent"},
        {"expect-output valve on", "'on' is neither open nor closed"},
        {"expect-output pump on", "unknown output 'pump'"},
        {"expect-printed Traj_form", "usage: expect-printed WINDOW"},
        {"expect-sound xMain", "unknown command 'expect-sound'"},
        {"sim fault melted on", "unknown fault 'melted'"},
        {"sim move sideways 5", "'sideways' is neither main nor polish"},
        {"sim move main 99999999999", "'99999999999' is not a count"},
        {"sim jump", "unknown sim command 'jump'"},
        {"click Traj_form.mnuRecipeOpen", "Traj_form.mnuRecipeOpen is the operator's file dialog; a script uses recipe-open"},
        {"recipe-open", "usage: recipe-open FILE"},
        {"recipe-save a b", "usage: recipe-save FILE"},
        {"expect-recipe", "usage: expect-recipe"},
        {"expect-recipe stale", "'stale' is neither changed nor saved"},
        {"screenshot Traj_form", "usage: screenshot WINDOW FILE"},
        {"screenshot Desk shot.png", "unknown window 'Desk'"},
        {"screenshot Traj_form \"\"", "screenshot needs a file name"},
        {"expect-place Traj_form.Status_Main 1 2 3", "usage: expect-place"},
        {"expect-place Traj_form.Status_Main 1 2 3 wide", "'wide' is not a number of twips"},
        {"expect-font Traj_form.Status_Main \"Sans\" big bold", "'big' is not a point size"},
        {"expect-font Traj_form.Status_Main \"Sans\" 8 heavy", "'heavy' is neither bold nor regular"},
        {"expect-back Traj_form.Status_Main #FFF", "'#FFF' is neither #RRGGBB nor window"},
        {"expect-back Traj_form.Run_Main #FFFFFF", "Traj_form.Run_Main is not a label"},
        {"expect-checked Traj_form.Run_Main yes", "Traj_form.Run_Main is not a check box"},
        {"expect-menu Traj_form", "usage: expect-menu"},
        {"expect-menu Traj_form \"&File\" Exit", "the text must be in double quotes"},
        {"expect-status Traj_form ready", "the text must be in double quotes"},
        {"expect-interval Traj_form.Run_Main 5", "Traj_form has no timer 'Run_Main'"},
        {"expect-port ajar", "'ajar' is neither open nor closed"},
        {"expect-printed-lines Traj_form 2 \"1\"", "2 lines expected, 1 given"},
        {"tuning dance", "unknown tuning command 'dance'"},
        {"tuning axis sideways", "'sideways' is neither main nor polish"},
        {"tuning gains 20 4 30 2000", "usage: tuning gains KP KI KD IL INTERVAL"},
        {"tuning gains 20 4 30 2000 256", "'256' is not a derivative interval"},
        {"tuning test jog 5", "'jog' is neither step nor strokes"},
        {"tuning run bench", "'bench' is neither machine nor model"},
        {"tuning remove 9", "'9' is not a capture's number (1 to 8) or last"},
        {"tuning export capture last \"\"", "an export needs a file name"},
        {"expect-tuning last height below 5", "unknown figure 'height'"},
        {"expect-tuning last peak near 5", "'near' is not below, above or is"},
        {"expect-tuning last rise below 5", "'5' is not a duration"},
        {"expect-tuning last ended well", "'well' is not finished, stopped, tripped"},
        {"acknowledge now", "usage: acknowledge"},
        {"expect-alarm", "usage: expect-alarm none"},
        {"expect-alarm loud \"x\"", "'loud' is not none, alarm, warning or information"},
        {"expect-alarm alarm x", "the text must be in double quotes"},
        {"expect-alarm alarm \"x\" seen", "'seen' is neither acknowledged nor unacknowledged"},
        {"expect-alarm information \"x\" acknowledged", "information is not acknowledged"},
        // Unknown names with the nearest known ones.
        {"clik xMain.Command2", "unknown command 'clik'; nearest: click"},
        {"click Traj_from.Run_Main", "unknown window 'Traj_from'; nearest: Traj_form"},
        {"click xMain.Run_Main", "xMain has no control 'Run_Main'; nearest: Traj_form.Run_Main"},
        {"click Traj_form.Decrement_Run_Time", "Traj_form has no control 'Decrement_Run_Time'; nearest: Decrement_Runtime"},
        {"expect-var Seek_Home_Main true", "unknown variable 'Seek_Home_Main'; nearest: Seek_Home_Main_Flag"},
        {"expect-timer Traj_form.Run_Stroke_Man on", "Traj_form has no timer 'Run_Stroke_Man'; nearest: Run_Stroke_Main"},
        {"sim fault main-jamed on", "unknown fault 'main-jamed'; nearest: main-jammed"},
        {"repeat 3", "usage: repeat N LINE"},
        {"repeat \"3\" wait 1s", "usage: repeat N LINE"},
        {"repeat 0 wait 1s", "'0' is not a number of times from 1 to 1000000"},
        {"repeat 1000001 wait 1s", "is not a number of times from 1"},
        {"repeat many wait 1s", "'many' is not a number of times"},
        {"repeat 2 frobnicate", "unknown command 'frobnicate'"},
        {"repeat 2 click xMain.Command9", "xMain has no control 'Command9'"},
        {"repeat 1000000 repeat 1000000 wait 1h", "waits would add up to more than 10000h"},
    };
    std::string text = "click xMain.Command2\n";
    for (const Case& c : cases) text += c.line + "\n";
    EXPECT_FALSE(load(text));
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string where = file + ":" + std::to_string(i + 2) + ": ";
        EXPECT_EQ(errors[i].rfind(where, 0), 0u) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].message), std::string::npos) << cases[i].line << " gave " << errors[i];
    }
}

// Waits and the time expectations may wait add up; the line that takes the total past the limit is refused.
TEST_F(Load, TheSessionTimeIsBounded) {
    struct Case {
        std::string text;
        int refused_line;  // 0: loads
    };
    for (const Case& c : {Case{"wait 1h\nwait 9999h\n", 0},
                          Case{"wait 1h\nwait 2562047h\n", 2},
                          Case{"wait 5000h\nexpect-var Stroke_Counter 0 within 5000h\nwait 1ms\n", 3},
                          Case{"wait 9999h\nwait 59min\nclick xMain.Command2\nwait 60s\nwait 0\n", 0}}) {
        const auto s = load(c.text);
        if (c.refused_line == 0) {
            EXPECT_TRUE(s) << c.text << (errors.empty() ? "" : errors.front());
            continue;
        }
        // In the refused cases the offending line is the last one, so a single error is expected;
        // the ASSERT also guards errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].rfind(file + ":" + std::to_string(c.refused_line) + ": ", 0), 0u) << errors[0];
    }
}

// Files and lines too large for any script are refused before they can take the memory.
TEST_F(Load, SizesAreBounded) {
    // The '#' and 65535 letters make 65536 characters; the newline is not counted towards the line
    // limit.
    const std::string comment_line = "#" + std::string(64 * 1024 - 1, 'x') + "\n";  // a line of 64 KiB exactly
    std::string sixteen_mib;  // exactly, newlines counted
    // Dropping two characters and putting the '#' back leaves 65536 bytes with the newline, so 256
    // such lines make 16777216 bytes.
    for (int i = 0; i < 256; ++i) sixteen_mib += "#" + comment_line.substr(2);
    struct Case {
        std::string text;
        std::string error;  // empty: loads
    };
    // Each limit is tried from both sides. The long line is two characters over, and the last text
    // is a single newline over. A line that is too long is reported with its number, a file that
    // is too large without one.
    const std::vector<Case> cases{
        {comment_line + "click xMain.Command2\n", ""},
        {"click xMain.Command2\n#x" + comment_line + "frobnicate\n",
         file + ":2: a line longer than 64 KiB"},  // and line 3 is still checked
        {sixteen_mib, ""},
        {sixteen_mib + "\n", file + ": larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        const auto s = load(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(s) << (errors.empty() ? "" : errors.front());
            continue;
        }
        EXPECT_FALSE(s);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], c.error);
    }
    // Still looks at the last case of the loop: a file over the limit gives this one error and no
    // complaints about its lines.
    EXPECT_EQ(errors.size(), 1u);
    errors.clear();
    // The device never reaches an end, so the loader has to stop reading by itself once the limit
    // is passed. The helper is bypassed because it would write its own file, hence the clearing by
    // hand.
    EXPECT_FALSE(script::load("/dev/zero", errors));
    EXPECT_EQ(errors, std::vector<std::string>{"/dev/zero: larger than 16 MiB"});
}

TEST_F(Load, RepeatHoldsItsLineParsedAsAnyOther) {
    const auto s = load("repeat 16 click Traj_form.Decrement_Runtime\nrepeat 2 repeat 3 expect-var Stroke_Counter 0 within 1s\n");
    ASSERT_TRUE(s) << errors.front();
    const auto& outer = std::get<script::Repeat>(s->lines[0].command);
    EXPECT_EQ(outer.times, 16u);
    EXPECT_EQ(std::get<script::Click>(*outer.line).control, "Decrement_Runtime");
    const auto& nested = std::get<script::Repeat>(s->lines[1].command);
    EXPECT_EQ(std::get<script::Repeat>(*nested.line).times, 3u);
    // Its waits count as often as it repeats them: 9999h plus six 1h waits is too long.
    EXPECT_FALSE(load("wait 9999h\nrepeat 2 repeat 3 wait 1h\n"));
    EXPECT_TRUE(load("wait 9994h\nrepeat 2 repeat 3 wait 1h\n"));
}

TEST_F(Load, AByteOrderMarkStartsTheFileOnly) {
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_TRUE(load(mark + "click xMain.Command2\n"));
    EXPECT_FALSE(load("click xMain.Command2\n" + mark + "click xMain.Command2\n"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(file + ":2: unknown command", 0), 0u) << errors[0];
}

// The offending text in a message is cut to 80 characters, whole UTF-8 characters, control characters masked.
TEST_F(Load, MessagesQuoteAShortExcerpt) {
    struct Case {
        std::string word;
        std::string shown;
    };
    const std::string ae = "\xC3\xA4";  // one character, two bytes
    // Exactly 80 characters are shown whole; one more brings the cut and the dots. The third word
    // has 81 characters in 83 bytes: the cut falls after the first two-byte character, at byte 81,
    // where a cut at 80 bytes would split it. In the last word the bell and the escape each turn
    // into a question mark, and the printable rest stays.
    const std::vector<Case> cases{
        {std::string(80, 'w'), std::string(80, 'w')},
        {std::string(81, 'w'), std::string(80, 'w') + "..."},
        {std::string(79, 'w') + ae + ae, std::string(79, 'w') + ae + "..."},
        {"bell\a\x1B[2J", "bell??[2J"},
    };
    for (const Case& c : cases) {
        // The window is valid, so the bad control name is what gets quoted. The result is ignored,
        // as the error text tells all that is needed.
        load("click xMain." + c.word + "\n");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], file + ":1: xMain has no control '" + c.shown + "'");
    }
}

TEST_F(Load, AFileThatCannotBeReadIsAnError) {
    // Two ways to fail: the missing file cannot be opened at all, while Linux lets a directory be
    // opened for reading and fails on the read itself. Both must end in the same message. The load
    // helper would create the file, so script::load is called directly.
    const std::string directory = std::filesystem::temp_directory_path().string();
    for (const std::string& path : {file + ".missing", directory}) {
        errors.clear();
        EXPECT_FALSE(script::load(path, errors));
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_EQ(errors[0], path + ": cannot be read");
    }
}

}  // namespace
