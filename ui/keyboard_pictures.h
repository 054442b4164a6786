#pragma once
// The four keyboard pictures of the main window (key page, lighting page, music page,
// setting page): created by their pages, filled once with the same keys by the window.

#include <array>

namespace Tessera {
class KeyboardCtrl;
class MPanel;
}  // namespace Tessera

namespace keyloom {

// A "KeyboardCtrl" of `type` (1 key style, 2 light style, 3 music style, 100 picture only)
// inside `layout`, with an empty rectangle until FillKeyboardPictures places it.
Tessera::KeyboardCtrl* CreateKeyboardPicture(Tessera::MPanel& layout, unsigned id, unsigned type);

// In the order key page, lighting page, music page, setting page; null entries are skipped.
using KeyboardPictures = std::array<Tessera::KeyboardCtrl*, 4>;

// Empties the pictures, places them at (80, 235, 1121, 551), gives them the keyboard image,
// background and every key of the layout table; the setting page's picture shows the keys
// lit in the rainbow.
void FillKeyboardPictures(const KeyboardPictures& pictures);

}  // namespace keyloom
