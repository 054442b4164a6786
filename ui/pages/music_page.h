#pragma once
// The MUSIC page: the visualiser's modes and sliders, and the picture of the frame the keyboard is
// shown.

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
}

namespace keyloom {

class MusicPage final : public Page {
public:
    explicit MusicPage(PageHost& host);
    ~MusicPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void Fill() override;
    // The music picture (type 3).
    Tessera::KeyboardCtrl* Picture() const { return picture_; }

private:
    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
};

}  // namespace keyloom
