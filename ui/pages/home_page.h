#pragma once
// The HOME page: the overview picture of the keyboard, placed where config.ini says.

#include "ui/page.h"

namespace Tessera {
class MPicture;
}

namespace keyloom {

class HomePage final : public Page {
public:
    using Page::Page;

    void Build(Tessera::MPanel& layout) override;
    void Layout(const Tessera::CRect& client) override;

private:
    Tessera::MPicture* picture_ = nullptr;
};

}  // namespace keyloom
