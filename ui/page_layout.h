#pragma once
// The MTabLayout of a page: it hands the notifications of the controls inside it to the
// page that owns them, and only what the page leaves unhandled goes on to the window.

#include <string>

#include "tessera/core/panel.h"

namespace keyloom {

class Page;

class PageLayout : public Tessera::MTabLayout {
public:
    PageLayout(Tessera::MObject* parent, unsigned id, const std::wstring& title, int visible)
        : MTabLayout(parent, id, Tessera::CRect(), title, visible) {}

    // The page that receives this layout's notifications; null passes everything on.
    void SetPage(Page* page) { page_ = page; }
    Page* GetPage() const { return page_; }

    long OnBaseMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override;

private:
    Page* page_ = nullptr;
};

}  // namespace keyloom
