#pragma once
// The MACRO page: the macro list and its menu, the steps of the chosen macro, the recorder and the
// download to the keyboard.

#include "ui/page.h"

namespace Tessera {
class KeyboardCtrl;
}

namespace keyloom {

class MacroPage final : public Page {
public:
    explicit MacroPage(PageHost& host);
    ~MacroPage() override;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;
    void ApplyTexts() override;
    long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void Fill() override;
    bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                         Tessera::LRESULT& result) override;
    // Empties the page's lists and fields (Restore Factory).
    void Reset();

private:
    Tessera::MPanel* layout_ = nullptr;
    Tessera::KeyboardCtrl* picture_ = nullptr;
};

}  // namespace keyloom
