#pragma once
// The key assignment sub-page: pick a key on the picture, choose what it does on either layer and
// in any profile, save it; add, rename, delete, select, import and export profiles.

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
}

namespace keyloom {

class KeyPage final : public Page {
public:
    explicit KeyPage(PageHost& host);
    ~KeyPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void Fill() override;
    // The reload sequence's first step, before the keyboard is read: the profile list and
    // the current profile.
    void FillProfiles();
    // The key picture (type 1), filled with the others by FillKeyboardPictures.
    Tessera::KeyboardCtrl* Picture() const { return picture_; }

private:
    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
};

}  // namespace keyloom
