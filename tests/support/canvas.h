#pragma once

#include "drawing/draw_target.h"

#include <algorithm>
#include <ostream>
#include <vector>

inline void PrintTo(Color c, std::ostream* out) {
    *out << "rgba(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")";
}

// A transparent picture that a draw target is attached to while it lives.
class Canvas {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 232;

    explicit Canvas(AggDrawTarget& target) : target_(target) { Attach(); }
    ~Canvas() { target_.attachBuffer(nullptr, 0, 0, 0); }

    void Attach() { target_.attachBuffer(bytes.data(), kWidth, kHeight, kWidth * 4); }

    Color At(int x, int y) const {
        const uint8_t* pixel = &bytes[(y * kWidth + x) * 4];
        return {pixel[2], pixel[1], pixel[0], pixel[3]};
    }

    bool Blank() const { return bytes == std::vector<uint8_t>(bytes.size()); }

    // What `draw` leaves on a cleared canvas, starting from the default colours.
    template <class Draw>
    std::vector<uint8_t> Picture(Draw draw) {
        Attach();
        target_.clearAllColor({});
        draw();
        return bytes;
    }

    std::vector<uint8_t> bytes = std::vector<uint8_t>(kWidth * kHeight * 4);

private:
    AggDrawTarget& target_;
};
