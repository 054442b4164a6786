#include "ui/pages/macro_texts.h"

#include <array>
#include <string_view>

#include "localization/load_text.h"

namespace keyloom {
namespace {

constexpr int kChinese = 2052;
constexpr int kFrench = 1036;

struct Sentences {
    std::wstring_view english;
    std::wstring_view chinese;
    std::wstring_view french;
};

// In MacroText order.
constexpr std::array<Sentences, 12> kSentences{{
    {L"Memory: %1 / %2 steps, %3 / %4 macros", L"宏内存：%1 / %2 步，%3 / %4 个宏",
     L"Mémoire : %1 / %2 pas, %3 / %4 macros"},
    {L"Recording: every key goes to this macro", L"正在录制：所有按键都记入此宏",
     L"Enregistrement : chaque touche va dans cette macro"},
    {L"Recording keys typed in this window", L"正在录制本窗口中的按键",
     L"Enregistrement des touches tapées dans cette fenêtre"},
    {L"This desktop lets no program take the whole keyboard: only keys typed while this "
     L"window has the focus are recorded.",
     L"此桌面不允许程序独占键盘：只录制本窗口获得焦点时的按键。",
     L"Ce bureau ne laisse aucun programme prendre tout le clavier : seules les touches tapées "
     L"dans cette fenêtre sont enregistrées."},
    {L"Please select a macro first.", L"请先选择一个宏。", L"Veuillez d'abord choisir une macro."},
    {L"The keyboard holds at most %1 macros.", L"键盘最多只能保存 %1 个宏。",
     L"Le clavier contient au plus %1 macros."},
    {L"Not enough macro memory: %1 steps left.", L"宏内存不足：只剩 %1 步。",
     L"Mémoire de macro insuffisante : il reste %1 pas."},
    {L"The macro has %1 steps, but only %2 fit in the keyboard's memory.",
     L"该宏有 %1 步，但键盘内存只能再容纳 %2 步。",
     L"La macro compte %1 pas, mais seuls %2 tiennent dans la mémoire du clavier."},
    {L"The file could not be read.", L"无法读取该文件。", L"Le fichier n'a pas pu être lu."},
    {L"The file is not a macro file.", L"该文件不是宏文件。",
     L"Le fichier n'est pas un fichier de macro."},
    {L"The macro could not be saved to %1.", L"无法将宏保存到 %1。",
     L"La macro n'a pas pu être enregistrée dans %1."},
    {L"The keyboard's macro memory cannot hold these macros whole, so the keyboard does not play "
     L"them: %1. Delete steps or macros to make room.",
     L"键盘的宏内存放不下以下宏，键盘不会播放它们：%1。请删除一些步骤或宏以腾出空间。",
     L"La mémoire de macro du clavier ne peut pas contenir ces macros en entier ; le clavier ne "
     L"les joue pas : %1. Supprimez des pas ou des macros pour faire de la place."},
}};

std::wstring Template(MacroText text) {
    const Sentences& sentences = kSentences[static_cast<std::size_t>(text)];
    switch (CurrentLcid.load()) {
        case kChinese:
            return std::wstring(sentences.chinese);
        case kFrench:
            return std::wstring(sentences.french);
        default:
            return std::wstring(sentences.english);
    }
}

std::wstring Fill(std::wstring text, const std::wstring& marker, const std::wstring& value) {
    const auto at = text.find(marker);
    if (at != std::wstring::npos) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

}  // namespace

std::wstring MacroMessage(MacroText text, std::initializer_list<int> args) {
    std::wstring result = Template(text);
    int index = 1;
    for (const int arg : args) {
        result = Fill(std::move(result), L"%" + std::to_wstring(index++), std::to_wstring(arg));
    }
    return result;
}

std::wstring MacroMessage(MacroText text, const std::wstring& arg) {
    return Fill(Template(text), L"%1", arg);
}

}  // namespace keyloom
