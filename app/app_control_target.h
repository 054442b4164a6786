#pragma once
// The running program as the test control channel sees it: the main window's state and
// controls, the virtual keyboard's tables, the database file, scripted answers.

#include "app/control_target.h"

namespace keyloom {

class ConfigDatabase;
class DeviceMainDlg;
class ScriptedFileDialogs;

namespace sim {
class VirtualKeyboard;
}

class AppControlTarget final : public ControlTarget {
public:
    // `keyboard` is null when the program runs on a real keyboard.
    AppControlTarget(DeviceMainDlg& window, sim::VirtualKeyboard* keyboard,
                     ScriptedFileDialogs& files, ConfigDatabase& database)
        : window_(window), keyboard_(keyboard), files_(files), database_(database) {}

    std::string State() override;
    std::optional<Tessera::CRect> ControlRect(unsigned page_id, unsigned control_id) override;
    std::vector<ShownControl> ShownControls(unsigned page_id) override;
    Tessera::CRect WindowRect() override;
    bool Unplug() override;
    bool Replug() override;
    bool PressActionKey(unsigned kind, unsigned action_id) override;
    bool SetFault(const std::string& knob, unsigned value) override;
    std::vector<std::uint8_t> KeyboardTable(const std::string& name) override;
    std::string DatabasePath() override;
    void QueueFileAnswer(const std::wstring& path) override;
    void QueueMessageAnswer(int result) override;
    std::vector<std::wstring> MessagesShown() override;
    bool Idle() override;
    void WatchTextFit(bool on) override;
    std::vector<CutText> CutTexts() override;

private:
    DeviceMainDlg& window_;
    sim::VirtualKeyboard* keyboard_;
    ScriptedFileDialogs& files_;
    ConfigDatabase& database_;
};

}  // namespace keyloom
