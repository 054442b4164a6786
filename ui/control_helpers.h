#pragma once
// Small helpers every page and dialog uses to create skinned controls.

#include <string>

#include "tessera/core/control_font.h"
#include "tessera/core/dialog.h"
#include "tessera/core/panel.h"

namespace keyloom {

// A control of class `class_name` created by `host` (a dialog or a panel), cast to T; null
// when the class is unknown or is not a T.
template <class T, class Host>
T* MakeControl(Host& host, const wchar_t* class_name, unsigned id, Tessera::CRect rect = {},
               const std::wstring& title = L"", int visible = 1) {
    return dynamic_cast<T*>(host.CreateControl(class_name, id, rect, title, visible));
}

// The four state images of a button-like control: normal, hover, down, disabled.
inline void SetStateImages(Tessera::MControlFont* control, const std::wstring& normal,
                           const std::wstring& hover, const std::wstring& down,
                           const std::wstring& disabled) {
    if (control == nullptr) {
        return;
    }
    control->SetNormalImage(normal);
    control->SetHoverImage(hover);
    control->SetDownImage(down);
    control->SetDisableImage(disabled);
}

// The skin's usual set "<stem>_n.png", "<stem>_h.png", "<stem>_p.png", "<stem>_d.png".
inline void SetStateImages(Tessera::MControlFont* control, const std::wstring& stem) {
    SetStateImages(control, stem + L"_n.png", stem + L"_h.png", stem + L"_p.png", stem + L"_d.png");
}

// One image for every state.
inline void SetAllStateImages(Tessera::MControlFont* control, const std::wstring& image) {
    SetStateImages(control, image, image, image, image);
}

}  // namespace keyloom
