/*
 * Maps each KeyPageMessage to a text in one of five languages held in a constant table, chooses
 * the language from the interface locale id at call time, and fills the message's %s with the
 * caller's argument. KeyPageText finds the row by a linear scan keyed on the enum value.
 * InLanguage picks the column with a switch that falls back to English, and FillText does the
 * substitution. The table and the switch must change together: a language needs both a column here
 * and a case in InLanguage, and an enumerator with no row yields an empty string.
 */
#include "ui/pages/key_page_messages.h"

#include <array>
#include <string_view>

#include "localization/load_text.h"

namespace keyloom {
namespace {

// The locale ids that have a column of their own; InLanguage maps each one to one field, and every
// other id reads the English column.
constexpr int kLcidChinese = 2052;
constexpr int kLcidFrench = 1036;
constexpr int kLcidRussian = 1049;
constexpr int kLcidThai = 1054;

// One row: a message and its five translations. The views point at string literals, so they stay
// valid for the whole program and the array can be constexpr.
struct MessageTexts {
    KeyPageMessage message;
    std::wstring_view english;
    std::wstring_view chinese;
    std::wstring_view french;
    std::wstring_view russian;
    std::wstring_view thai;
};

// Seventeen rows, one for each enumerator in the header. Their order does not matter because
// KeyPageText searches by the message field. A row whose English text holds %s carries one in each
// translation as well, so the argument appears whatever the language.
constexpr std::array<MessageTexts, 17> kTexts = {{
    {KeyPageMessage::kNothingCaptured, L"Click the Single or Combo field and press a key first.",
     L"请先点击单键或组合框并按下按键。",
     L"Cliquez d'abord sur le champ Simple ou Combo et appuyez sur une touche.",
     L"Сначала щёлкните поле «Одна» или «Сочетание» и нажмите клавишу.",
     L"โปรดคลิกช่องปุ่มเดี่ยวหรือปุ่มผสมแล้วกดปุ่มก่อน"},
    {KeyPageMessage::kModifierAlone, L"Press a key to go with %s.", L"请按下与 %s 组合的按键。",
     L"Appuyez sur une touche à combiner avec %s.", L"Нажмите клавишу для сочетания с %s.",
     L"โปรดกดปุ่มที่จะใช้คู่กับ %s"},
    {KeyPageMessage::kNoProgram, L"Choose a program for this key first.", L"请先为此按键选择程序。",
     L"Choisissez d'abord un programme pour cette touche.",
     L"Сначала выберите программу для этой клавиши.", L"โปรดเลือกโปรแกรมสำหรับปุ่มนี้ก่อน"},
    {KeyPageMessage::kProgramMissing, L"The program %s no longer exists. Choose it again.",
     L"程序 %s 已不存在，请重新选择。", L"Le programme %s n'existe plus. Choisissez-le à nouveau.",
     L"Программа %s больше не существует. Выберите её снова.", L"ไม่พบโปรแกรม %s แล้ว โปรดเลือกใหม่"},
    {KeyPageMessage::kNotAProgram, L"%s is neither a program nor an application entry.",
     L"%s 不是程序或应用程序条目。", L"%s n'est ni un programme ni une entrée d'application.",
     L"%s — не программа и не ярлык приложения.", L"%s ไม่ใช่โปรแกรมหรือรายการแอปพลิเคชัน"},
    {KeyPageMessage::kEmptyText, L"Enter the address or the text first.", L"请先输入网址或文本。",
     L"Saisissez d'abord l'adresse ou le texte.", L"Сначала введите адрес или текст.",
     L"โปรดป้อนที่อยู่เว็บหรือข้อความก่อน"},
    {KeyPageMessage::kNotAnAddress, L"\"%s\" is not a web address.", L"“%s”不是网址。",
     L"« %s » n'est pas une adresse web.", L"«%s» — не веб-адрес.", L"\"%s\" ไม่ใช่ที่อยู่เว็บ"},
    {KeyPageMessage::kActionsFull,
     L"All 255 program, website and text keys are in use. Set some of them back to Default "
     L"first.",
     L"程序、网址和文本按键已用满 255 个，请先将部分按键恢复为默认。",
     L"Les 255 touches programme, site web et texte sont toutes utilisées. Remettez-en "
     L"d'abord certaines par défaut.",
     L"Все 255 клавиш программ, сайтов и текста заняты. Сначала верните некоторые из них "
     L"к значению по умолчанию.",
     L"ปุ่มโปรแกรม เว็บไซต์ และข้อความถูกใช้ครบ 255 ปุ่มแล้ว โปรดตั้งบางปุ่มกลับเป็นค่าเริ่มต้นก่อน"},
    {KeyPageMessage::kNoOption, L"There is nothing to choose in the list.",
     L"列表中没有可选的项目。", L"La liste ne propose aucun choix.", L"В списке нечего выбрать.",
     L"ไม่มีรายการให้เลือก"},
    {KeyPageMessage::kExportFailed, L"The profile could not be written to %s.",
     L"无法将配置方案写入 %s。", L"Le profil n'a pas pu être écrit dans %s.",
     L"Не удалось записать профиль в %s.", L"ไม่สามารถบันทึกโปรไฟล์ลงใน %s ได้"},
    {KeyPageMessage::kImportMissing, L"%s does not exist.", L"%s 不存在。", L"%s n'existe pas.",
     L"%s не существует.", L"ไม่พบ %s"},
    {KeyPageMessage::kImportUnreadable, L"%s could not be read.", L"无法读取 %s。",
     L"%s n'a pas pu être lu.", L"Не удалось прочитать %s.", L"ไม่สามารถอ่าน %s ได้"},
    {KeyPageMessage::kImportTooLarge, L"%s is too large to be a profile file.",
     L"%s 太大，不是配置方案文件。", L"%s est trop volumineux pour être un fichier de profil.",
     L"%s слишком велик для файла профиля.", L"%s มีขนาดใหญ่เกินกว่าจะเป็นไฟล์โปรไฟล์"},
    {KeyPageMessage::kImportNotXml, L"%s is empty, cut short or not an XML file.",
     L"%s 为空、不完整或不是 XML 文件。", L"%s est vide, tronqué ou n'est pas un fichier XML.",
     L"%s пуст, обрезан или не является файлом XML.", L"%s ว่างเปล่า ไม่สมบูรณ์ หรือไม่ใช่ไฟล์ XML"},
    {KeyPageMessage::kImportNotProfile, L"%s is not a profile file.", L"%s 不是配置方案文件。",
     L"%s n'est pas un fichier de profil.", L"%s — не файл профиля.", L"%s ไม่ใช่ไฟล์โปรไฟล์"},
    {KeyPageMessage::kImportTooManyKeys, L"%s holds more keys than any profile can.",
     L"%s 包含的按键数超出配置方案的上限。",
     L"%s contient plus de touches qu'un profil ne peut en avoir.",
     L"%s содержит больше клавиш, чем может быть в профиле.", L"%s มีจำนวนปุ่มมากกว่าที่โปรไฟล์จะรองรับได้"},
    {KeyPageMessage::kImportKeysDropped,
     L"The profile was imported. %s keys named programs or macros this computer does not have "
     L"and were left as Default: assign them again.",
     L"配置方案已导入。其中 %s 个按键指向本机没有的程序或宏，已设为默认，请重新设置。",
     L"Le profil a été importé. %s touches désignaient des programmes ou des macros absents de "
     L"cet ordinateur et sont restées par défaut : attribuez-les à nouveau.",
     L"Профиль импортирован. %s клавиш ссылались на программы или макросы, которых нет на этом "
     L"компьютере, и оставлены по умолчанию: назначьте их заново.",
     L"นำเข้าโปรไฟล์แล้ว มี %s ปุ่มที่อ้างถึงโปรแกรมหรือมาโครที่ไม่มีในเครื่องนี้ "
     L"จึงถูกตั้งเป็นค่าเริ่มต้น โปรดกำหนดใหม่"},
}};

// Picks the column by exact id. For example, 1036 returns the French text, while 1033 or any id
// not listed falls to English. A language offered elsewhere in the interface therefore shows
// English here until it gets a column and a case.
std::wstring_view InLanguage(const MessageTexts& texts, int lcid) {
    switch (lcid) {
        case kLcidChinese:
            return texts.chinese;
        case kLcidFrench:
            return texts.french;
        case kLcidRussian:
            return texts.russian;
        case kLcidThai:
            return texts.thai;
        default:
            return texts.english;
    }
}

}  // namespace

// Scans the table on every call, and the first row whose message matches wins. The locale is read
// from CurrentLcid with an atomic load at call time, so a language switch affects the next message
// without any rebuild. The view is copied into a std::wstring for FillText, and the argument,
// empty by default, takes the place of %s.
std::wstring KeyPageText(KeyPageMessage message, const std::wstring& argument) {
    for (const MessageTexts& texts : kTexts) {
        if (texts.message != message) {
            continue;
        }
        return FillText(std::wstring(InLanguage(texts, CurrentLcid.load())), {argument});
    }
    // Reached only for a message with no row: the caller gets an empty string, not an error.
    return {};
}

}  // namespace keyloom
