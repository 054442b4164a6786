/*
 * Drives the macro page in a test fixture through window key messages, menu commands and control
 * notifications, then checks the record list, the database and the macro area that BuildMacroArea
 * makes from the stored steps. A fake keyboard grab writes its starts, stops and loss callback
 * into a log the fixture owns, so tests can read the grab's state and set off its loss. A stub
 * names keys, so step texts are predictable. Several tests clear host_->jobs or host_->messages
 * before the action under test, so later counts cover only that action. MacroFileTest adds a
 * helper that writes XML into the host folder for the file dialog to return.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "exchange/macro_file.h"
#include "localization/load_text.h"
#include "macros/macro_memory.h"
#include "macros/macro_store.h"
#include "protocol/macro_area.h"
#include "tessera/controls/button.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/text.h"
#include "tessera/keyboard/macro_list_box.h"
#include "tessera/keyboard/record_list.h"
#include "tests/ui/page_fixture.h"
#include "ui/pages/macro_page.h"

namespace keyloom::ui_test {
namespace {

// Linux input codes the window puts into a key message's lParam.
constexpr unsigned kScanA = 30;
constexpr unsigned kScanB = 48;

// Stands in for the desktop's grab: says what it was asked and can be lost.
class FakeGrab final : public KeyboardGrab {
public:
    // Kept outside the grab and referenced by it, so it survives when the page replaces or drops
    // its grab; lost holds the callback the page gave Start, and calling it acts as a lost grab.
    struct Log {
        int starts = 0;
        int stops = 0;
        bool active = false;
        std::function<void()> lost;
    };
    explicit FakeGrab(Log& log, KeyboardGrabScope scope = KeyboardGrabScope::kWholeSeat)
        : log_(log), scope_(scope) {}
    // Counts the start and keeps the page's loss callback, then reports the scope given at
    // construction; kNone lets a test see recording limited to the window.
    KeyboardGrabScope Start(const std::wstring&, std::function<void()> lost) override {
        ++log_.starts;
        log_.active = true;
        log_.lost = std::move(lost);
        return scope_;
    }
    // Counts a stop only while a grab is active, so a second Stop after the page already stopped
    // does not raise stops.
    void Stop() override {
        if (log_.active) {
            ++log_.stops;
        }
        log_.active = false;
    }
    bool IsActive() const override { return log_.active; }

private:
    Log& log_;
    KeyboardGrabScope scope_;
};

// Letters name themselves and any other code becomes "key" plus its number, e.g. 'A' gives "A" and
// 97 gives "key97"; the second argument is ignored.
std::wstring TestKeyName(unsigned vk, bool) {
    return vk >= 'A' && vk <= 'Z' ? std::wstring(1, static_cast<wchar_t>(vk))
                                  : L"key" + std::to_wstring(vk);
}

class MacroPageTest : public PageFixture<MacroPage> {
protected:
    // Sets CurrentLcid to 1033 because tests compare against English texts such as the recording
    // note, and installs the fake grab and key names before Fill so the first list is built with
    // them.
    MacroPageTest() {
        CurrentLcid = 1033;
        page_->UseKeyboardGrab(std::make_unique<FakeGrab>(grab_));
        page_->UseKeyNames(&TestKeyName);
        page_->Fill();
    }

    ConfigDatabase& Db() { return host_->database; }
    int MacroCount() { return page_->MacroList()->GetItemCount(); }

    // A key message as the window delivers it.
    bool Key(unsigned vk, bool down, unsigned scan) {
        // Packs lParam as Win32 key messages do: repeat count 1 in the low bits, the scan value
        // from bit 16, and bits 30 and 31 set for a release; scan 30 pressed gives 0x1E0001,
        // released 0xC01E0001. The return says whether the page consumed the message.
        const Tessera::LPARAM lParam = 1 | (static_cast<Tessera::LPARAM>(scan) << 16) |
                                       (down ? 0 : (static_cast<Tessera::LPARAM>(3) << 30));
        Tessera::LRESULT result = 0;
        return page_->OnWindowMessage(down ? Tessera::WM_KEYDOWN : Tessera::WM_KEYUP, vk, lParam,
                                      result);
    }
    // The fake clock moves hold_ms between press and release, which is the gap the recorder
    // measures for the key-down step.
    void Press(unsigned vk, unsigned scan, std::uint64_t hold_ms = 0) {
        Key(vk, true, scan);
        platform_->AdvanceTime(hold_ms);
        Key(vk, false, scan);
    }
    // Delivers a menu choice as kMenuMessage with the command id in the lParam slot.
    void MenuCommand(unsigned command) {
        Tessera::LRESULT result = 0;
        page_->OnWindowMessage(MacroPage::kMenuMessage, 0, command, result);
    }
    // Reads the record list back in display order as MacroStep values, so it compares directly
    // with LoadMacroSteps or literal step lists.
    std::vector<MacroStep> Lines() {
        std::vector<MacroStep> steps;
        for (const Tessera::RecordItem* item : page_->RecordList()->GetRecordItems()) {
            steps.push_back({item->text, item->kind, item->value, item->delay});
        }
        return steps;
    }
    // The area the worker would build from the store now.
    MacroArea AreaFromStore() {
        // Reads macros in ListMacros order with their events, independent of what the page shows.
        std::vector<MacroInfo> macros;
        Db().ListMacros(macros);
        std::vector<MacroSteps> all;
        for (const MacroInfo& macro : macros) {
            MacroSteps entry;
            entry.macro_id = macro.macro_id;
            Db().ListMacroEvents(macro.macro_id, entry.events);
            all.push_back(std::move(entry));
        }
        return BuildMacroArea(all);
    }
    // Counts queued worker jobs of one kind; tests clear host_->jobs first to count only what one
    // action queued.
    int CountJobs(WorkerTask task) {
        return static_cast<int>(std::count(host_->jobs.begin(), host_->jobs.end(), task));
    }
    // Stores `count` steps in a macro of their own, outside the page's list.
    void StoreStepsElsewhere(int count) {
        // Each step is a key-down of 'X' with delay 5, and a count of 0 leaves an empty macro
        // named "elsewhere".
        const int id = Db().AddMacro(L"elsewhere");
        SaveMacroSteps(
            Db(), id,
            std::vector<MacroStep>(static_cast<std::size_t>(count), {L"X", kStepKeyDown, 'X', 5}));
    }

    FakeGrab::Log grab_;
    // CurrentLcid is process-wide, so it is set back to 2052 after each test.
    ~MacroPageTest() override { CurrentLcid = 2052; }
};

TEST_F(MacroPageTest, RecordedKeysBecomeTheTwoStepAreaOfTheKeyboard) {
    page_->AddMacro();
    ASSERT_EQ(page_->SelectedMacroId(), page_->MacroList()->GetItemData(0));
    // Cleared after AddMacro, so the later job count covers the recording alone.
    host_->jobs.clear();
    page_->StartRecording();
    ASSERT_TRUE(page_->IsRecording());
    EXPECT_EQ(grab_.starts, 1);
    EXPECT_TRUE(page_->RecordingNote()->IsVisible());
    EXPECT_FALSE(page_->MacroList()->IsEnabled());
    EXPECT_TRUE(Key('A', true, kScanA)) << "a recorded key is kept from the window";
    platform_->AdvanceTime(120);
    Key('A', false, kScanA);
    EXPECT_TRUE(host_->jobs.empty()) << "no store work until the stop";
    page_->StopRecording();

    EXPECT_EQ(grab_.stops, 1);
    EXPECT_FALSE(page_->RecordingNote()->IsVisible());
    // The key-down carries the 120 ms until its release; the final step's delay is 0.
    EXPECT_EQ(Lines(),
              (std::vector<MacroStep>{{L"A", kStepKeyDown, 'A', 120}, {L"A", kStepKeyUp, 'A', 0}}));
    EXPECT_EQ(CountJobs(WorkerTask::kWriteMacros), 1);
    // Byte 0 holds 0x40, that is 64, where the checked bytes start; the two steps take the eight
    // bytes from 64 to 72, which ends exactly at used_length.
    const MacroArea area = AreaFromStore();
    EXPECT_EQ(area.used_length, 72u);
    const std::vector<std::uint8_t> expected = {0x78, 0x00, 0x42, 0x04, 0x01, 0x00, 0x82, 0x04};
    EXPECT_EQ(area.bytes[0], 0x40);
    EXPECT_EQ(area.bytes[1], 0x00);
    EXPECT_EQ(std::vector<std::uint8_t>(area.bytes.begin() + 64, area.bytes.begin() + 72),
              expected);
}

TEST_F(MacroPageTest, AFirstMacroWithoutStepsSharesItsOffsetWithTheNext) {
    page_->AddMacro();
    page_->AddMacro();
    page_->StartRecording();
    Press('B', kScanB);
    page_->StopRecording();
    // Only B's press and release are stored, and the empty macro's entry at byte 0 carries the
    // same 64 as the entry at byte 2, so the area ends at 72 as for a single two-step macro.
    const MacroArea area = AreaFromStore();
    EXPECT_EQ(area.bytes[0], 64);
    EXPECT_EQ(area.bytes[2], 64);
    EXPECT_EQ(area.used_length, 72u);
}

TEST_F(MacroPageTest, RecorderCollapsesAutoRepeatAndTimesEachStepAgainstTheNext) {
    page_->AddMacro();
    page_->StartRecording();
    // The five repeats, 30 ms apart, are dropped, so the press's delay is the 150 ms to the
    // release.
    Key('A', true, kScanA);
    for (int repeat = 0; repeat < 5; ++repeat) {
        platform_->AdvanceTime(30);
        Key('A', true, kScanA);
    }
    Key('A', false, kScanA);  // 150 ms after the press
    // 40000 ms exceeds the cap, so the release of A gets kMaxStepDelayMs.
    platform_->AdvanceTime(40000);
    Key('B', true, kScanB);   // a pause beyond the cap
    Key('B', false, kScanB);  // the same millisecond
    page_->StopRecording();
    const std::vector<MacroStep> lines = Lines();
    // B's press and release share one millisecond; that zero gap is stored as 1, and only the
    // final step keeps 0.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].delay, 150);
    EXPECT_EQ(lines[1].delay, kMaxStepDelayMs);
    EXPECT_EQ(lines[2].delay, 1);
    EXPECT_EQ(lines[3].delay, 0);
}

TEST_F(MacroPageTest, RecordedKeysAreNamedAndCodedAsTheKeyboardHookNamesThem) {
    // The window's virtual key and the Linux input code it carries in lParam.
    const struct {
        unsigned vk;
        unsigned scan;
        int value;
        const wchar_t* text;
    } keys[] = {
        {35, 79, 97, L"key97"},    // keypad 1 with Num Lock off: the keypad's own code
        {35, 107, 35, L"key35"},   // the End key itself
        {13, 96, 108, L"key108"},  // keypad Enter
        {17, 97, 163, L"RCtrl"},   // right Ctrl
        {18, 56, 164, L"Alt"},     // left Alt
        {16, 42, 160, L"Shift"},   // left Shift
    };
    page_->AddMacro();
    page_->StartRecording();
    for (const auto& key : keys) {
        Press(key.vk, key.scan);
    }
    page_->StopRecording();
    const std::vector<MacroStep> lines = Lines();
    // Each press gives two lines, so key i's press sits at 2*i and its release at 2*i+1; the first
    // two rows share virtual key 35 yet expect different values, so the scan value decides.
    ASSERT_EQ(lines.size(), 2 * std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i].text);
        EXPECT_EQ(lines[2 * i].value, keys[i].value);
        EXPECT_EQ(lines[2 * i].text, keys[i].text);
        EXPECT_EQ(lines[2 * i + 1].kind, kStepKeyUp);
    }
}

TEST_F(MacroPageTest, KeysHeldAtTheStopAreReleasedAndForgottenByTheNextRecording) {
    page_->AddMacro();
    page_->StartRecording();
    Key(0x10, true, 54);  // right Shift, still held when the recording stops
    Key('A', true, kScanA);
    page_->StopRecording();
    // Right Shift and A are still down at the stop, so their releases are appended in reverse
    // order of the presses with delay 0; the Shift press shows 1 because A followed in the same
    // millisecond.
    EXPECT_EQ(Lines(), (std::vector<MacroStep>{{L"RShift", kStepKeyDown, 0xA1, 1},
                                               {L"A", kStepKeyDown, 'A', 0},
                                               {L"A", kStepKeyUp, 'A', 0},
                                               {L"RShift", kStepKeyUp, 0xA1, 0}}));
    // The new recording starts with no keys held, so its A press is kept and released at the stop:
    // two lines, replacing the first recording's four.
    page_->StartRecording();
    Key('A', true, kScanA);  // not an auto-repeat of the earlier recording's A
    page_->StopRecording();
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(MacroPageTest, RecordingRoomIsWhatTheMacroAreaHoldsBesideTheOtherMacros) {
    struct Case {
        int stored_elsewhere;
        int own_steps;  // the selected macro's steps, replaced by the recording
        bool starts;
        std::size_t lines;
    };
    // Room is the capacity less the steps of other macros: 5 free steps are refused, 10 take five
    // taps, C to G; with 11 free, counting the selected macro's own step that recording replaces,
    // H's press would leave no room for its release, so that case also ends at 10 lines.
    for (const Case c : {Case{kMacroAreaStepCapacity - 5, 0, false, 0},
                         Case{kMacroAreaStepCapacity - 10, 0, true, 10},
                         Case{kMacroAreaStepCapacity - 11, 1, true, 10}}) {
        SCOPED_TRACE(c.stored_elsewhere);
        // Empties the store and reloads the page, so each case begins from the same state.
        Db().DeleteMacroEvents(0);
        std::vector<MacroInfo> macros;
        Db().ListMacros(macros);
        for (const MacroInfo& macro : macros) {
            Db().DeleteMacro(macro.macro_id);
        }
        page_->Fill();
        host_->messages.clear();
        StoreStepsElsewhere(c.stored_elsewhere);
        page_->AddMacro();
        if (c.own_steps > 0) {
            SaveMacroSteps(Db(), page_->SelectedMacroId(),
                           {static_cast<std::size_t>(c.own_steps), {L"B", kStepKeyDown, 'B', 1}});
            page_->SelectMacro(page_->MacroList()->GetCurSel());
        }
        page_->StartRecording();
        EXPECT_EQ(page_->IsRecording(), c.starts);
        if (!c.starts) {
            ASSERT_EQ(host_->messages.size(), 1u);
            EXPECT_EQ(host_->messages[0].caption, LoadText(231));
            continue;
        }
        // Taps of ever new keys until the area is full: a press whose release would not fit
        // is refused, a press that fills the area is released at the stop.
        for (unsigned key = 'C'; page_->IsRecording() && key <= 'Z'; ++key) {
            Key(key, true, 46);
            Key(key, false, 46);
        }
        EXPECT_FALSE(page_->IsRecording()) << "the limit stops the recording";
        EXPECT_FALSE(grab_.active);
        const std::vector<MacroStep> lines = Lines();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.back(), (MacroStep{L"G", kStepKeyUp, 'G', 0}));
        EXPECT_LE(ReadMacroMemory(Db()).steps, kMacroAreaStepCapacity);
    }
}

TEST_F(MacroPageTest, EveryWayOutOfARecordingGivesTheKeyboardBackAndStores) {
    page_->AddMacro();
    // Each way is tried in turn on the same macro; every recording replaces the steps before it,
    // so two steps are stored after each round.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"page change", [this] { page_->OnLeave(); }},
        {"grab lost", [this] { grab_.lost(); }},
        {"button",
         [this] { page_->OnNotify(MacroPage::kRecordButtonId, Tessera::NOTIFY_CLICK, 0, 0); }},
    };
    for (const auto& [name, stop] : ways) {
        SCOPED_TRACE(name);
        // A click on the record button starts recording and changes its title; a second click is
        // one of the ways out.
        page_->OnNotify(MacroPage::kRecordButtonId, Tessera::NOTIFY_CLICK, 0, 0);
        ASSERT_TRUE(page_->IsRecording());
        EXPECT_EQ(page_->RecordButton()->GetTitle(), LoadText(206));
        Press('A', kScanA);
        stop();
        EXPECT_FALSE(page_->IsRecording());
        EXPECT_FALSE(grab_.active);
        EXPECT_EQ(page_->RecordButton()->GetTitle(), LoadText(205));
        EXPECT_TRUE(page_->MacroList()->IsEnabled());
        EXPECT_EQ(LoadMacroSteps(Db(), page_->SelectedMacroId()).size(), 2u);
    }
    EXPECT_FALSE(Key('A', true, kScanA)) << "after the stop keys reach the window again";
}

TEST_F(MacroPageTest, WithoutTheWholeKeyboardThePageSaysSoOnce) {
    // The replacement grab reports kNone but writes to the same log.
    page_->UseKeyboardGrab(std::make_unique<FakeGrab>(grab_, KeyboardGrabScope::kNone));
    page_->AddMacro();
    for (int round = 0; round < 2; ++round) {
        page_->StartRecording();
        EXPECT_TRUE(page_->IsRecording());
        EXPECT_EQ(page_->RecordingNote()->GetTitle(), L"Recording keys typed in this window");
        page_->StopRecording();
    }
    // Two rounds give one message: the page says it only the first time.
    EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(MacroPageTest, StepControlsNeedASelectedMacro) {
    EXPECT_FALSE(page_->RecordButton()->IsEnabled());
    page_->StartRecording();
    EXPECT_FALSE(page_->IsRecording());
    page_->AddMacro();
    EXPECT_TRUE(page_->RecordButton()->IsEnabled());
    EXPECT_TRUE(page_->RecordList()->IsEnabled());
    page_->AddMacro();
    page_->SelectMacro(0);
    // Deleting the first line leaves no line before it to select, unlike deleting a later line,
    // which selects the one before.
    MenuCommand(MacroPage::kDeleteCommand);
    // The first macro gone: nothing is selected and nothing can be recorded or inserted.
    EXPECT_EQ(page_->MacroList()->GetCurSel(), -1);
    EXPECT_FALSE(page_->RecordButton()->IsEnabled());
    EXPECT_FALSE(page_->KeyField()->IsEnabled());
    EXPECT_FALSE(page_->DelayField()->IsEnabled());
}

TEST_F(MacroPageTest, TheCommandAndMouseButtonListsShowTheComboLook) {
    page_->AddMacro();
    for (const unsigned id : {MacroPage::kCommandKindId, MacroPage::kMouseButtonId}) {
        Tessera::MControl* combo = layout_->GetControl(id);
        ASSERT_NE(combo, nullptr);
        // Made visible so Paint draws it.
        combo->SetVisible(1);
        const Tessera::Surface& screen = Paint();
        // The combo's own look ends in the skin's cyan drop arrow; a bare label has none.
        const Tessera::CRect r = combo->GetRect();
        bool arrow = false;
        for (int y = r.top; y < r.bottom && !arrow; ++y) {
            for (int x = r.right - 30; x < r.right && !arrow; ++x) {
                // Pixels are unpremultiplied, then read as 0xRRGGBB; a hit needs red under 0x80
                // with green and blue above 0xA0, searched only in the right-most 30 pixels of
                // each row, stopping at the first hit.
                const std::uint32_t rgb = Tessera::UnpremultiplyPixel(screen.PixelAt(x, y));
                arrow = ((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) > 0xA0 &&
                        (rgb & 0xFF) > 0xA0;
            }
        }
        EXPECT_TRUE(arrow) << id;
    }
}

TEST_F(MacroPageTest, DeletingAMacroFreesItsKeysAndSendsBothTables) {
    page_->AddMacro();
    page_->AddMacro();
    page_->AddMacro();
    const long first = page_->MacroList()->GetItemData(0);
    const long second = page_->MacroList()->GetItemData(1);
    const long third = page_->MacroList()->GetItemData(2);
    // An empty macro added straight to the store.
    StoreStepsElsewhere(0);
    // Keys 4 and 5 are bound in the current profile to the second and third macros.
    for (const auto& [key, macro] : {std::pair{4, second}, {5, third}}) {
        KeyAssignment a;
        a.profile = host_->session.current_profile;
        a.key_code = key;
        a.macro_type = kMacroFunction;
        a.macro_value = static_cast<int>(macro);
        Db().SaveKeyAssignment(a);
    }
    page_->SelectMacro(1);
    // Its steps must survive the delete of its neighbour.
    SaveMacroSteps(Db(), static_cast<int>(first), {{L"Q", kStepKeyDown, 'Q', 3}});
    host_->jobs.clear();

    // Deleting the selected second macro moves the selection to the line before it, queues one
    // macros write and one key map write, clears key 4's binding and leaves key 5 on the third
    // macro.
    MenuCommand(MacroPage::kDeleteCommand);

    EXPECT_EQ(MacroCount(), 2);
    EXPECT_EQ(page_->SelectedMacroId(), first);
    EXPECT_EQ(Lines().size(), 1u) << "the line before shows its own steps";
    EXPECT_EQ(CountJobs(WorkerTask::kWriteMacros), 1);
    EXPECT_EQ(CountJobs(WorkerTask::kWriteKeyMap), 1);
    EXPECT_EQ(host_->key_picture_refreshes, 1);
    KeyAssignment stored;
    EXPECT_FALSE(Db().GetKeyAssignment(host_->session.current_profile, 0, 4, stored))
        << "the deleted macro's key is Default";
    ASSERT_TRUE(Db().GetKeyAssignment(host_->session.current_profile, 0, 5, stored));
    EXPECT_EQ(stored.macro_value, third);
}

TEST_F(MacroPageTest, TheMoreButtonOfALineOpensTheMenuOnThatLine) {
    page_->AddMacro();
    page_->AddMacro();
    page_->SelectMacro(0);
    Paint();
    const Tessera::CRect more = page_->MacroList()->MoreButtonRect();
    ASSERT_GT(more.Width(), 0) << "the strip belongs to the macro list";
    const Tessera::CRect line = page_->MacroList()->GetItemRect(1);
    platform_->MouseMove(*window_.GetSafeHwnd(),
                         {line.left + more.left + 2, line.top + more.top + 2});
    Click({line.left + more.left + 2, line.top + more.top + 2});
    EXPECT_EQ(page_->MacroList()->GetCurSel(), 1);
    EXPECT_EQ(host_->deferred.size(), 1u) << "the menu opens after the press is handled";
    const long pressed = page_->MacroList()->GetItemData(1);
    host_->RunDeferred();
    MenuCommand(MacroPage::kDeleteCommand);
    EXPECT_EQ(MacroCount(), 1);
    EXPECT_NE(page_->MacroList()->GetItemData(0), pressed);
}

TEST_F(MacroPageTest, TheAreaCapsMacrosAndInsertedSteps) {
    // Exactly kMacroAreaMacroCapacity macros fit without a message, numbered from "Macro 0"; one
    // more is refused with a message and the count stays at the capacity.
    for (int i = 0; i < kMacroAreaMacroCapacity; ++i) {
        page_->AddMacro();
    }
    EXPECT_TRUE(host_->messages.empty());
    EXPECT_EQ(page_->MacroList()->GetItemText(0), L"Macro 0");
    page_->AddMacro();
    EXPECT_EQ(MacroCount(), kMacroAreaMacroCapacity);
    ASSERT_EQ(host_->messages.size(), 1u);

    // One step left: an inserted key needs its press and its release.
    SaveMacroSteps(
        Db(), static_cast<int>(page_->MacroList()->GetItemData(0)),
        std::vector<MacroStep>(kMacroAreaStepCapacity - 1, {L"B", kStepKeyDown, 'B', 1}));
    // With one free step left, the captured A needs two, so the insert adds nothing, shows a
    // second message, and the gauge reads one step short of full.
    page_->SelectMacro(1);
    page_->OnNotify(MacroPage::kKeyFieldId, Tessera::NOTIFY_EDITBEGIN, 0, 0);
    Key('A', true, kScanA);
    page_->InsertCapturedKey();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(host_->messages.size(), 2u);
    EXPECT_EQ(page_->MemoryGauge()->GetTitle(), L"Memory: 879 / 880 steps, 32 / 32 macros");
}

TEST_F(MacroPageTest, AStoreBeyondTheAreaIsNamedNotLostInSilence) {
    // Fills the store directly with kMacroAreaMacroCapacity + 1 macros, m0 to m32, one past the 32
    // the gauge reports.
    for (int i = 0; i <= kMacroAreaMacroCapacity; ++i) {
        Db().AddMacro(L"m" + std::to_wstring(i));
    }
    page_->Fill();
    EXPECT_TRUE(host_->messages.empty()) << "not from inside the reload";
    // The warning, queued as deferred work during Fill, names the macro past the limit, m32, while
    // the list still shows every stored macro.
    host_->RunDeferred();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].message.find(L": m32."), std::wstring::npos);
    EXPECT_EQ(MacroCount(), kMacroAreaMacroCapacity + 1) << "nothing stored is dropped";
}

TEST_F(MacroPageTest, InsertPutsTheCapturedKeyPairAfterTheSelectedLine) {
    page_->AddMacro();
    // Beginning the edit lets the key field take the next key.
    page_->OnNotify(MacroPage::kKeyFieldId, Tessera::NOTIFY_EDITBEGIN, 0, 0);
    EXPECT_TRUE(Key('A', true, kScanA)) << "the key field takes the key";
    EXPECT_TRUE(Key(13, true, 28)) << "Enter closes a field that holds its key";
    page_->OnNotify(MacroPage::kKeyFieldId, Tessera::NOTIFY_EDITEND, 0, 0);
    EXPECT_EQ(page_->KeyField()->GetEditText(), L"A");
    // A delay that is not a number gives 0, so the first pair is appended with delay 0.
    page_->DelayField()->SetEditText(L"abc");
    page_->InsertCapturedKey();  // nothing selected: appended
    page_->DelayField()->SetEditText(L"75");
    page_->RecordList()->SetCurSel(0);
    page_->InsertCapturedKey();
    const std::vector<MacroStep> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (MacroStep{L"A", kStepKeyDown, 'A', 0}));
    EXPECT_EQ(lines[1], (MacroStep{L"A", kStepKeyDown, 'A', 75}));
    EXPECT_EQ(lines[2], (MacroStep{L"A", kStepKeyUp, 'A', 75}));
    EXPECT_EQ(LoadMacroSteps(Db(), page_->SelectedMacroId()), lines);
    EXPECT_EQ(AreaFromStore().bytes[64], 1) << "delay 0 is sent as 1";
}

TEST_F(MacroPageTest, DeleteClearAndEditStoreAndSendTheArea) {
    page_->AddMacro();
    SaveMacroSteps(Db(), page_->SelectedMacroId(),
                   {{L"A", kStepKeyDown, 'A', 10},
                    {L"A", kStepKeyUp, 'A', 20},
                    {L"B", kStepKeyDown, 'B', 30}});
    page_->SelectMacro(0);
    host_->jobs.clear();

    // The editor turned the key-up into a key-down with a delay beyond the cap.
    page_->UseDialogs({nullptr, [](const MacroStep&) {
                           return MacroStep{L"C", kStepKeyDown, 'C', 99999};
                       }});
    page_->EditStep(1);
    EXPECT_EQ(Lines()[1], (MacroStep{L"C", kStepKeyUp, 'C', kMaxStepDelayMs}));

    page_->RecordList()->SetCurSel(2);
    // Removing the last line selects the one before it.
    page_->DeleteStep();
    EXPECT_EQ(page_->RecordList()->GetCurSel(), 1);
    EXPECT_EQ(LoadMacroSteps(Db(), page_->SelectedMacroId()).size(), 2u);

    // Edit, delete and clear each store the steps and queue one macros write.
    page_->ClearSteps();
    EXPECT_TRUE(LoadMacroSteps(Db(), page_->SelectedMacroId()).empty());
    EXPECT_EQ(CountJobs(WorkerTask::kWriteMacros), 3) << "a clear is sent too";
}

TEST_F(MacroPageTest, LinkCountsCountByIdWhateverItsSize) {
    // Sixty macros are made and deleted first; the new macro's id is still at least 50, so ids are
    // not reused.
    for (int i = 0; i < 60; ++i) {
        Db().DeleteMacro(Db().AddMacro(L"gone"));
    }
    page_->AddMacro();
    const int id = page_->SelectedMacroId();
    ASSERT_GE(id, 50);
    // Binds the same macro on key 4 in layer 0 and on key 5 in layer 1.
    for (const int key : {4, 5}) {
        KeyAssignment a;
        a.profile = host_->session.current_profile;
        a.fn_layer = key == 5 ? 1 : 0;
        a.key_code = key;
        a.macro_type = kMacroFunction;
        a.macro_value = id;
        Db().SaveKeyAssignment(a);
    }
    // OnEnter recounts the links, and the count reaches both the list and the stored link_count.
    page_->OnEnter();
    EXPECT_EQ(page_->MacroList()->GetLinkCount(0), 2);
    MacroInfo info;
    Db().GetMacro(id, info);
    EXPECT_EQ(info.link_count, 2);
}

TEST_F(MacroPageTest, RenameKeepsTheNameUnlessABlankOneComesBack) {
    page_->AddMacro();
    const std::wstring thai = L"มาโครสำหรับเกมแข่งรถทุกวันนะจ๊ะ";
    std::optional<std::wstring> answer = thai;
    // The rename dialog returns whatever answer holds when it runs, as it is captured by
    // reference; a long non-Latin name is kept whole, and an empty answer leaves the name
    // unchanged.
    page_->UseDialogs({[&answer](const std::wstring&) { return answer; }, nullptr});
    MenuCommand(MacroPage::kRenameCommand);
    EXPECT_EQ(page_->MacroList()->GetItemText(0), thai);
    answer = L"";
    MenuCommand(MacroPage::kRenameCommand);
    MacroInfo info;
    Db().GetMacro(page_->SelectedMacroId(), info);
    EXPECT_EQ(info.name, thai);
}

class MacroFileTest : public MacroPageTest {
protected:
    // Writes text into the host's folder and returns its path, ready to queue as the file dialog's
    // answer.
    std::wstring Write(const std::string& name, const std::string& text) {
        const auto path = host_->folder.path() / name;
        std::ofstream(path) << text;
        return path.wstring();
    }
};

TEST_F(MacroFileTest, ImportRefusesWhatTheAreaCannotHoldAndKeepsTheStoreAsItWas) {
    std::string items;
    for (int i = 0; i < 5000; ++i) {
        items += "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"1\"/>";
    }
    std::string nine_hundred;
    for (int i = 0; i < 900; ++i) {
        nine_hundred += "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"1\"/>";
    }
    // Text that is not XML, a document that is not a macro, and two macros with more steps than
    // the area holds, 5000 and 900; each gets one message and leaves no macro in the list or the
    // store.
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"not.xml", "this is not XML"},
        {"profile.xml", "<profile/>"},
        {"huge.xml",
         "<macro><macroinfo name=\"h\"/><macroitems>" + items + "</macroitems></macro>"},
        {"long.xml",
         "<macro><macroinfo name=\"l\"/><macroitems>" + nine_hundred + "</macroitems></macro>"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        host_->messages.clear();
        host_->files.QueueAnswer(Write(file.name, file.text));
        MenuCommand(MacroPage::kImportCommand);
        EXPECT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(MacroCount(), 0);
        EXPECT_EQ(ReadMacroMemory(Db()).macros, 0);
    }
}

TEST_F(MacroFileTest, ImportAddsTheMacroWithDelaysAStepHoldsAndSendsIt) {
    // The delay of -5 becomes 0, 99999 is clamped to kMaxStepDelayMs, and the unknown type 7 is
    // kept.
    host_->files.QueueAnswer(Write("odd.xml",
                                   "<macro><macroinfo name=\"odd\" times=\"2\"/><macroitems>"
                                   "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"-5\"/>"
                                   "<item desc=\"A\" type=\"7\" value=\"65\" delay_time=\"99999\"/>"
                                   "</macroitems></macro>"));
    MenuCommand(MacroPage::kImportCommand);
    ASSERT_EQ(MacroCount(), 1);
    EXPECT_EQ(page_->MacroList()->GetItemText(0), L"odd");
    const auto steps = LoadMacroSteps(Db(), static_cast<int>(page_->MacroList()->GetItemData(0)));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].delay, 0);
    EXPECT_EQ(steps[1], (MacroStep{L"A", 7, 65, kMaxStepDelayMs})) << "an unknown kind is kept";
    EXPECT_EQ(CountJobs(WorkerTask::kWriteMacros), 1);
    EXPECT_TRUE(host_->messages.empty());
}

TEST_F(MacroFileTest, ExportWritesTheSelectedMacroUnderAChosenNameAndImportsBack) {
    page_->AddMacro();
    // The rename gives a name with a slash; the export path comes from the file dialog, not from
    // the name.
    page_->UseDialogs({[](const std::wstring&) { return std::wstring(L"a/b"); }, nullptr});
    MenuCommand(MacroPage::kRenameCommand);
    SaveMacroSteps(Db(), page_->SelectedMacroId(),
                   {{L"A", kStepKeyDown, 'A', 10}, {L"A", kStepKeyUp, 'A', 0}});
    const std::wstring target = (host_->folder.path() / "out.xml").wstring();
    host_->files.QueueAnswer(target);
    MenuCommand(MacroPage::kExportCommand);
    ASSERT_TRUE(std::filesystem::exists(target));

    // Importing the written file adds a second macro with the same name and steps.
    host_->files.QueueAnswer(target);
    MenuCommand(MacroPage::kImportCommand);
    ASSERT_EQ(MacroCount(), 2);
    EXPECT_EQ(page_->MacroList()->GetItemText(1), L"a/b");
    EXPECT_EQ(LoadMacroSteps(Db(), static_cast<int>(page_->MacroList()->GetItemData(1))),
              LoadMacroSteps(Db(), static_cast<int>(page_->MacroList()->GetItemData(0))));
}

TEST_F(MacroPageTest, ResetEmptiesThePageAndDropsARecordingInProgress) {
    page_->AddMacro();
    page_->StartRecording();
    Press('A', kScanA);
    page_->Reset();  // the store was emptied: nothing may be written back into it
    // The recording is dropped without storing its steps, the grab is stopped, the list empties
    // and the record button is disabled.
    EXPECT_FALSE(page_->IsRecording());
    EXPECT_FALSE(grab_.active);
    EXPECT_EQ(Db().CountAllMacroEvents(), 0);
    EXPECT_EQ(MacroCount(), 0);
    EXPECT_FALSE(page_->RecordButton()->IsEnabled());
}

}  // namespace
}  // namespace keyloom::ui_test
