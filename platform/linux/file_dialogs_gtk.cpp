// The desktop's file chooser: a native GTK dialog, run modally on the UI thread. GTK is
// started by the window backend before any dialog can be asked for.

#include <gtk/gtk.h>

#include "platform/file_dialogs.h"
#include "text/utf_convert.h"

namespace keyloom {
namespace {

// Both calls run the same modal dialog; they differ only in the chooser action and the accept
// button's label.
class GtkFileDialogs final : public FileDialogs {
public:
    std::optional<std::wstring> OpenFile(const FileDialogRequest& request) override {
        return Run(request, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
    }
    std::optional<std::wstring> SaveFile(const FileDialogRequest& request) override {
        return Run(request, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
    }

private:
    static std::optional<std::wstring> Run(const FileDialogRequest& request,
                                           GtkFileChooserAction action, const char* accept) {
        const std::string title = WideToUtf8(request.title);
        // The dialog has no parent window. The button list pairs each label with its response and
        // ends with the null the call requires.
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "_Cancel",
                                        GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // Each filter becomes a named GTK filter holding all of its patterns, added in the
        // request's order.
        for (const FileFilter& filter : request.filters) {
            GtkFileFilter* gtk_filter = gtk_file_filter_new();
            gtk_file_filter_set_name(gtk_filter, WideToUtf8(filter.name).c_str());
            for (const std::wstring& pattern : filter.patterns) {
                gtk_file_filter_add_pattern(gtk_filter, WideToUtf8(pattern).c_str());
            }
            gtk_file_chooser_add_filter(chooser, gtk_filter);
        }
        // Only a save dialog asks before overwriting a file and offers the suggested name.
        if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!request.suggested_name.empty()) {
                gtk_file_chooser_set_current_name(chooser,
                                                  WideToUtf8(request.suggested_name).c_str());
            }
        }
        std::optional<std::wstring> chosen;
        // gtk_dialog_run blocks until a response; Cancel, or closing the window, leaves the result
        // empty.
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            // The name is a new allocation that must be g_free'd. A null name, which GTK gives for
            // a choice that is not a local file, also leaves the result empty.
            if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
                std::wstring path = Utf8ToWide(name);
                g_free(name);
                if (action == GTK_FILE_CHOOSER_ACTION_SAVE && !request.default_extension.empty()) {
                    // The default extension is added only when the last path part has no dot:
                    // "/home/u/v1.2/map" gains it, but "/home/u/map.txt" does not.
                    const auto slash = path.find_last_of(L'/');
                    const auto dot = path.find_last_of(L'.');
                    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) {
                        path += L"." + request.default_extension;
                    }
                }
                chosen = std::move(path);
            }
        }
        // The dialog is destroyed on every path, whether or not a file was chosen.
        gtk_widget_destroy(dialog);
        return chosen;
    }
};

}  // namespace

std::unique_ptr<FileDialogs> CreateNativeFileDialogs() {
    // With no display open there are no GTK dialogs, and callers get null.
    if (gdk_display_get_default() == nullptr) {
        return nullptr;
    }
    return std::make_unique<GtkFileDialogs>();
}

}  // namespace keyloom
