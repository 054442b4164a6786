#pragma once

// The canvas's own account of text it could not show whole: a text it ellipsized, or whose
// glyphs run past the rectangle it was given or past the control being drawn. Off unless a
// test or a checking run switches it on; a text is kept once per rectangle size, with its latest
// reason.

#include <string>
#include <vector>

#include "tessera/platform/geometry.h"

namespace Tessera {

// Glyphs may reach this many pixels past the rectangle a text is drawn in (a Thai leading
// vowel's bearing, marks above a line, a descender in a tight label): the canvas clips text
// this much outside its rectangle, so such ink is shown, not cut.
inline constexpr int kGlyphOverhang = 2;

struct TextFitFault {
    std::wstring text;
    CRect rect;  // where it was asked to go (drawing coordinates)
    CRect ink;   // where its glyphs landed
    bool ellipsized = false;
    bool overflows = false;
};

void EnableTextFitLog(bool on);
bool IsTextFitLogEnabled();
void ClearTextFitLog();
std::vector<TextFitFault> GetTextFitLog();
// Called by the canvas for every text it draws while the log is on.
void RecordTextFit(const std::wstring& text, const CRect& rect, const CRect& ink, bool ellipsized);

// While alive, text drawn on this thread must also stay inside `bounds` (the control being
// drawn, in drawing coordinates). Scopes nest; the innermost counts.
class TextBoundsScope {
public:
    explicit TextBoundsScope(const CRect& bounds);
    ~TextBoundsScope();
    TextBoundsScope(const TextBoundsScope&) = delete;
    TextBoundsScope& operator=(const TextBoundsScope&) = delete;

private:
    const CRect* previous_;
    CRect bounds_;
};

}  // namespace Tessera
