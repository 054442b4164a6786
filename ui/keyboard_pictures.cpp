/*
 * Creates the pages' keyboard controls and fills them with the key layout. FillKeyboardPictures
 * resets and places each non-null picture and gives it its image and background. It then adds each
 * row of KeyLayoutTable to every picture, so all of them show the same keys at the same
 * coordinates.
 */
#include "ui/keyboard_pictures.h"

#include <string>

#include "keys/key_layout.h"
#include "tessera/core/panel.h"
#include "tessera/keyboard/keyboard_ctrl.h"

namespace keyloom {

Tessera::KeyboardCtrl* CreateKeyboardPicture(Tessera::MPanel& layout, unsigned id, unsigned type) {
    auto* picture = dynamic_cast<Tessera::KeyboardCtrl*>(
        layout.CreateControl(L"KeyboardCtrl", id, Tessera::CRect(), L""));
    if (picture != nullptr) {
        picture->SetKeyboardType(type);
    }
    return picture;
}

void FillKeyboardPictures(const KeyboardPictures& pictures) {
    // The area is 1041 x 316 pixels, and the background rectangle below covers the same size from
    // the control's own origin.
    const Tessera::CRect place(80, 235, 1121, 551);
    for (Tessera::KeyboardCtrl* picture : pictures) {
        if (picture == nullptr) {
            continue;
        }
        picture->ClearItem();
        picture->SetControlRect(place);
        picture->SetKeyboardBkgColor(0x565656, Tessera::CRect(0, 0, place.Width(), place.Height()));
        picture->SetKeyPosition(15, 16);
        picture->SetKeyboardImage(L"\\device_kb.png");
    }
    for (const KeyLayoutRow& row : KeyLayoutTable) {
        const std::wstring label(row.label);
        const Tessera::CRect rect(row.left, row.top, row.left + row.width, row.top + row.height);
        for (Tessera::KeyboardCtrl* picture : pictures) {
            if (picture != nullptr) {
                picture->AddKeyItem(label, label, row.usage, rect);
            }
        }
    }
    // Only the setting page's picture, index 3, gets this light mode.
    if (pictures[3] != nullptr) {
        pictures[3]->SetLightModeColor(1, 0);
    }
}

}  // namespace keyloom
