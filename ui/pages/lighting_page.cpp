#include "ui/pages/lighting_page.h"

#include "tessera/core/panel.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"

namespace keyloom {

LightingPage::LightingPage(PageHost& host) : Page(host) {}

LightingPage::~LightingPage() = default;

void LightingPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, 88, 2);
}

void LightingPage::Layout(const Tessera::CRect&) {}

void LightingPage::ApplyTexts() {}

long LightingPage::OnNotify(unsigned, unsigned, unsigned, long) {
    return 0;
}

void LightingPage::OnEnter() {}

void LightingPage::OnLeave() {}

void LightingPage::Fill() {}

}  // namespace keyloom
