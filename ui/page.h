#pragma once
// A page of the main window: an object that creates and owns its controls inside its page
// layout, places them, sets their texts, handles their notifications by name and fills
// itself from the store. The main window only builds the pages, shows and hides them and
// passes on what belongs to them. Every member runs on the UI thread.

#include "tessera/platform/geometry.h"
#include "tessera/platform/window_messages.h"

namespace Tessera {
class MPanel;
}

namespace keyloom {

class PageHost;

class Page {
public:
    explicit Page(PageHost& host) : host_(host) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Creates the page's controls inside `layout` (its MTabLayout). Called once.
    virtual void Build(Tessera::MPanel& layout) = 0;
    // Gives the controls their rectangles for a client of this size (client coordinates).
    // Called after Build and again after a language change; does nothing before Build.
    virtual void Layout(const Tessera::CRect& client) { (void)client; }
    // Sets every text, tooltip and list item text of the page in CurrentLcid.
    virtual void ApplyTexts() {}

    // A notification from one of this page's controls (the layout routes it here, so an id
    // another page also uses never reaches the wrong page). 1 when handled.
    virtual long OnNotify(unsigned id, unsigned code, unsigned wParam, long lParam) {
        (void)id, (void)code, (void)wParam, (void)lParam;
        return 0;
    }
    // A window message of the main window offered to the page while it is shown (keys for
    // capture fields, the recorder) or addressed to it (the macro menu). True = consumed.
    virtual bool OnWindowMessage(unsigned msg, Tessera::WPARAM wParam, Tessera::LPARAM lParam,
                                 Tessera::LRESULT& result) {
        (void)msg, (void)wParam, (void)lParam, (void)result;
        return false;
    }

    // The page became the one shown.
    virtual void OnEnter() {}
    // The page stops being shown: a tab change, or the keyboard went away. Undo anything
    // that must not outlive the page (a recording's keyboard grab, the music analysis).
    virtual void OnLeave() {}

    // The reload sequence reached this page: fill it from the store.
    virtual void Fill() {}

protected:
    PageHost& Host() { return host_; }

private:
    PageHost& host_;
};

}  // namespace keyloom
