#pragma once
// The SETTING page: the three game-mode boxes (the keyboard blocks the Windows key, Alt+Tab and
// Alt+F4 itself; the page stores the choices and sends the flag byte) and Restore Factory.
// UI thread only.

#include "ui/page.h"

namespace Tessera {
class CCheckButton;
class KeyboardCtrl;
class MButton;
class MText;
}  // namespace Tessera

namespace keyloom {

class SettingPage final : public Page {
public:
    // Control ids.
    static constexpr unsigned kPictureId = 164;
    static constexpr unsigned kAreaId = 165;
    static constexpr unsigned kRestoreId = 166;
    static constexpr unsigned kTitleId = 167;
    static constexpr unsigned kDisableWindowsKeyId = 168;
    static constexpr unsigned kDisableAltTabId = 169;
    static constexpr unsigned kDisableAltF4Id = 170;
    static constexpr int kGameBoxCount = 3;

    explicit SettingPage(PageHost& host);
    ~SettingPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    // Each box checked exactly when its stored value is "1".
    void Fill() override;

    // Stores box `index`'s state ("1" or "0", adding the setting when it is missing) and
    // asks for the settings job, which carries the flag byte.
    void ChangeGameSetting(int index);
    // Asks first; on Yes wipes the store, resets the macro page's fields and asks for the
    // factory reset job (whose reload refills the pages).
    void RestoreFactory();

    // The picture-only keyboard (type 100).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }
    Tessera::CCheckButton* GameBox(int index) const {
        return index >= 0 && index < kGameBoxCount ? boxes_[index] : nullptr;
    }
    Tessera::MButton* RestoreButton() const { return restore_; }

private:
    // The restore button and the game boxes (off while the restore runs).
    void EnableControls(bool enabled);

    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
    Tessera::MText* title_ = nullptr;
    Tessera::MButton* restore_ = nullptr;
    Tessera::CCheckButton* boxes_[kGameBoxCount] = {nullptr, nullptr, nullptr};
};

}  // namespace keyloom
