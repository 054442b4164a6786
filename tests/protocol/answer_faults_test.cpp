// What the keyboard's answers can do wrong at the HID level, and that the jobs neither take
// such an answer for the one asked for nor let a key do what the store says it does not.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "keys/key_layout.h"
#include "tests/protocol/jobs_fixture.h"

namespace keyloom::protocol_test {
namespace {

constexpr int kF1 = 0x3A;
constexpr int kEscape = 0x29;
constexpr int kKeyQ = 0x14;
// Enough to cover every answer of a read-out.
constexpr int kEveryAnswer = 1000;

std::size_t Slot(int usage) {
    return 6 * static_cast<std::size_t>(UsageToMatrixIndex(static_cast<unsigned>(usage)));
}

std::vector<std::uint8_t> Entry(const sim::KeyMapTable& map, int usage) {
    const auto at = static_cast<long>(Slot(usage));
    return {map.begin() + at, map.begin() + at + 3};
}

struct AnswerShape {
    std::string name;
    bool echoes = true;
    std::function<void(sim::VirtualKeyboard&)> fault;
    bool whole;  // the read-out reads both maps and compares them with the store
};

void PrintTo(const AnswerShape& shape, std::ostream* out) {
    *out << shape.name;
}

class AnswerShapeTest : public JobsTest, public ::testing::WithParamInterface<AnswerShape> {
protected:
    AnswerShapeTest() : JobsTest(Options()) {}
    static sim::KeyboardOptions Options() {
        sim::KeyboardOptions options;
        options.echoes_piece = GetParam().echoes;
        return options;
    }
};

TEST_P(AnswerShapeTest, ReadOutTakesOnlyWholeAnswersToItsOwnRequests) {
    const AnswerShape& shape = GetParam();
    // On the keyboard and in the store: F1 disabled. Only in the store: Escape (its write
    // never arrived), which a whole read-out finds stale.
    Assign(0, kF1, 1, 1);
    ASSERT_TRUE(jobs.WriteKeyMap(context).Succeeded());
    // A first whole read-out, from which the jobs learn whether answers echo their piece.
    ASSERT_TRUE(jobs.ReadKeyboard(context).reconciled);
    ASSERT_EQ(jobs.AnswersEchoPiece().value_or(!shape.echoes), shape.echoes);
    Assign(0, kEscape, 1, 1);

    // The fault starts at the read-out's third piece, past the begin command.
    keyboard->ClearRecord();
    clock.SetHook([this, &shape, started = false](int) mutable {
        if (!started && keyboard->ConfigRequests().size() >= 3) {
            shape.fault(*keyboard);
            started = true;
        }
    });
    const ReadOutResult result = jobs.ReadKeyboard(context);
    clock.SetHook({});

    const auto tables = keyboard->Tables();
    EXPECT_EQ(result.reconciled, shape.whole);
    EXPECT_EQ(jobs.HoldsKeyMap(), shape.whole);
    EXPECT_TRUE(Stored(0, kF1));
    if (shape.whole) {
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(result.assignments_deleted, 1);
        EXPECT_FALSE(Stored(0, kEscape));
        EXPECT_TRUE(std::equal(tables.key_map.begin(), tables.key_map.end(),
                               jobs.KeyMapCopyBytes().begin()));
    } else {
        EXPECT_GT(result.failed, 0);
        EXPECT_EQ(result.assignments_deleted, 0);
        EXPECT_TRUE(Stored(0, kEscape));
        EXPECT_TRUE(std::all_of(jobs.KeyMapCopyBytes().begin(), jobs.KeyMapCopyBytes().end(),
                                [](std::uint8_t b) { return b == 0; }));
    }

    // Nothing of this read-out is left to be taken for the next exchange's answer, and the
    // next key map write puts the factory entry under every key the store does not name.
    keyboard->ShortenAnswers(0, 0);
    keyboard->MisplaceAnswers(0);
    keyboard->SetAnswerLatency({});
    ASSERT_TRUE(jobs.WriteKeyMap(context).Succeeded());
    sim::KeyMapTable expected = tables.factory_key_map;
    const auto disabled = Entry(tables.key_map, kF1);
    std::copy(disabled.begin(), disabled.end(), expected.begin() + static_cast<long>(Slot(kF1)));
    if (!shape.whole) {
        std::copy(disabled.begin(), disabled.end(),
                  expected.begin() + static_cast<long>(Slot(kEscape)));
    }
    EXPECT_EQ(keyboard->Tables().key_map, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AnswerShapeTest,
    ::testing::Values(
        AnswerShape{"Whole", true, [](sim::VirtualKeyboard&) {}, true},
        AnswerShape{"ShortByOne", true,
                    [](sim::VirtualKeyboard& k) { k.ShortenAnswers(kEveryAnswer, 1); }, false},
        AnswerShape{"ShortByEight", true,
                    [](sim::VirtualKeyboard& k) { k.ShortenAnswers(kEveryAnswer, 8); }, false},
        AnswerShape{"ShortByForty", true,
                    [](sim::VirtualKeyboard& k) { k.ShortenAnswers(kEveryAnswer, 40); }, false},
        // One short answer: the ladder asks again and the piece arrives whole.
        AnswerShape{"OneShort", true, [](sim::VirtualKeyboard& k) { k.ShortenAnswers(1, 8); },
                    true},
        // Past the read time-out: the first read misses, the second takes it.
        AnswerShape{
            "LateByHalfAReadTimeOut", true,
            [](sim::VirtualKeyboard& k) { k.SetAnswerLatency(std::chrono::milliseconds(150)); },
            true},
        // Past two read time-outs: the request goes out twice and both answers come.
        AnswerShape{
            "LateAfterARepeatedWrite", true,
            [](sim::VirtualKeyboard& k) { k.SetAnswerLatency(std::chrono::milliseconds(250)); },
            true},
        AnswerShape{
            "LateAfterTwoRepeatedWrites", true,
            [](sim::VirtualKeyboard& k) { k.SetAnswerLatency(std::chrono::milliseconds(350)); },
            true},
        AnswerShape{
            "LateFromAKeyboardThatDoesNotEcho", false,
            [](sim::VirtualKeyboard& k) { k.SetAnswerLatency(std::chrono::milliseconds(250)); },
            true},
        AnswerShape{"Stale", true, [](sim::VirtualKeyboard& k) { k.QueueStaleReports(8); }, true},
        AnswerShape{"OneWrongEcho", true, [](sim::VirtualKeyboard& k) { k.MisplaceAnswers(1); },
                    true},
        AnswerShape{"EveryEchoWrong", true,
                    [](sim::VirtualKeyboard& k) { k.MisplaceAnswers(kEveryAnswer); }, false},
        // A keyboard that leaves the echo bytes alone is not held to them.
        AnswerShape{"NoEchoAtAll", false,
                    [](sim::VirtualKeyboard& k) { k.MisplaceAnswers(kEveryAnswer); }, true}),
    [](const ::testing::TestParamInfo<AnswerShape>& info) { return info.param.name; });

using ShortSettingsAnswerTest = JobsTest;

TEST_F(ShortSettingsAnswerTest, FailsTheJobInsteadOfWritingTheMissingBytesAsZeros) {
    const auto before = keyboard->Tables().settings;
    keyboard->ShortenAnswers(kEveryAnswer, 8);

    const JobResult result = jobs.WriteSettings(context);

    EXPECT_TRUE(result.abandoned);
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x06), 0);
    EXPECT_EQ(keyboard->Tables().settings, before);
}

// The program starts again (new jobs, new store view) while the keyboard keeps its tables.
class RestartTest : public JobsTest {
protected:
    KeyboardJobs Restarted() { return KeyboardJobs(devices, database, clock); }
};

TEST_F(RestartTest, ARemapOfOneProfileLeavesNoTraceInAnotherOrAfterDefault) {
    const auto factory = keyboard->Tables().factory_key_map;
    Assign(0, kF1, 1, 1);  // disabled in profile 1
    ASSERT_TRUE(jobs.WriteKeyMap(context).Succeeded());
    ASSERT_NE(Entry(keyboard->Tables().key_map, kF1), Entry(factory, kF1));

    KeyboardJobs after_restart = Restarted();
    ASSERT_TRUE(after_restart.ReadKeyboard(context).reconciled);

    // Profile 2 has no assignment for F1.
    JobContext profile_two = context;
    profile_two.current_profile = 2;
    ASSERT_TRUE(after_restart.WriteKeyMap(profile_two).Succeeded());
    EXPECT_EQ(Entry(keyboard->Tables().key_map, kF1), Entry(factory, kF1));

    // Back in profile 1 with F1 set to Default.
    ASSERT_TRUE(after_restart.WriteKeyMap(context).Succeeded());
    ASSERT_NE(Entry(keyboard->Tables().key_map, kF1), Entry(factory, kF1));
    ASSERT_TRUE(database.DeleteKeyAssignment(context.current_profile, 0, kF1));
    ASSERT_TRUE(after_restart.WriteKeyMap(context).Succeeded());
    EXPECT_EQ(keyboard->Tables().key_map, factory);
}

TEST_F(RestartTest, AKeySetBackToDefaultPlaysNoMacroThatMovedIntoItsOldPosition) {
    std::vector<int> ids;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
        const int id = database.AddMacro(name);
        ASSERT_GT(id, 0);
        MacroEvent down;
        down.macro_id = id;
        down.type = 2;
        down.value = kKeyQ;
        down.delay_time = 10;
        MacroEvent up = down;
        up.type = 3;
        up.record_index = 1;
        database.AddMacroEvents({down, up});
        ids.push_back(id);
    }
    Assign(0, kF1, 3, ids[2]);  // F1 plays C
    ASSERT_TRUE(jobs.WriteMacros(context).Succeeded());
    ASSERT_TRUE(jobs.WriteKeyMap(context).Succeeded());

    KeyboardJobs after_restart = Restarted();
    ASSERT_TRUE(after_restart.ReadKeyboard(context).reconciled);
    // A goes: C moves to A's position and D to C's.
    ASSERT_TRUE(database.DeleteMacro(ids[0]));
    ASSERT_TRUE(after_restart.WriteMacros(context).Succeeded());
    ASSERT_TRUE(database.DeleteKeyAssignment(context.current_profile, 0, kF1));
    ASSERT_TRUE(after_restart.WriteKeyMap(context).Succeeded());

    EXPECT_EQ(Entry(keyboard->Tables().key_map, kF1),
              Entry(keyboard->Tables().factory_key_map, kF1));
}

TEST_F(RestartTest, AWriteWithoutAWholeFactoryMapIsKeptForTheResend) {
    Assign(0, kF1, 1, 1);
    KeyboardJobs fresh = Restarted();
    keyboard->ShortenAnswers(kEveryAnswer, 8);

    const JobResult result = fresh.WriteKeyMap(context);

    EXPECT_TRUE(result.abandoned);
    EXPECT_FALSE(fresh.HoldsFactoryKeyMap());
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x09), 0);
    EXPECT_TRUE(Stored(0, kF1));
}

using DeletionCountTest = JobsTest;

TEST_F(DeletionCountTest, AReadOutCountsOnlyWhatTheStoreDeleted) {
    Assign(0, kEscape, 1, 1);  // stale: the keyboard holds the factory entry
    ASSERT_EQ(database.Execute("CREATE TRIGGER keep BEFORE DELETE ON t_key_macro_data "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END"),
              0);

    const ReadOutResult result = jobs.ReadKeyboard(context);

    EXPECT_TRUE(result.reconciled);
    EXPECT_EQ(result.assignments_deleted, 0);
    EXPECT_TRUE(Stored(0, kEscape));
}

}  // namespace
}  // namespace keyloom::protocol_test
