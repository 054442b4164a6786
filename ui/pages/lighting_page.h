#pragma once
// The lighting sub-page: the thirteen effects with brightness, speed, direction and colour, and the
// per-key colours of the custom mode.

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
}

namespace keyloom {

class LightingPage final : public Page {
public:
    explicit LightingPage(PageHost& host);
    ~LightingPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void Fill() override;
    // The custom-mode picture (type 2).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }

private:
    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
};

}  // namespace keyloom
