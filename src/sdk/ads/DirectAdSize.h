#pragma once
// Banner sizes of the direct ad network, in density-independent pixels.

namespace dp::sdk {

enum class DirectAdOrientation { Portrait, Landscape };

struct DirectAdSize {
    // A width of 0 marks a full-width size resolved against the screen when drawn.
    int widthDp = 320;
    int heightDp = 50;
    bool adaptive = false;

    bool operator==(const DirectAdSize&) const = default;

    static DirectAdSize Banner();           // 320 x 50
    static DirectAdSize MediumRectangle();  // 300 x 250
    static DirectAdSize SmartBanner();      // full width, 50 high
    // Anchored adaptive banner for the orientation at a given width: the height grows with
    // the width, within 50..90 in portrait and 32..90 in landscape. A width below 1 is
    // treated as 1.
    static DirectAdSize AnchoredAdaptive(DirectAdOrientation orientation, int widthDp);
};

}  // namespace dp::sdk
