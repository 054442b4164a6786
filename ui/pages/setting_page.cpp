#include "ui/pages/setting_page.h"

#include "tessera/core/panel.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"

namespace keyloom {

SettingPage::SettingPage(PageHost& host) : Page(host) {}

SettingPage::~SettingPage() = default;

void SettingPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, 164, 100);
}

void SettingPage::Layout(const Tessera::CRect&) {}

void SettingPage::ApplyTexts() {}

long SettingPage::OnNotify(unsigned, unsigned, unsigned, long) {
    return 0;
}

void SettingPage::OnEnter() {}

void SettingPage::OnLeave() {}

void SettingPage::Fill() {}

}  // namespace keyloom
