/*
 * Turns a key action id reported by the keyboard into work on the computer. The action row is read
 * from the ConfigDatabase, and its type chooses between opening a program, opening a web address
 * and pasting text through ComputerActions. KeyActionFailureText reads the same row again to build
 * the message for a kRefused or kFailed outcome, so it must be given the id that CarryOutKeyAction
 * used. Website text goes through WebsiteAddress, which passes only http and https and completes a
 * bare host.
 */
#include "keys/key_actions.h"

#include <cwctype>

#include "localization/load_text.h"
#include "platform/computer_actions.h"
#include "store/config_database.h"

namespace keyloom {
namespace {

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return text;
}

// The scheme of "scheme:rest", or nothing when the text does not start with one. "host:8080"
// is a host with a port, not a scheme.
std::optional<std::wstring> SchemeOf(const std::wstring& text) {
    size_t i = 0;
    if (text.empty() || !std::iswalpha(static_cast<wint_t>(text[0]))) {
        return std::nullopt;
    }
    while (i < text.size() && (std::iswalnum(static_cast<wint_t>(text[i])) || text[i] == L'+' ||
                               text[i] == L'-' || text[i] == L'.')) {
        ++i;
    }
    if (i >= text.size() || text[i] != L':') {
        return std::nullopt;
    }
    // compare at i + 1 == size is allowed, so "x:" yields the scheme "x".
    const bool has_slashes = text.compare(i + 1, 2, L"//") == 0;
    // "localhost:8080": the scan stops at ':' with i = 9, a digit follows and there are no
    // slashes, so no scheme is returned.
    if (!has_slashes && i + 1 < text.size() && std::iswdigit(static_cast<wint_t>(text[i + 1]))) {
        return std::nullopt;
    }
    return Lowered(text.substr(0, i));
}

struct ActionRow {
    std::wstring desc;
    std::wstring param;
    int type = 0;  // 0: no row
};

ActionRow ReadActionRow(ConfigDatabase& database, int action_id) {
    ActionRow row;
    // The store answers true even without a row; the preset type 0 tells.
    database.GetKeyAction(action_id, row.desc, row.param, row.type);
    return row;
}

// Text ids passed to LoadText for the three failure messages.
constexpr int kTextWebsiteFailed = 545;
constexpr int kTextProgramFailed = 546;
constexpr int kTextSendTextFailed = 547;

}  // namespace

std::wstring KeyActionFailureText(ConfigDatabase& database, int action_id,
                                  KeyActionOutcome outcome) {
    // The other outcomes need no message, so the row is not read for them.
    if (outcome != KeyActionOutcome::kRefused && outcome != KeyActionOutcome::kFailed) {
        return L"";
    }
    const ActionRow row = ReadActionRow(database, action_id);
    switch (row.type) {
        case kKeyActionApplication:
            // A program key's path is in param, while a website key's address is in desc, matching
            // what CarryOutKeyAction uses for each.
            return FillText(LoadText(kTextProgramFailed), {row.param});
        case kKeyActionWebsite:
            return FillText(LoadText(kTextWebsiteFailed), {row.desc});
        case kKeyActionSendText:
            return LoadText(kTextSendTextFailed);
        default:
            return L"";
    }
}

std::optional<std::wstring> WebsiteAddress(const std::wstring& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (const auto scheme = SchemeOf(text)) {
        if (*scheme == L"http" || *scheme == L"https") {
            return text;
        }
        return std::nullopt;
    }
    const std::wstring host = text.find(L"www.") == std::wstring::npos ? L"www." + text : text;
    return L"http://" + host;
}

KeyActionOutcome SendText(ComputerActions& actions, const std::wstring& text) {
    if (text.empty()) {
        return KeyActionOutcome::kNoAction;
    }
    // The earlier text is taken before it is overwritten. nullopt later leads to clearing the
    // clipboard instead of restoring it.
    std::optional<std::wstring> previous = actions.GetClipboardText();
    if (!actions.SetClipboardText(text)) {
        return KeyActionOutcome::kFailed;
    }
    const bool pressed = actions.PressPasteKeys();
    // Both lambdas capture actions by reference, so the ComputerActions object must outlive the
    // longer delay. The release and the restore are scheduled whatever the press returned.
    actions.RunLater(kPasteKeyHoldMs, [&actions] { actions.ReleasePasteKeys(); });
    actions.RunLater(kClipboardRestoreDelayMs, [&actions, previous = std::move(previous)] {
        if (previous) {
            actions.SetClipboardText(*previous);
        } else {
            actions.ClearClipboard();
        }
    });
    // kDone means only that the paste keys went down, not that the target window took the text.
    return pressed ? KeyActionOutcome::kDone : KeyActionOutcome::kFailed;
}

KeyActionOutcome CarryOutKeyAction(ConfigDatabase& database, ComputerActions& actions,
                                   int action_id) {
    const ActionRow row = ReadActionRow(database, action_id);
    const std::wstring& desc = row.desc;
    const std::wstring& param = row.param;
    switch (row.type) {
        case kKeyActionApplication:
            // An empty path is treated as nothing to do rather than a failure, so no message
            // follows.
            if (param.empty()) {
                return KeyActionOutcome::kNoAction;
            }
            return actions.OpenProgram(param) ? KeyActionOutcome::kDone : KeyActionOutcome::kFailed;
        case kKeyActionWebsite: {
            const auto address = WebsiteAddress(desc);
            if (!address) {
                // Empty text counts as no action. Non-empty text with another scheme is kRefused,
                // which KeyActionFailureText reports.
                return desc.empty() ? KeyActionOutcome::kNoAction : KeyActionOutcome::kRefused;
            }
            return actions.OpenAddress(*address) ? KeyActionOutcome::kDone
                                                 : KeyActionOutcome::kFailed;
        }
        case kKeyActionSendText:
            return SendText(actions, desc);
        // Type 0 means the store had no row for the id.
        default:
            return KeyActionOutcome::kNoAction;
    }
}

}  // namespace keyloom
