#include "ui/pages/music_page.h"

#include "tessera/core/panel.h"
#include "ui/keyboard_pictures.h"
#include "ui/page_host.h"

namespace keyloom {

MusicPage::MusicPage(PageHost& host) : Page(host) {}

MusicPage::~MusicPage() = default;

void MusicPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
    picture_ = CreateKeyboardPicture(layout, 64, 3);
}

void MusicPage::Layout(const Tessera::CRect&) {}

void MusicPage::ApplyTexts() {}

long MusicPage::OnNotify(unsigned, unsigned, unsigned, long) {
    return 0;
}

void MusicPage::OnEnter() {}

void MusicPage::OnLeave() {}

void MusicPage::Fill() {}

}  // namespace keyloom
