/*
 * Turns one profile's key assignments into XML and back, and adds an imported file to the store as
 * a new profile. Export reads both layers from the ConfigDatabase, builds the document with
 * XmlWriter and saves it under a name made from the folder, the shown name and the tick count.
 * Import loads a file whose root is "profile" and refuses it before parsing when it holds too many
 * items. It then creates the profile row and stores each parsed item under the new id, after the
 * optional check. Writer and reader use the same nine item attributes.
 */
#include "exchange/profile_file.h"

#include <pugixml.hpp>

#include "exchange/xml_writer.h"
#include "store/config_database.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// Each row becomes one "item" element. Its profile and key_id are not written, so a file carries
// no ids from the store it came from. Both text fields go out as UTF-8.
void WriteItems(XmlWriter& xml, const std::vector<KeyAssignment>& rows) {
    for (const KeyAssignment& row : rows) {
        xml.Open("item");
        xml.Attribute("fn_layer", row.fn_layer);
        xml.Attribute("key_code", row.key_code);
        xml.Attribute("layout_value", row.layout_value);
        xml.Attribute("layout_desc", WideToUtf8(row.layout_desc));
        xml.Attribute("macro_type", row.macro_type);
        xml.Attribute("macro_value", row.macro_value);
        xml.Attribute("macro_value2", row.macro_value2);
        xml.Attribute("macro_value3", row.macro_value3);
        xml.Attribute("macro_desc", WideToUtf8(row.macro_desc));
        xml.Close();
    }
}

}  // namespace

std::string BuildProfileXml(const std::wstring& shown_name,
                            const std::vector<KeyAssignment>& standard_layer,
                            const std::vector<KeyAssignment>& fn_layer) {
    XmlWriter xml;
    xml.Open("profile");
    xml.Open("profileinfo");
    xml.Attribute("name", WideToUtf8(shown_name));
    xml.Close();
    xml.Open("keyitems");
    // The order only shapes the document: each item carries its own fn_layer, so the reader does
    // not depend on which block a row sits in.
    WriteItems(xml, standard_layer);
    WriteItems(xml, fn_layer);
    xml.Close();
    return xml.Finish();
}

ParsedProfile ParseProfileXml(const LoadedXml& loaded) {
    ParsedProfile parsed;
    // A failed load gives an empty name and no items.
    if (!loaded.ok()) {
        return parsed;
    }
    const pugi::xml_node root = loaded.document->document_element();
    parsed.name = ReadTextAttribute(root.child("profileinfo"), "name");
    // Only "item" children of "keyitems" are read; any other element there is passed over.
    for (const pugi::xml_node item : root.child("keyitems").children("item")) {
        KeyAssignment row;
        row.fn_layer = ReadDecimalAttribute(item, "fn_layer");
        row.key_code = ReadDecimalAttribute(item, "key_code");
        row.layout_value = ReadDecimalAttribute(item, "layout_value");
        row.layout_desc = ReadTextAttribute(item, "layout_desc");
        row.macro_type = ReadDecimalAttribute(item, "macro_type");
        row.macro_value = ReadDecimalAttribute(item, "macro_value");
        row.macro_value2 = ReadDecimalAttribute(item, "macro_value2");
        row.macro_value3 = ReadDecimalAttribute(item, "macro_value3");
        row.macro_desc = ReadTextAttribute(item, "macro_desc");
        parsed.items.push_back(std::move(row));
    }
    return parsed;
}

ExportOutcome ExportProfile(ConfigDatabase& database, int profile, const std::wstring& shown_name,
                            const std::wstring& folder, std::uint32_t tick_count) {
    std::vector<KeyAssignment> standard_layer;
    std::vector<KeyAssignment> fn_layer;
    // Layer 0 is the standard layer and 1 the Fn layer, matching the two parameters of
    // BuildProfileXml.
    database.ListKeyAssignments(profile, 0, standard_layer);
    database.ListKeyAssignments(profile, 1, fn_layer);
    ExportOutcome outcome;
    outcome.path = ExportFileName(folder, shown_name, tick_count);
    // The path is filled in even when the write fails, so the caller can name the file it tried.
    outcome.saved = SaveFile(outcome.path, BuildProfileXml(shown_name, standard_layer, fn_layer));
    return outcome;
}

ImportOutcome ImportProfile(ConfigDatabase& database, const std::wstring& file,
                            const ImportedItemCheck& check, const ImportedNameRule& name_rule) {
    ImportOutcome outcome;
    const LoadedXml loaded = LoadXmlFile(file, "profile");
    if (!loaded.ok()) {
        outcome.error = loaded.error;
        return outcome;
    }
    const pugi::xml_node items = loaded.document->document_element().child("keyitems");
    // The count is taken on the loaded tree before parsing, so an oversized file stores nothing,
    // not even the profile row.
    if (CountChildElements(items, "item") > kMaxImportItems) {
        outcome.error = XmlLoadError::kTooManyItems;
        return outcome;
    }
    ParsedProfile parsed = ParseProfileXml(loaded);
    // Without a name rule the file's name is used as it stands, even when it is empty.
    outcome.name = name_rule ? name_rule(parsed.name) : parsed.name;
    outcome.items_read = static_cast<int>(parsed.items.size());
    ProfileInfo info;
    info.name = outcome.name;
    // The profile row comes first so every item can carry its id. An id of 0 or less returns with
    // items_read set, nothing stored and error still kNone.
    outcome.id = database.AddProfile(info);
    if (outcome.id <= 0) {
        return outcome;
    }
    for (KeyAssignment& row : parsed.items) {
        row.profile = outcome.id;
        // The check sees the row with its profile already set, and may edit it before it is saved.
        if (check && !check(row)) {
            continue;
        }
        // The store skips rows without a key or a value and replaces a key's earlier row.
        if (database.SaveKeyAssignment(row) > 0) {
            // Each accepted save is counted, including one that replaces an earlier row for the
            // same key. The count can therefore exceed the number of distinct keys stored.
            ++outcome.items_stored;
        }
    }
    return outcome;
}

}  // namespace keyloom
