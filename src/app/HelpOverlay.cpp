/*
 * Finds a spot for the key help where it hides as little of the game's interface as possible, then
 * draws it there. PlaceHelp sizes the box from the measured lines, turns what is already in the
 * layer into weighted obstacles, and scores a fixed set of positions. DrawHelp must place the box
 * before adding its own shapes, or the help would count as an obstacle to itself.
 */
#include "app/HelpOverlay.h"

#include <algorithm>
#include <limits>

#include "engine/ui/Canvas.h"

namespace dp::app {

namespace {

struct Box {
    glm::vec2 min;
    glm::vec2 max;
};

float OverlapArea(const Box& a, const Box& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    // Both sides are tested because two negative ones would multiply to a positive area. Overlaps
    // of 4 by 2 give 8; boxes apart on both axes give 0.
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

// Returns left, top, width and height, not two corners. The x position is the anchor of the
// alignment: centred text 40 wide at x 100 starts at 80.
glm::vec4 TextBounds(const UiLayerText& text, const MeasureText& measure) {
    const glm::vec2 size = measure(text.text, text.fontSize);
    float left = text.position.x;
    if (text.align == TextAlign::Centre) left -= size.x * 0.5f;
    if (text.align == TextAlign::Right) left -= size.x;
    return {left, text.position.y, size.x, size.y};
}

HelpBox PlaceHelp(const UiLayer& layer, int width, int height, const std::vector<std::string>& lines,
                  const MeasureText& measure) {
    const glm::vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    // The game's widgets are laid out for 1280x720 and follow width and height equally.
    const float scale = Canvas::ScaleFor(screen, {1280.0f, 720.0f}, 0.5f);
    HelpBox box;
    box.fontSize = 18.0f * scale;
    box.lineHeight = box.fontSize * 1.25f;
    box.padding = 10.0f * scale;
    float widest = 0.0f;
    for (const std::string& line : lines) widest = std::max(widest, measure(line, box.fontSize).x);
    // At scale 1, four lines need 4 * 22.5 + 20 = 110 in height. With no lines only the padding is
    // left.
    box.size = {widest + 2.0f * box.padding, box.lineHeight * static_cast<float>(lines.size()) + 2.0f * box.padding};

    // What to keep clear: every text (an instruction, a label, a key tag) weighs far more
    // than a panel or button; full-screen tints and invisible touch areas do not count.
    struct Obstacle {
        Box box;
        float weight;
    };
    std::vector<Obstacle> obstacles;
    const float screenArea = screen.x * screen.y;
    for (const UiLayerItem& item : layer.Items()) {
        if (const auto* text = std::get_if<UiLayerText>(&item.shape)) {
            if (text->text.empty() || text->colour.a <= 0.05f) continue;
            const glm::vec4 b = TextBounds(*text, measure);
            obstacles.push_back({{{b.x, b.y}, {b.x + b.z, b.y + b.w}}, 100.0f});
        } else if (const auto* rect = std::get_if<UiLayerRect>(&item.shape)) {
            // On a 1280x720 screen the limit is 552960 square pixels, so a full-screen tint is
            // skipped while a normal panel counts.
            if (rect->colour.a <= 0.05f || rect->size.x * rect->size.y > 0.6f * screenArea) continue;
            obstacles.push_back({{rect->position, rect->position + rect->size}, 1.0f});
        }
    }

    // Places along the edges and in the middle, tried in this order; the first with the
    // least cover wins.
    const float margin = 12.0f * scale;
    // The furthest top-left corner that still leaves the margin. If the box is too big for the
    // screen this falls back to the margin, and the box runs over the right or bottom edge instead
    // of starting off-screen.
    const glm::vec2 room = glm::max(screen - box.size - margin, glm::vec2(margin));
    const float xs[] = {room.x, margin, (screen.x - box.size.x) * 0.5f};
    const float ys[] = {(screen.y - box.size.y) * 0.5f, 100.0f * scale, room.y, margin};
    float best = std::numeric_limits<float>::max();
    for (float y : ys) {
        for (float x : xs) {
            const Box candidate{{x, y}, {x + box.size.x, y + box.size.y}};
            float cost = 0.0f;
            // Covering 50 square pixels of text costs as much as covering 5000 of a panel.
            for (const Obstacle& o : obstacles) cost += o.weight * OverlapArea(candidate, o.box);
            // The strict comparison keeps the earlier place on a tie, so an empty layer puts the
            // box at the right edge, halfway down.
            if (cost < best) {
                best = cost;
                box.position = {x, y};
            }
        }
    }
    return box;
}

void DrawHelp(UiLayer& layer, int width, int height, const std::vector<std::string>& lines, const MeasureText& measure) {
    const HelpBox box = PlaceHelp(layer, width, height, lines, measure);
    UiLayerRect back;
    back.position = box.position;
    back.size = box.size;
    back.colour = {0.05f, 0.1f, 0.2f, 0.8f};
    // Follows the font size, so the corners scale with the box: 10 at size 18, 15 at size 27.
    back.cornerRadius = 10.0f * box.fontSize / 18.0f;
    layer.AddRect(back);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        UiLayerText text;
        text.text = lines[i];
        text.fontSize = box.fontSize;
        text.position = box.position + glm::vec2(box.padding, box.padding + box.lineHeight * static_cast<float>(i));
        layer.AddText(text);
    }
}

}  // namespace dp::app
