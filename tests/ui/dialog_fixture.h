#pragma once
// The small dialogs run modally over a headless owner window on the null backend with the
// real skin; `RunWith` plays the user once the dialog is up.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tessera/core/dialog.h"
#include "tessera/core/manager.h"
#include "tessera/platform/null/null_platform.h"

namespace keyloom {

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        auto platform = std::make_unique<Tessera::NullPlatform>();
        platform_ = platform.get();
        Tessera::UsePlatform(std::move(platform));
        Tessera::Manager::SetSkinFolder(KEYLOOM_SKIN_DIR L"/");
        owner_.Create(nullptr, L"owner", Tessera::WS_POPUP, 0, Tessera::CRect(0, 0, 1200, 800));
        owner_.ShowWindow(Tessera::SW_SHOW);
    }
    ~DialogTest() override { owner_.DestroyWindow(); }

    // Runs `open` (which shows a dialog modally and returns its result); `act` gets the
    // dialog's window once, when the dialog waits for the user.
    template <class Open>
    auto RunWith(Open open, const std::function<void(Tessera::NativeWindow&)>& act) {
        bool acted = false;
        platform_->SetIdleScript([&] {
            if (acted) {
                return false;
            }
            acted = true;
            act(*platform_->Windows().back());
            return true;
        });
        auto result = open();
        platform_->SetIdleScript(nullptr);
        return result;
    }

    Tessera::NullPlatform* platform_ = nullptr;
    Tessera::MDialog owner_;
};

}  // namespace keyloom
