#pragma once
// Generated pictures: tileable surfaces, particle sprites, icons and the UI panel sprite.
// Everything is drawn by code from fixed seeds, so every run gets the same pixels.

#include <string_view>
#include <vector>

#include "engine/render/ImageData.h"

namespace dp::game {

ImageData WaterTexture(int size = 256);          // tileable caustic network, grey levels
ImageData TilesTexture(int size = 256);          // 4 x 4 tiles with grout, tileable
ImageData NetTexture(int size = 64);             // one net mesh cell, transparent between the cords

ImageData SoftCircleSprite(int size = 64);
ImageData DropletSprite(int size = 64);
ImageData BubbleRingSprite(int size = 64);
ImageData SparkleSprite(int size = 64);
ImageData FireworkSparkSprite(int size = 64);
ImageData DamageVignetteSprite(int size = 128);  // red at the edges, clear in the middle

ImageData CoinIcon(int size = 128);
ImageData LockIcon(int size = 128);
ImageData StarIcon(int size = 128);
ImageData PointingHandIcon(int size = 128);
ImageData HeartIcon(int size = 128);
ImageData ArrowIcon(int size = 128);             // points right; rotate it for other directions
ImageData CheckIcon(int size = 128);             // a white tick on a green disc
ImageData SwitchIcon(bool on, int width = 128);  // width x width/2: on/off switch

// The game's own icon, size x size: a dolphin leaping from the water in the park's sky, on a
// rounded tile (the window's icon and the desktop's at every size).
ImageData GameIcon(int size);

// White rounded rectangle with a soft inner edge, for stretched panels and buttons.
ImageData PanelSprite(int size = 64);

// Every texture by the name models use in ModelPart::textureName; empty for unknown names.
ImageData TextureByName(std::string_view name);
const std::vector<std::string_view>& TextureNames();
bool IsTextureName(std::string_view name);  // one of TextureNames(), without building it

}  // namespace dp::game
