#include "ui/pages/stored_change.h"

#include "localization/load_text.h"
#include "ui/page_host.h"

namespace keyloom {
namespace {

constexpr int kTextNotSaved = 528;

}  // namespace

bool FinishStoredChange(PageHost& host, bool stored, std::initializer_list<WorkerTask> jobs,
                        const std::function<void()>& show_stored, const std::wstring& caption) {
    if (stored) {
        for (const WorkerTask job : jobs) {
            host.PostJob(job);
        }
        return true;
    }
    // Shown before the box: what the user looks at while reading it is what is stored.
    if (show_stored) {
        show_stored();
    }
    host.ShowMessage(LoadText(kTextNotSaved), caption, kMessageOk);
    return false;
}

}  // namespace keyloom
