#include "ui/pages/home_page.h"

#include "platform/ini_file.h"
#include "tessera/controls/picture.h"
#include "ui/control_helpers.h"
#include "ui/page_host.h"

namespace keyloom {

namespace {
constexpr unsigned kOverviewPictureId = 47;
}

void HomePage::Build(Tessera::MPanel& layout) {
    picture_ = MakeControl<Tessera::MPicture>(layout, L"MPicture", kOverviewPictureId);
    if (picture_ != nullptr) {
        picture_->SetImage(L"device_kb.png", 1);
    }
}

void HomePage::Layout(const Tessera::CRect&) {
    if (picture_ == nullptr) {
        return;
    }
    // Page coordinates are the window's client coordinates; a missing value puts the
    // picture at the corner rather than nowhere.
    const IniFile& config = Host().Config();
    const int left = config.GetInt(L"TEXT", L"KB_IMAGE_X", 0);
    const int top = config.GetInt(L"TEXT", L"KB_IMAGE_Y", 0);
    const Tessera::CSize size = picture_->GetImageSize();
    picture_->SetControlRect(Tessera::CRect(left, top, left + size.cx, top + size.cy));
}

}  // namespace keyloom
