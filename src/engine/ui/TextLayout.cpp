/*
 * Lays a label out in a pixel box: where its lines break, at what font size, and how large the
 * block comes out. FitText lays the text out once for a fixed size, or repeatedly while it
 * searches for a size that fits. Each layout wraps paragraph by paragraph if asked, then measures
 * the lines it ended up with. The steps share no state; they pass string views into the text being
 * laid out, which must stay alive and unchanged meanwhile.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <vector>

namespace dp {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Byte length of the character starting at `at` (a lone or broken sequence counts its bytes
// up to the next lead byte, so a break never falls inside it).
std::size_t CharacterLength(std::string_view s, std::size_t at) {
    // Starting one past `at` makes the length at least 1, which keeps BreakLongWord moving
    // forward.
    std::size_t end = at + 1;
    while (end < s.size() && IsContinuationByte(s[end])) ++end;
    return end - at;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the end to push the last part, so empty input gives one empty
    // part and "a\n" gives "a" and "".
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != separator) continue;
        parts.push_back(s.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// Appends `word` to `lines`, in pieces that each fit `width` (at least one character each).
void BreakLongWord(std::string_view word, float width, float size, const TextLineMeasure& measure,
                   std::vector<std::string>& lines, std::string& line) {
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = start + CharacterLength(word, start);
        while (end < word.size()) {
            const std::size_t next = end + CharacterLength(word, end);
            // Measures the whole piece, not a sum of characters. With the approximate width at
            // size 10 (5.5 per character) and a width of 20, "abcdefgh" gives "abc" and "def" and
            // leaves "gh" in `line`.
            if (measure(word.substr(start, next - start), size) > width) break;
            end = next;
        }
        if (end >= word.size()) {
            line.assign(word.substr(start));  // the last piece starts the next line
            return;
        }
        lines.emplace_back(word.substr(start, end - start));
        start = end;
    }
}

void WrapParagraph(std::string_view paragraph, float width, float size, const TextLineMeasure& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    for (std::string_view word : Split(paragraph, ' ')) {
        if (word.empty()) continue;  // runs of spaces collapse to one break opportunity
        std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (measure(candidate, size) <= width) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        // A moved-from string has no guaranteed content, so it is emptied before reuse.
        line.clear();
        if (measure(word, size) <= width)
            line.assign(word);
        else
            BreakLongWord(word, width, size, measure, lines, line);
    }
    // Pushed even when empty, so a blank paragraph keeps its line: "a\n\nb" stays three lines.
    lines.push_back(std::move(line));
}

struct Laid {
    std::string text;
    glm::vec2 size{0.0f};
};

Laid Lay(const std::string& text, float width, const TextStyle& style, float size, const TextLineMeasure& measure) {
    Laid out;
    out.text = style.wrap ? WrapText(text, width, size, measure) : text;
    // Split again after wrapping, so explicit and added breaks both count. Empty text still counts
    // as one line and has a height.
    const auto lines = Split(out.text, '\n');
    for (std::string_view line : lines) out.size.x = std::max(out.size.x, measure(line, size));
    out.size.y = TextBlockHeight(static_cast<int>(lines.size()), size, style.lineSpacing);
    return out;
}

bool Within(glm::vec2 size, glm::vec2 box) { return size.x <= box.x && size.y <= box.y; }

}  // namespace

float ApproximateLineWidth(std::string_view line, float fontSizePixels) {
    const auto characters = std::count_if(line.begin(), line.end(), [](char c) { return !IsContinuationByte(c); });
    return 0.55f * fontSizePixels * static_cast<float>(characters);
}

float TextBlockHeight(int lines, float fontSizePixels, float lineSpacing) {
    if (lines <= 0) return 0.0f;
    // The first line takes the plain pitch and spacing scales only the lines after it: 3 lines at
    // size 10 and spacing 1.5 give 1.2 * 10 * (1 + 2 * 1.5) = 48.
    return kTextLinePitch * fontSizePixels * (1.0f + static_cast<float>(lines - 1) * lineSpacing);
}

std::string WrapText(const std::string& text, float width, float fontSizePixels, const TextLineMeasure& measure) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : Split(text, '\n')) WrapParagraph(paragraph, width, fontSizePixels, measure, lines);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

TextFit FitText(const std::string& text, glm::vec2 box, const TextStyle& style, const TextLineMeasure& measure) {
    // An empty std::function tests false and would throw if called. The reference keeps the chosen
    // temporary alive until the function returns.
    const TextLineMeasure& m = measure ? measure : TextLineMeasure(ApproximateLineWidth);
    TextFit fit;
    if (!style.shrinkToFit) {
        Laid laid = Lay(text, box.x, style, style.fontSize, m);
        fit.text = std::move(laid.text);
        fit.fontSize = style.fontSize;
        fit.size = laid.size;
        fit.fits = Within(fit.size, box);
        return fit;
    }
    // Keeps 0.5 <= low <= high whatever the style holds; a minimum of 40 with a maximum of 10
    // searches only size 10.
    const float low = std::max(0.5f, std::min(style.minFontSize, style.maxFontSize));
    const float high = std::max(low, style.maxFontSize);
    Laid best = Lay(text, box.x, style, high, m);
    float bestSize = high;
    if (!Within(best.size, box)) {
        best = Lay(text, box.x, style, low, m);
        bestSize = low;
        if (Within(best.size, box)) {
            // Fitting only gets easier as the size falls; a quarter pixel is finer than the eye sees.
            float fitting = low;
            float failing = high;
            // Bisection: `fitting` is always a size that fits and `failing` one that does not.
            // From 10 and 40 the gap of 30 halves seven times to about 0.23, so the result is at
            // most a quarter pixel under the limit.
            while (failing - fitting > 0.25f) {
                const float mid = (fitting + failing) * 0.5f;
                Laid tried = Lay(text, box.x, style, mid, m);
                if (Within(tried.size, box)) {
                    fitting = mid;
                    // Text and size are replaced together, since the line breaks hold only for the
                    // size they were measured at.
                    best = std::move(tried);
                    bestSize = mid;
                } else {
                    failing = mid;
                }
            }
        }
    }
    fit.text = std::move(best.text);
    fit.fontSize = bestSize;
    fit.size = best.size;
    fit.fits = Within(fit.size, box);
    return fit;
}

}  // namespace dp
