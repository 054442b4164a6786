#pragma once
// The one way a page turns a user's change into the keyboard's: the store first, and only
// what the store took is sent. A change the store refused is never shown as done: the
// controls go back to what the store holds and the user is told once. UI thread only.

#include <functional>
#include <initializer_list>
#include <string>

#include "ui/worker_task.h"

namespace keyloom {

class PageHost;

// Ends a change whose writes are done: when `stored`, posts `jobs` in order; otherwise runs
// `show_stored` (may be empty), which puts the page's controls back to what the store holds,
// posts nothing and says text 528 once under `caption`. Returns `stored`.
bool FinishStoredChange(PageHost& host, bool stored, std::initializer_list<WorkerTask> jobs,
                        const std::function<void()>& show_stored, const std::wstring& caption);

}  // namespace keyloom
