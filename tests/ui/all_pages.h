#pragma once

// The five pages that write, built together over one FakePageHost, for tests that run the same
// question over every page.

#include <memory>
#include <string>
#include <vector>

#include "macros/macro_store.h"
#include "music/music_settings.h"
#include "tessera/controls/edit.h"
#include "tessera/keyboard/record_list.h"
#include "tests/ui/page_fixture.h"
#include "ui/keyboard_pictures.h"
#include "ui/pages/key_page.h"
#include "ui/pages/lighting_page.h"
#include "ui/pages/macro_page.h"
#include "ui/pages/music_page.h"
#include "ui/pages/setting_page.h"

namespace keyloom::ui_test {

// The five pages that write, each in its own layout of one headless main window, filled from
// a store that holds the default profiles, light modes and music row and a macro with two
// steps.
class AllPages {
public:
    AllPages() {
        platform_ = CreateMainWindowOnNullPlatform(window_);
        host = std::make_unique<FakePageHost>(window_);
        key = Add<KeyPage>();
        lighting = Add<LightingPage>();
        macro = Add<MacroPage>();
        music = Add<MusicPage>();
        setting = Add<SettingPage>();
        window_.ShowWindow(Tessera::SW_SHOW);

        ConfigDatabase& database = host->database;
        database.InsertDefaultConfig();
        EnsureMusicLayer(database);
        const int macro_id = database.AddMacro(L"Macro 0");
        SaveMacroSteps(database, macro_id,
                       {{L"A", kStepKeyDown, 'A', 10}, {L"A", kStepKeyUp, 'A', 10}});
        FillKeyboardPictures(
            {key->Picture(), lighting->Picture(), music->Picture(), setting->Picture()});
        key->FillProfiles();
        key->Fill();
        macro->Fill();
        lighting->Fill();
        music->Fill();
        setting->Fill();
        host->jobs.clear();
    }
    ~AllPages() {
        for (PageLayout* layout : layouts_) {
            layout->SetPage(nullptr);
        }
        window_.DestroyWindow();
    }

    // From now on the store refuses every write.
    void RefuseWrites() { ASSERT_EQ(host->database.Execute("PRAGMA query_only = ON"), 0); }
    // A notification from a control of the page, as its layout passes it on.
    void Notify(const Page& page, unsigned id, unsigned code, unsigned wParam = 0,
                long lParam = 0) {
        for (PageLayout* layout : layouts_) {
            if (layout->GetPage() == &page) {
                layout->OnBaseMessage(id, code, wParam, lParam);
            }
        }
    }
    template <class Control>
    Control* ControlOf(const Page& page, unsigned id) {
        for (PageLayout* layout : layouts_) {
            if (layout->GetPage() == &page) {
                return dynamic_cast<Control*>(layout->GetControl(id));
            }
        }
        return nullptr;
    }
    LightSetting ActiveLight() {
        LightSetting row;
        host->database.GetLightSetting(host->database.GetActiveLightMode(), row);
        return row;
    }
    std::wstring FieldText(const Page& page, unsigned id) {
        return ControlOf<Tessera::MEdit>(page, id)->GetEditText();
    }
    int RecordLines() { return macro->RecordList()->GetItemCount(); }

    Tessera::NullPlatform* platform_ = nullptr;
    std::unique_ptr<FakePageHost> host;
    KeyPage* key = nullptr;
    LightingPage* lighting = nullptr;
    MacroPage* macro = nullptr;
    MusicPage* music = nullptr;
    SettingPage* setting = nullptr;

private:
    template <class PageType>
    PageType* Add() {
        const auto id = static_cast<unsigned>(40 + layouts_.size());
        auto layout = std::make_unique<PageLayout>(&window_, id, L"", 1);
        layout->SetControlRect(Tessera::CRect(1, 120, 1199, 765));
        auto* added =
            static_cast<PageLayout*>(window_.GetPaintManager().AddControl(1, std::move(layout)));
        auto page = std::make_unique<PageType>(*host);
        PageType* raw = page.get();
        added->SetPage(raw);
        raw->Build(*added);
        raw->Layout(Tessera::CRect(0, 0, 1200, 800));
        raw->ApplyTexts();
        layouts_.push_back(added);
        pages_.push_back(std::move(page));
        return raw;
    }

    Tessera::MDialog window_;
    std::vector<PageLayout*> layouts_;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace keyloom::ui_test
