/*
 * Records text that was drawn ellipsized or whose ink leaves its rectangle or the calling thread's
 * innermost TextBoundsScope. An atomic flag switches recording on and off. Faults are kept in a
 * mutex-guarded map where a later fault with the same text and size replaces the earlier one, and
 * GetTextFitLog returns them in key order.
 */
#include "tessera/platform/text_fit_log.h"

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace Tessera {
namespace {

// The canvas lets glyphs overhang their rectangle by this much (see kGlyphOverhang).
constexpr int kInkTolerance = kGlyphOverhang;

std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
// Keyed by text and rectangle size, so the buttons' side-by-side looks count once.
std::map<std::tuple<std::wstring, int, int>, TextFitFault> g_faults;
// Per-thread, so a scope on one thread never constrains drawing on another.
thread_local const CRect* t_bounds = nullptr;

// Lets the ink exceed each side by kInkTolerance before it counts as outside.
bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left - kInkTolerance && inner.top >= outer.top - kInkTolerance &&
           inner.right <= outer.right + kInkTolerance &&
           inner.bottom <= outer.bottom + kInkTolerance;
}

}  // namespace

void EnableTextFitLog(bool on) {
    g_enabled = on;
}

bool IsTextFitLogEnabled() {
    return g_enabled;
}

void ClearTextFitLog() {
    std::lock_guard lock(g_mutex);
    g_faults.clear();
}

std::vector<TextFitFault> GetTextFitLog() {
    std::lock_guard lock(g_mutex);
    std::vector<TextFitFault> faults;
    faults.reserve(g_faults.size());
    for (const auto& [key, fault] : g_faults) {
        faults.push_back(fault);
    }
    return faults;
}

void RecordTextFit(const std::wstring& text, const CRect& rect, const CRect& ink, bool ellipsized) {
    // Empty ink counts as fitting and is never logged.
    if (!g_enabled || ink.IsRectEmpty()) {
        return;
    }
    const bool overflows = !Inside(ink, rect) || (t_bounds != nullptr && !Inside(ink, *t_bounds));
    if (!ellipsized && !overflows) {
        return;
    }
    std::lock_guard lock(g_mutex);
    g_faults[{text, rect.Width(), rect.Height()}] = {text, rect, ink, ellipsized, overflows};
}

// Scopes nest: each one restores the previous bounds when destroyed, so they must end in reverse
// order of creation.
TextBoundsScope::TextBoundsScope(const CRect& bounds) : previous_(t_bounds), bounds_(bounds) {
    t_bounds = &bounds_;
}

TextBoundsScope::~TextBoundsScope() {
    t_bounds = previous_;
}

}  // namespace Tessera
