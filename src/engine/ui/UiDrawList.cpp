/*
 * Flattens the visible UI into draw commands that need no further lookup in the scene. The
 * registry's walk decides the order, and each enabled image or non-empty text on a visited object
 * adds one command, with its colour tinted and its text already fitted. Nothing is sorted
 * afterwards, so the walk's order is the drawing order.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistry.h"

namespace dp {

namespace {

// Searches from the graphic's own object upwards; the nearest enabled widget targeting it wins.
// The product is per channel, so alpha 0.5 under a tint alpha of 0.5 gives 0.25.
glm::vec4 Tinted(const Graphic& g) {
    // The widget that uses this graphic as its target is on this object or a parent.
    for (const Transform* t = &g.GetObject().GetTransform(); t != nullptr; t = t->Parent())
        for (const Selectable* s : t->GetObject().GetComponents<Selectable>())
            if (s->Enabled() && s->TargetGraphic() == &g) return g.color * s->CurrentTint();
    return g.color;
}

}  // namespace

UiDrawList BuildUiDrawList(World& world, const TextLineMeasure& measure) {
    UiDrawList list;
    UiRegistry& registry = UiRegistry::For(world);
    const auto roots = registry.RootCanvases();
    // Without a root canvas the size stays 0 by 0.
    if (!roots.empty()) {
        const glm::vec2 screen = roots.front()->ScreenSize();
        list.screenWidth = static_cast<int>(screen.x);
        list.screenHeight = static_cast<int>(screen.y);
    }
    registry.VisitInDrawOrder([&](const UiNode& node) {
        for (const Graphic* g : node.object->GetComponents<Graphic>()) {
            if (!g->Enabled()) continue;
            UiDrawCommand cmd;
            cmd.rect = node.rect;
            cmd.color = Tinted(*g);
            cmd.sortOrder = node.canvas->sortOrder;
            cmd.objectName = node.object->Name();
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                cmd.kind = UiDrawCommand::Kind::Rect;
                cmd.sprite = image->sprite;
            } else if (const auto* text = dynamic_cast<const Text*>(g)) {
                // Skipped because an empty string would still be laid out as one line with a
                // height.
                if (text->text.empty()) continue;
                cmd.kind = UiDrawCommand::Kind::Text;
                // Both the rect and the scaled style are in pixels: size 14 at a scale factor of 2
                // is fitted as 28.
                TextFit fit = FitText(text->text, node.rect.Size(), text->StyleAt(node.canvas->ScaleFactor()), measure);
                cmd.text = std::move(fit.text);
                cmd.fontSizePixels = fit.fontSize;
                cmd.lineSpacing = text->lineSpacing;
                cmd.textSize = fit.size;
                cmd.alignment = text->alignment;
            } else {
                // Other graphics have no command kind, so they are dropped before the push.
                continue;
            }
            list.commands.push_back(std::move(cmd));
        }
    });
    return list;
}

}  // namespace dp
