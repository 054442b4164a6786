#include "ui/page_layout.h"

#include "ui/page.h"

namespace keyloom {

long PageLayout::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, long lParam) {
    // The panel keeps its own scroll bars' messages; a page never sees them.
    if (code == Tessera::NOTIFY_SCROLL && (id == 1 || id == 2)) {
        return MTabLayout::OnBaseMessage(id, code, wParam, lParam);
    }
    if (page_ != nullptr && page_->OnNotify(id, code, wParam, lParam) != 0) {
        return 1;
    }
    return MTabLayout::OnBaseMessage(id, code, wParam, lParam);
}

}  // namespace keyloom
