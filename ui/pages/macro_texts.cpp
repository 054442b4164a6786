/*
 * Builds the macro page's messages in the current language. Template picks one row of kSentences
 * by the MacroText value and one column by CurrentLcid. Fill then puts each value in place of its
 * %N marker. The integer overload numbers its arguments from %1 upward; the string overload fills
 * only %1.
 */
#include "ui/pages/macro_texts.h"

#include <array>
#include <string_view>

#include "localization/load_text.h"

namespace keyloom {
namespace {

// Language ids compared with CurrentLcid in Template. Any other id, including an unset one, falls
// through to the English column.
constexpr int kChinese = 2052;
constexpr int kFrench = 1036;
constexpr int kRussian = 1049;
constexpr int kThai = 1054;

// One sentence in five languages. Rows in kSentences are indexed by the MacroText value, so a new
// enum entry needs a row at the same position and the array size must grow with it.
struct Sentences {
    std::wstring_view english;
    std::wstring_view chinese;
    std::wstring_view french;
    std::wstring_view russian;
    std::wstring_view thai;
};

// In MacroText order.
constexpr std::array<Sentences, 13> kSentences{{
    {L"Memory: %1 / %2 steps, %3 / %4 macros", L"宏内存：%1 / %2 步，%3 / %4 个宏",
     L"Mémoire : %1 / %2 pas, %3 / %4 macros", L"Память: %1 / %2 шагов, %3 / %4 макросов",
     L"หน่วยความจำ: %1 / %2 ขั้นตอน, %3 / %4 มาโคร"},
    {L"Recording: every key goes to this macro", L"正在录制：所有按键都记入此宏",
     L"Enregistrement de toutes les touches", L"Запись всех клавиш в этот макрос",
     L"กำลังบันทึกทุกปุ่มลงในมาโครนี้"},
    {L"Recording keys typed in this window", L"正在录制本窗口中的按键",
     L"Enregistrement des touches de cette fenêtre", L"Запись клавиш этого окна",
     L"กำลังบันทึกปุ่มในหน้าต่างนี้"},
    {L"This desktop lets no program take the whole keyboard: only keys typed while this "
     L"window has the focus are recorded.",
     L"此桌面不允许程序独占键盘：只录制本窗口获得焦点时的按键。",
     L"Ce bureau ne laisse aucun programme prendre tout le clavier : seules les touches tapées "
     L"dans cette fenêtre sont enregistrées.",
     L"Этот рабочий стол не даёт программе всю клавиатуру: записываются только клавиши, нажатые, "
     L"пока это окно в фокусе.",
     L"เดสก์ท็อปนี้ไม่ให้โปรแกรมใดใช้แป้นพิมพ์ทั้งหมด: จะบันทึกเฉพาะปุ่มที่กดขณะหน้าต่างนี้ได้รับโฟกัส"},
    {L"Please select a macro first.", L"请先选择一个宏。", L"Veuillez d'abord choisir une macro.",
     L"Сначала выберите макрос.", L"โปรดเลือกมาโครก่อน"},
    {L"The keyboard holds at most %1 macros.", L"键盘最多只能保存 %1 个宏。",
     L"Le clavier contient au plus %1 macros.", L"Клавиатура вмещает не более %1 макросов.",
     L"แป้นพิมพ์เก็บมาโครได้สูงสุด %1 รายการ"},
    {L"Not enough macro memory: %1 steps left.", L"宏内存不足：只剩 %1 步。",
     L"Mémoire de macro insuffisante : il reste %1 pas.",
     L"Недостаточно памяти для макросов: осталось %1 шагов.",
     L"หน่วยความจำมาโครไม่พอ: เหลือ %1 ขั้นตอน"},
    {L"The macro has %1 steps, but only %2 fit in the keyboard's memory.",
     L"该宏有 %1 步，但键盘内存只能再容纳 %2 步。",
     L"La macro compte %1 pas, mais seuls %2 tiennent dans la mémoire du clavier.",
     L"В макросе %1 шагов, но в память клавиатуры помещается только %2.",
     L"มาโครมี %1 ขั้นตอน แต่หน่วยความจำของแป้นพิมพ์รับได้เพียง %2 ขั้นตอน"},
    {L"The file could not be read.", L"无法读取该文件。", L"Le fichier n'a pas pu être lu.",
     L"Не удалось прочитать файл.", L"ไม่สามารถอ่านไฟล์ได้"},
    {L"The file is not a macro file.", L"该文件不是宏文件。",
     L"Le fichier n'est pas un fichier de macro.", L"Этот файл не является файлом макроса.",
     L"ไฟล์นี้ไม่ใช่ไฟล์มาโคร"},
    {L"The macro could not be saved to %1.", L"无法将宏保存到 %1。",
     L"La macro n'a pas pu être enregistrée dans %1.", L"Не удалось сохранить макрос в %1.",
     L"ไม่สามารถบันทึกมาโครไปที่ %1 ได้"},
    {L"The keyboard's macro memory cannot hold these macros whole, so the keyboard does not play "
     L"them: %1. Delete steps or macros to make room.",
     L"键盘的宏内存放不下以下宏，键盘不会播放它们：%1。请删除一些步骤或宏以腾出空间。",
     L"La mémoire de macro du clavier ne peut pas contenir ces macros en entier ; le clavier ne "
     L"les joue pas : %1. Supprimez des pas ou des macros pour faire de la place.",
     L"Память макросов клавиатуры не вмещает эти макросы целиком, поэтому клавиатура их не "
     L"воспроизводит: %1. Удалите шаги или макросы, чтобы освободить место.",
     L"หน่วยความจำมาโครของแป้นพิมพ์เก็บมาโครเหล่านี้ได้ไม่ครบ แป้นพิมพ์จึงไม่เล่นมาโครเหล่านี้: %1 "
     L"ลบขั้นตอนหรือมาโครบางรายการเพื่อให้มีที่ว่าง"},
    {L"link", L"个关联按键", L"liaison(s)", L"привязок", L"การเชื่อมโยง"},
}};

// CurrentLcid is read on every call, so after a language change the next message built comes out
// in the new language. The returned string is a copy of the view, so callers may edit it freely.
std::wstring Template(MacroText text) {
    const Sentences& sentences = kSentences[static_cast<std::size_t>(text)];
    switch (CurrentLcid.load()) {
        case kChinese:
            return std::wstring(sentences.chinese);
        case kFrench:
            return std::wstring(sentences.french);
        case kRussian:
            return std::wstring(sentences.russian);
        case kThai:
            return std::wstring(sentences.thai);
        default:
            return std::wstring(sentences.english);
    }
}

// Replaces only the first occurrence of the marker. If the marker is absent, the text is returned
// unchanged. For example, "Not enough macro memory: %1 steps left." with marker "%1" and value
// "12" becomes "Not enough macro memory: 12 steps left." The text is taken by value so a moved-in
// string is edited without another copy.
std::wstring Fill(std::wstring text, const std::wstring& marker, const std::wstring& value) {
    const auto at = text.find(marker);
    if (at != std::wstring::npos) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

}  // namespace

// Arguments fill markers in order. For kMemoryGauge with {5, 880, 2, 32}, the result is "Memory: 5
// / 880 steps, 2 / 32 macros" in English. An argument whose marker is not in the text is dropped,
// and a marker with no argument stays as written.
std::wstring MacroMessage(MacroText text, std::initializer_list<int> args) {
    std::wstring result = Template(text);
    int index = 1;
    for (const int arg : args) {
        result = Fill(std::move(result), L"%" + std::to_wstring(index++), std::to_wstring(arg));
    }
    return result;
}

// Fills only %1, with text rather than a number, such as a file name for kExportFailed or macro
// names for kAreaOverflow.
std::wstring MacroMessage(MacroText text, const std::wstring& arg) {
    return Fill(Template(text), L"%1", arg);
}

}  // namespace keyloom
