/*
 * Answers the control channel's questions against the live main window and, when one was given,
 * the virtual keyboard. Control lookups resolve a page id through the window's layouts, check
 * visibility up the parent chain and convert client rectangles to screen coordinates.
 * ShownControls walks the control tree recursively and classifies each control by its dynamic
 * type. Keyboard commands return false when there is no virtual keyboard, so a caller can tell a
 * real keyboard apart. The text-fit pair works in order: WatchTextFit clears the framework's log
 * and forces a redraw, and CutTexts later reads what that redraw logged.
 */
#include "app/app_control_target.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/device_main_dlg.h"
#include "platform/file_dialogs.h"
#include "sim/virtual_keyboard.h"
#include "store/config_database.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tessera/controls/combo_box.h"
#include "tessera/controls/edit.h"
#include "tessera/controls/picture.h"
#include "tessera/controls/scroll_bar.h"
#include "tessera/controls/slider.h"
#include "tessera/controls/switch_button.h"
#include "tessera/controls/tab_ctrl.h"
#include "tessera/keyboard/circle_palette.h"
#include "tessera/keyboard/hsl_palette.h"
#include "tessera/keyboard/keyboard_ctrl.h"
#include "tessera/keyboard/line_list.h"
#include "tessera/platform/text_fit_log.h"
#include "ui/page_layout.h"

namespace keyloom {
namespace {

// Copies a fixed-size firmware table into a vector, so every KeyboardTable branch returns one
// type; an N of 0 gives an empty vector, which Answer reports as no such table.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& table) {
    return {table.begin(), table.end()};
}

// Shown on screen: itself and every container up to the window visible.
bool ShownOnScreen(const Tessera::MControl& control) {
    // Walks from the control through each parent for as long as that parent is itself an MControl;
    // the loop ends when GetParantObject returns null or an object that is not an MControl, so
    // such an owner's visibility is not checked here.
    for (const Tessera::MControl* at = &control; at != nullptr;
         at = dynamic_cast<const Tessera::MControl*>(at->GetParantObject())) {
        if (at->IsVisible() == 0) {
            return false;
        }
    }
    return true;
}

// What a user does with a control; empty for text and containers, which are looked into.
std::string KindOf(const Tessera::MControl& control) {
    using namespace Tessera;
    // The first matching cast wins, so a type tested earlier takes precedence over any base it
    // shares with a later one; check and switch buttons, tested before MButton, are reported as
    // "check" even if they are also MButtons.
    if (dynamic_cast<const MEdit*>(&control) != nullptr) {
        return "edit";
    }
    if (dynamic_cast<const MComboBox*>(&control) != nullptr) {
        return "combo";
    }
    if (dynamic_cast<const MSlider*>(&control) != nullptr ||
        dynamic_cast<const MScrollBar*>(&control) != nullptr) {
        return "slider";
    }
    if (dynamic_cast<const KeyboardCtrl*>(&control) != nullptr) {
        return "keyboard";
    }
    if (dynamic_cast<const MLineList*>(&control) != nullptr) {
        return "list";
    }
    if (dynamic_cast<const CTabCtrlEx*>(&control) != nullptr) {
        return "tabs";
    }
    if (dynamic_cast<const CCheckButton*>(&control) != nullptr ||
        dynamic_cast<const CSwitchButton*>(&control) != nullptr) {
        return "check";
    }
    if (dynamic_cast<const MButton*>(&control) != nullptr) {
        return "button";
    }
    if (dynamic_cast<const MPicture*>(&control) != nullptr ||
        dynamic_cast<const MPalette*>(&control) != nullptr ||
        dynamic_cast<const CirclePalette*>(&control) != nullptr) {
        return "area";
    }
    // An empty kind keeps the control out of the list, but CollectShown still descends into its
    // children.
    return {};
}

// Appends visible controls depth first, parent before children; a hidden child is skipped together
// with its whole subtree, while a child with no kind or no id is still searched.
void CollectShown(const Tessera::ControlList& list, const Tessera::MDialog& window,
                  std::vector<ControlTarget::ShownControl>& shown) {
    for (const auto& child : list) {
        if (!child || child->IsVisible() == 0) {
            continue;
        }
        std::string kind = KindOf(*child);
        // Controls with id 0 are left out even when their kind is known, but their children are
        // still visited below.
        if (!kind.empty() && child->GetControlID() != 0) {
            Tessera::CRect rect = child->GetRect();
            // The rectangle goes from the window's client coordinates to screen coordinates in
            // place, the same conversion ControlRect applies, so both commands report comparable
            // positions.
            window.ClientToScreen(rect);
            shown.push_back({child->GetControlID(), std::move(kind), rect});
        }
        // A composite's parts (a list's lines, a colour picker's boxes) are controls too.
        CollectShown(child->GetControls(), window, shown);
    }
}

}  // namespace

// Page 0 means the frame: every visible control under the window. Any other page must resolve to a
// layout that is visible through each of its ancestors; otherwise the result is empty, which is
// not an error.
std::vector<ControlTarget::ShownControl> AppControlTarget::ShownControls(unsigned page_id) {
    std::vector<ShownControl> shown;
    if (page_id == 0) {
        CollectShown(window_.GetControls(), window_, shown);
        return shown;
    }
    // LayoutOf also maps the device page's key and lighting sub-page ids to their own layouts.
    PageLayout* layout = window_.LayoutOf(page_id);
    if (layout != nullptr && ShownOnScreen(*layout)) {
        CollectShown(layout->GetControls(), window_, shown);
    }
    return shown;
}

// Formats one line of key=value pairs for the state command into a 512-byte buffer; snprintf
// truncates the line instead of writing past the buffer if the values make it longer.
std::string AppControlTarget::State() {
    const SessionState& session = window_.Session();
    char text[512];
    std::snprintf(text, sizeof text,
                  "page=%u subpage=%u connected=%d reload_done=%d visible=%d profile=%d layer=%d "
                  "light_mode=%d selected_key=%d jobs_posted=%d jobs_done=%d pending_resends=%zu "
                  "activations=%d",
                  window_.CurrentPage(), window_.CurrentSubPage(), window_.IsConnected() ? 1 : 0,
                  window_.GetWorker().ReloadDone() ? 1 : 0, window_.IsWindowVisible() != 0 ? 1 : 0,
                  session.current_profile, session.current_layer, session.current_light_mode,
                  session.selected_key, window_.JobsPosted(), window_.JobsDone(),
                  window_.GetWorker().PendingResends().size(), window_.ActivationCount());
    return text;
}

// Same page rules as ShownControls, but for one control by id. A control that exists but is
// hidden, or whose ancestors are hidden, gives nothing, so the client gets the same answer as for
// a missing control.
std::optional<Tessera::CRect> AppControlTarget::ControlRect(unsigned page_id, unsigned control_id) {
    Tessera::MControl* control = nullptr;
    if (page_id == 0) {
        control = window_.GetControl(control_id);
    } else if (PageLayout* layout = window_.LayoutOf(page_id)) {
        control = layout->GetControl(control_id);
    }
    if (control == nullptr || !ShownOnScreen(*control)) {
        return std::nullopt;
    }
    Tessera::CRect rect = control->GetRect();
    window_.ClientToScreen(rect);
    return rect;
}

Tessera::CRect AppControlTarget::WindowRect() {
    Tessera::CRect rect;
    window_.GetWindowRect(rect);
    return rect;
}

// Both plug calls return false only when there is no virtual keyboard; Answer turns that into the
// "not running on the virtual keyboard" error.
bool AppControlTarget::Unplug() {
    if (keyboard_ == nullptr) {
        return false;
    }
    keyboard_->Unplug();
    return true;
}

bool AppControlTarget::Replug() {
    if (keyboard_ == nullptr) {
        return false;
    }
    keyboard_->Replug();
    return true;
}

// Values above 0xFF are refused here instead of being cut by the casts below; for example, kind
// 336 fails rather than turning into 0x50.
bool AppControlTarget::PressActionKey(unsigned kind, unsigned action_id) {
    if (keyboard_ == nullptr || kind > 0xFF || action_id > 0xFF) {
        return false;
    }
    keyboard_->PressActionKey(static_cast<std::uint8_t>(kind),
                              static_cast<std::uint8_t>(action_id));
    return true;
}

// A short answer stops in the data, as a report cut on a slow link would.
constexpr std::size_t kShortAnswerMissingBytes = 8;

// Unknown knobs return false, which Answer reports as no such fault. Counts are capped at one
// million so the conversion to int cannot overflow: 4000000000 becomes 1000000. Latency is capped
// separately at 10000 ms and stale reports at 64, and echo treats any nonzero value as on.
bool AppControlTarget::SetFault(const std::string& knob, unsigned value) {
    if (keyboard_ == nullptr) {
        return false;
    }
    const int count = static_cast<int>(std::min(value, 1'000'000U));
    if (knob == "latency") {
        keyboard_->SetAnswerLatency(std::chrono::milliseconds(std::min(value, 10'000U)));
    } else if (knob == "drop") {
        keyboard_->DropAcknowledgements(count);
    } else if (knob == "fail-writes") {
        keyboard_->FailWrites(count);
    } else if (knob == "stale") {
        keyboard_->QueueStaleReports(std::min(count, 64));
    } else if (knob == "short") {
        keyboard_->ShortenAnswers(count, kShortAnswerMissingBytes);
    } else if (knob == "misplace") {
        keyboard_->MisplaceAnswers(count);
    } else if (knob == "echo") {
        keyboard_->SetEchoesPiece(value != 0);
    } else {
        return false;
    }
    return true;
}

// All tables are copied out as one snapshot before the name is matched. An unknown name, or no
// virtual keyboard, returns empty, and Answer cannot tell that apart from a table that really is
// empty.
std::vector<std::uint8_t> AppControlTarget::KeyboardTable(const std::string& name) {
    if (keyboard_ == nullptr) {
        return {};
    }
    const sim::FirmwareTables tables = keyboard_->Tables();
    if (name == "keymap") {
        return Bytes(tables.key_map);
    }
    if (name == "macros") {
        return Bytes(tables.macro_area);
    }
    if (name == "colours") {
        return Bytes(tables.colour_map);
    }
    if (name == "settings") {
        return Bytes(tables.settings);
    }
    if (name == "shown") {
        return Bytes(tables.shown_colours);
    }
    if (name == "factory-keymap") {
        return Bytes(tables.factory_key_map);
    }
    if (name == "factory-settings") {
        return Bytes(tables.factory_settings);
    }
    return {};
}

std::string AppControlTarget::DatabasePath() {
    return database_.DatabasePath();
}

void AppControlTarget::QueueFileAnswer(const std::wstring& path) {
    files_.QueueAnswer(path);
}

void AppControlTarget::QueueMessageAnswer(int result) {
    window_.QueueMessageAnswer(result);
}

std::vector<std::wstring> AppControlTarget::MessagesShown() {
    return window_.MessagesShown();
}

// Compares counters only. Equal means every job pushed by PostJob has come back through OnJobDone
// on the UI thread; a job still queued or running keeps them unequal.
bool AppControlTarget::Idle() {
    return window_.JobsDone() == window_.JobsPosted();
}

// The log is cleared on both on and off, so CutTexts after off returns nothing. Turning on also
// calls SetUpdate(0) on every area and control and invalidates the paint manager, so the next
// paint draws everything and the log fills from scratch.
void AppControlTarget::WatchTextFit(bool on) {
    Tessera::EnableTextFitLog(on);
    Tessera::ClearTextFitLog();
    if (!on) {
        return;
    }
    Tessera::PaintManager& paint = window_.GetPaintManager();
    for (const Tessera::ControlList* list : {&paint.GetAreas(), &paint.GetControls()}) {
        for (const auto& control : *list) {
            control->SetUpdate(0);
        }
    }
    paint.Invalidate();
}

// Copies the framework's log into the channel's own type, keeping the log's order; empty when
// nothing was logged or watching is off.
std::vector<ControlTarget::CutText> AppControlTarget::CutTexts() {
    std::vector<CutText> cut;
    for (const Tessera::TextFitFault& fault : Tessera::GetTextFitLog()) {
        cut.push_back({fault.text, fault.ellipsized, fault.overflows, fault.rect});
    }
    return cut;
}

}  // namespace keyloom
