#include "ui/pages/macro_page.h"

#include "tessera/core/panel.h"

#include "ui/page_host.h"

namespace keyloom {

MacroPage::MacroPage(PageHost& host) : Page(host) {}

MacroPage::~MacroPage() = default;

void MacroPage::Build(Tessera::MPanel& layout) {
    layout_ = &layout;
}

void MacroPage::Layout(const Tessera::CRect&) {}

void MacroPage::ApplyTexts() {}

long MacroPage::OnNotify(unsigned, unsigned, unsigned, long) {
    return 0;
}

void MacroPage::OnEnter() {}

void MacroPage::OnLeave() {}

void MacroPage::Fill() {}

bool MacroPage::OnWindowMessage(unsigned, Tessera::WPARAM, Tessera::LPARAM, Tessera::LRESULT&) {
    return false;
}

void MacroPage::Reset() {}

}  // namespace keyloom
