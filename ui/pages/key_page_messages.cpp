#include "ui/pages/key_page_messages.h"

#include <array>
#include <string_view>

#include "localization/load_text.h"

namespace keyloom {
namespace {

constexpr int kLcidChinese = 2052;

struct MessageTexts {
    KeyPageMessage message;
    std::wstring_view english;
    std::wstring_view chinese;
};

constexpr std::array<MessageTexts, 19> kTexts = {{
    {KeyPageMessage::kNothingCaptured, L"Click the Single or Combo field and press a key first.",
     L"请先点击单键或组合框并按下按键。"},
    {KeyPageMessage::kModifierAlone, L"Press a key to go with %s.", L"请按下与 %s 组合的按键。"},
    {KeyPageMessage::kNoProgram, L"Choose a program for this key first.",
     L"请先为此按键选择程序。"},
    {KeyPageMessage::kProgramMissing, L"The program %s no longer exists. Choose it again.",
     L"程序 %s 已不存在，请重新选择。"},
    {KeyPageMessage::kNotAProgram, L"%s is neither a program nor an application entry.",
     L"%s 不是程序或应用程序条目。"},
    {KeyPageMessage::kEmptyText, L"Enter the address or the text first.", L"请先输入网址或文本。"},
    {KeyPageMessage::kNotAnAddress, L"\"%s\" is not a web address.", L"“%s”不是网址。"},
    {KeyPageMessage::kActionsFull,
     L"All 255 program, website and text keys are in use. Set some of them back to Default "
     L"first.",
     L"程序、网址和文本按键已用满 255 个，请先将部分按键恢复为默认。"},
    {KeyPageMessage::kNoOption, L"There is nothing to choose in the list.",
     L"列表中没有可选的项目。"},
    {KeyPageMessage::kProfileNotAdded, L"The profile could not be added.", L"无法添加配置方案。"},
    {KeyPageMessage::kProfileNotRenamed, L"The profile could not be renamed.",
     L"无法重命名配置方案。"},
    {KeyPageMessage::kExportFailed, L"The profile could not be written to %s.",
     L"无法将配置方案写入 %s。"},
    {KeyPageMessage::kImportMissing, L"%s does not exist.", L"%s 不存在。"},
    {KeyPageMessage::kImportUnreadable, L"%s could not be read.", L"无法读取 %s。"},
    {KeyPageMessage::kImportTooLarge, L"%s is too large to be a profile file.",
     L"%s 太大，不是配置方案文件。"},
    {KeyPageMessage::kImportNotXml, L"%s is empty, cut short or not an XML file.",
     L"%s 为空、不完整或不是 XML 文件。"},
    {KeyPageMessage::kImportNotProfile, L"%s is not a profile file.", L"%s 不是配置方案文件。"},
    {KeyPageMessage::kImportTooManyKeys, L"%s holds more keys than any profile can.",
     L"%s 包含的按键数超出配置方案的上限。"},
    {KeyPageMessage::kImportKeysDropped,
     L"The profile was imported. %s keys named programs or macros this computer does not have "
     L"and were left as Default: assign them again.",
     L"配置方案已导入。其中 %s 个按键指向本机没有的程序或宏，已设为默认，请重新设置。"},
}};

}  // namespace

std::wstring KeyPageText(KeyPageMessage message, const std::wstring& argument) {
    for (const MessageTexts& texts : kTexts) {
        if (texts.message != message) {
            continue;
        }
        std::wstring text(CurrentLcid.load() == kLcidChinese ? texts.chinese : texts.english);
        if (const auto at = text.find(L"%s"); at != std::wstring::npos) {
            text.replace(at, 2, argument);
        }
        return text;
    }
    return {};
}

}  // namespace keyloom
