#pragma once
// The SETTING page: the game-mode boxes and Restore Factory.

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
}

namespace keyloom {

class SettingPage final : public Page {
public:
    explicit SettingPage(PageHost& host);
    ~SettingPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void Fill() override;
    // The picture-only keyboard (type 100).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }

private:
    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
};

}  // namespace keyloom
