#include "ui/pages/key_page.h"

#include "tessera/core/panel.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"

namespace keyloom {

KeyPage::KeyPage(PageHost& host) : Page(host) {}

KeyPage::~KeyPage() = default;

void KeyPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, 64, 1);
}

void KeyPage::Layout(const Tessera::CRect&) {}

void KeyPage::ApplyTexts() {}

long KeyPage::OnNotify(unsigned, unsigned, unsigned, long) {
    return 0;
}

void KeyPage::OnEnter() {}

void KeyPage::OnLeave() {}

void KeyPage::Fill() {}

void KeyPage::FillProfiles() {}

}  // namespace keyloom
