/*
 * Exercises the XML exchange layer from both ends. XmlWriter output is parsed back with ParseXml,
 * and LoadXmlFile is fed files written into a temporary folder to check the error it reports for
 * each kind of bad input. ExportFileName must turn any shown name into a file name inside the
 * given folder, and SaveFile must overwrite an existing file and return false where it cannot
 * write.
 */
#include "exchange/xml_file.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "exchange/xml_writer.h"
#include "platform/fs_path.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

// One attribute value holds all five XML markup characters, so a single round trip shows each is
// escaped on output and restored by the parser.
TEST(XmlWriter, WritesDeclarationLineAndEscapesEveryMarkupCharacter) {
    XmlWriter xml;
    xml.Open("profile");
    xml.Open("profileinfo");
    xml.Attribute("name", "a&b<c>d\"e'f");
    xml.Close();
    xml.Open("keyitems");
    xml.Close();
    const std::string doc = xml.Finish();
    // rfind with position 0 matches only at the very start, so this checks that the declaration
    // and its CRLF open the document.
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    EXPECT_NE(doc.find("name=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\""), std::string::npos);
    EXPECT_NE(doc.find("<keyitems/>"), std::string::npos);
    // The writer must not emit a UTF-8 byte order mark anywhere, although the loader accepts one
    // (see bom.xml below).
    EXPECT_EQ(doc.find("\xEF\xBB\xBF"), std::string::npos);

    const LoadedXml loaded = ParseXml(doc, "profile");
    ASSERT_TRUE(loaded.ok());
    EXPECT_STREQ(loaded.document->document_element().child("profileinfo").attribute("name").value(),
                 "a&b<c>d\"e'f");
}

// A leading BOM still loads. Empty, truncated, plain-text and binary files all count as not XML,
// while well-formed XML under another root element is reported separately as kWrongRoot.
TEST(XmlFile, LoadReportsWhyNothingCouldBeRead) {
    test_support::TempFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        XmlLoadError expected;
    } cases[] = {
        {"ok.xml", "<profile><profileinfo name=\"x\"/></profile>", XmlLoadError::kNone},
        {"bom.xml", "\xEF\xBB\xBF<profile/>", XmlLoadError::kNone},
        {"text.xml", "this is not xml at all", XmlLoadError::kNotXml},
        {"truncated.xml", "<?xml version=\"1.0\"?>\r\n<profile><keyitems><item key_code=\"4",
         XmlLoadError::kNotXml},
        {"empty.xml", "", XmlLoadError::kNotXml},
        {"root.xml", "<macro/>", XmlLoadError::kWrongRoot},
        {"binary.xml", std::string("\x00\x01\x02\xFF\xFE", 5), XmlLoadError::kNotXml},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadXmlFile(folder.Write(c.name, c.bytes), "profile").error, c.expected)
            << c.name;
    }
    EXPECT_EQ(LoadXmlFile(folder.Wide() + L"missing.xml", "profile").error,
              XmlLoadError::kFileMissing);
    // Passing the folder itself gives the same answer as a file that does not exist.
    EXPECT_EQ(LoadXmlFile(folder.Wide(), "profile").error, XmlLoadError::kFileMissing);
}

TEST(XmlFile, RefusesOversizedFilesWithoutReadingThem) {
    test_support::TempFolder folder;
    const std::wstring big = folder.Write("big.xml", "<profile>");
    // The file now starts with an unclosed element followed by zero bytes, which would be kNotXml
    // if parsed, so getting kFileTooLarge shows the size is checked first.
    std::filesystem::resize_file(ToFsPath(big), kMaxExchangeFileBytes + 1);
    EXPECT_EQ(LoadXmlFile(big, "profile").error, XmlLoadError::kFileTooLarge);
}

// Slashes, backslashes, colon, wildcards, quote, angle brackets, pipe and tab each become an
// underscore. Non-ASCII text, including characters outside the BMP, is kept, and the number
// follows a hyphen even when the name is empty.
TEST(XmlFile, ExportFileNamesStayInsideTheChosenFolder) {
    const struct {
        std::wstring shown;
        std::wstring expected;
    } cases[] = {
        {L"Profile 1", L"Profile 1-1234.xml"},
        {L"../../etc/passwd", L".._.._etc_passwd-1234.xml"},
        {L"a\\b:c*d?e\"f<g>h|i", L"a_b_c_d_e_f_g_h_i-1234.xml"},
        {L"配置方案 2", L"配置方案 2-1234.xml"},
        {L"\U0001F3B9 keys", L"\U0001F3B9 keys-1234.xml"},
        {L"tab\there", L"tab_here-1234.xml"},
        {L"", L"-1234.xml"},
    };
    // A folder given with either separator keeps it; one without gets the system's own.
    for (const auto& c : cases) {
        EXPECT_EQ(ExportFileName(L"/out/", c.shown, 1234), L"/out/" + c.expected);
        EXPECT_EQ(ExportFileName(L"C:\\out\\", c.shown, 1234), L"C:\\out\\" + c.expected);
        // The parentheses join the separator to the std::wstring first. A single character added
        // straight to the literal would move the pointer instead of appending.
        EXPECT_EQ(ExportFileName(L"/out", c.shown, 1234), L"/out" + (kPathSeparator + c.expected));
    }
}

TEST(XmlFile, SaveReplacesAnExistingFileAndFailsCleanlyWhereItCannotWrite) {
    test_support::TempFolder folder;
    const std::wstring path = folder.Write("x.xml", "old");
    ASSERT_TRUE(SaveFile(path, "new"));
    EXPECT_EQ(test_support::ReadBytes(ToFsPath(path)), "new");
    EXPECT_FALSE(SaveFile(folder.Wide() + L"no-such-folder/x.xml", "data"));
}

}  // namespace
}  // namespace keyloom
