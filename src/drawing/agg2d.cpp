/*
 * Keeps the settings of Agg2D and passes them on to the AGG objects that need them. Many setters
 * only store a value for later drawing, but the clip box, blend mode, filling rule, alpha and
 * gamma are also held inside the renderers, the compositing format or the rasterizer, so those
 * members must change through their setters. Gradients are placed with the matrix in force at the
 * call. attachBuffer ties all of this to a buffer and brings back most of the starting values.
 */
#include "drawing/agg2d.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the width of a two-colour blend of profile 1, in table entries.
constexpr double kFillBlend = 127;
// At a profile of 0.5 the half width is 64 entries for a line and 63.5 for a fill.
constexpr double kLineBlend = 128;

// Keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
Color LowBytes(int r, int g, int b, int a) {
    return {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

} // namespace

Agg2D::Agg2D(uint8_t* buffer, unsigned width, unsigned height, int stride) {
    // During construction a virtual call cannot reach an override in a derived class; the
    // qualified name makes that plain.
    Agg2D::attachBuffer(buffer, width, height, stride);
}

Agg2D* Agg2D::drawingContext() {
    return this;
}

void Agg2D::attachBuffer(uint8_t* buffer, unsigned width, unsigned height, int stride) {
    buffer_.attach(buffer, width, height, stride);
    setClipBox(0, 0, width, height);
    resetTransform();
    lineColor({0, 0, 0, 255});
    fillColor({255, 255, 255, 255});
    strokeWidth_ = 1;
    lineCap_ = agg::round_cap;
    lineJoin_ = agg::round_join;
    imageFilter_ = 1;
    imageResample_ = 0;
    blendMode_ = BlendMode::Alpha;
    masterAlpha_ = 1;
    antialiasGamma_ = 1;
    // The identity table goes with an alpha and a gamma of 1, so updateGamma is not needed here.
    rasterizer_.gamma(agg::gamma_none());
}

// Clipping and clearing

Box Agg2D::getClipBox() const {
    return clipBox_;
}

// The corners go through the viewport matrix only, not the user's, and are stored as screen
// coordinates. The renderers cut the box to the buffer, and if nothing is left they hold an
// inverted box that admits no pixel.
void Agg2D::setClipBox(double x1, double y1, double x2, double y2) {
    viewportMatrix_.transform(&x1, &y1);
    viewportMatrix_.transform(&x2, &y2);
    clipBox_ = {x1, y1, x2, y2};
    plain_.clip_box(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2));
    composite_.clip_box(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2));
    // Taken from the renderer because its box is already cut to the buffer. Its bounds are the
    // last pixels inside, while the rasterizer wants edges: for a buffer 256 wide, xmax is 255 and
    // the edge is 256.
    rasterizer_.clip_box(plain_.xmin(), plain_.ymin(), plain_.xmax() + 1, plain_.ymax() + 1);
}

// Works with a flag from the base class: drawing lowers it, and while it is up the call does
// nothing, so repeated calls clear once.
void Agg2D::clearIfDirty() {
    if (!clean)
        clearAllColor({});
    clean = true;
}

void Agg2D::clearAllRgba(int r, int g, int b, int a) {
    clearAllColor(LowBytes(r, g, b, a));
}

// AGG's clear covers the whole buffer and pays no heed to the clip box.
void Agg2D::clearAllColor(Color c) {
    plain_.clear(ToAgg(c));
}

void Agg2D::clearClipBoxRgba(int r, int g, int b, int a) {
    clearClipBoxColor(LowBytes(r, g, b, a));
}

void Agg2D::clearClipBoxColor(Color c) {
    // Both bounds are inclusive, hence the <=. An inverted box gives no rows. copy_hline replaces
    // pixels without blending.
    for (int y = plain_.ymin(); y <= plain_.ymax(); ++y)
        plain_.copy_hline(plain_.xmin(), y, plain_.xmax(), ToAgg(c));
}

// Blending

int Agg2D::getBlendMode() const {
    return blendMode_;
}

void Agg2D::setBlendMode(int mode) {
    // A mode out of range is ignored and the former one stays.
    if (mode < BlendMode::Clear || mode > BlendMode::Alpha)
        return;
    blendMode_ = mode;
    // The compositing format keeps its own copy of the mode, which has to follow.
    compositeFormat_.comp_op(mode);
}

double Agg2D::getMasterAlpha() const {
    return masterAlpha_;
}

void Agg2D::setMasterAlpha(double alpha) {
    masterAlpha_ = alpha;
    updateGamma();
}

double Agg2D::getAntialiasGamma() const {
    return antialiasGamma_;
}

void Agg2D::setAntialiasGamma(double gamma) {
    antialiasGamma_ = gamma;
    updateGamma();
}

// The master alpha works through the coverage table, which is why text escapes it.
void Agg2D::updateGamma() {
    // AGG evaluates the function at once to fill its table and does not keep it. Capturing this is
    // therefore fine, and each change of alpha or gamma needs a new call. With gamma 2 and alpha
    // 0.5, a coverage of 0.5 becomes 0.25 * 0.5 = 0.125.
    rasterizer_.gamma([this](double coverage) {
        // An alpha above 1 or below 0 would otherwise push coverage out of the range of the table.
        return std::fmax(0, std::fmin(1, std::pow(coverage, antialiasGamma_) * masterAlpha_));
    });
}

// Colours and gradients

Color Agg2D::getFillColor() const {
    return fill_.color;
}

void Agg2D::fillColorRgba(int r, int g, int b, int a) {
    fill_.SetSolid(LowBytes(r, g, b, a));
}

void Agg2D::fillColor(Color c) {
    fill_.SetSolid(c);
}

// There is no separate switch for filling: the paint becomes a solid one of the empty colour, so a
// new colour or gradient has to be set to fill again.
void Agg2D::noFill() {
    fill_.SetSolid({});
}

Color Agg2D::getLineColor() const {
    return line_.color;
}

void Agg2D::lineColorRgba(int r, int g, int b, int a) {
    line_.SetSolid(LowBytes(r, g, b, a));
}

void Agg2D::lineColor(Color c) {
    line_.SetSolid(c);
}

void Agg2D::noLine() {
    line_.SetSolid({});
}

void Agg2D::setFillLinearGradient(double x1, double y1, double x2, double y2, Color c1, Color c2,
                                  double profile) {
    // Kind, colours and place are three separate parts of the paint, and a new gradient sets all
    // of them.
    fill_.SetGradient(Paint::Kind::Linear);
    fill_.SetTwoColors(c1, c2, profile * kFillBlend);
    fill_.PlaceLinear(x1, y1, x2, y2, renderMatrix_);
}

void Agg2D::setLineLinearGradient(double x1, double y1, double x2, double y2, Color c1, Color c2,
                                  double profile) {
    line_.SetGradient(Paint::Kind::Linear);
    line_.SetTwoColors(c1, c2, profile * kLineBlend);
    line_.PlaceLinear(x1, y1, x2, y2, renderMatrix_);
}

// The coordinates are passed by value because worldToScreenPoint overwrites them. The radius
// becomes a single screen distance, so the gradient stays a circle under any matrix.
void Agg2D::placeRadial(Paint& paint, double x, double y, double r) const {
    worldToScreenPoint(x, y);
    paint.PlaceRadial(x, y, worldToScreenDist(r));
}

// Changes the place alone; kind and colours remain from an earlier call that set a radial
// gradient.
void Agg2D::moveFillRadialGradient(double x, double y, double r) {
    placeRadial(fill_, x, y, r);
}

void Agg2D::setFillRadialGradient3(double x, double y, double r, Color c1, Color c2, Color c3) {
    fill_.SetGradient(Paint::Kind::Radial);
    fill_.SetThreeColors(c1, c2, c3);
    placeRadial(fill_, x, y, r);
}

void Agg2D::setFillRadialGradient(double x, double y, double r, Color c1, Color c2,
                                  double profile) {
    fill_.SetGradient(Paint::Kind::Radial);
    fill_.SetTwoColors(c1, c2, profile * kFillBlend);
    placeRadial(fill_, x, y, r);
}

void Agg2D::moveLineRadialGradient(double x, double y, double r) {
    placeRadial(line_, x, y, r);
}

void Agg2D::setLineRadialGradient3(double x, double y, double r, Color c1, Color c2, Color c3) {
    line_.SetGradient(Paint::Kind::Radial);
    line_.SetThreeColors(c1, c2, c3);
    placeRadial(line_, x, y, r);
}

void Agg2D::setLineRadialGradient(double x, double y, double r, Color c1, Color c2,
                                  double profile) {
    line_.SetGradient(Paint::Kind::Radial);
    line_.SetTwoColors(c1, c2, profile * kLineBlend);
    placeRadial(line_, x, y, r);
}

// Stroke, filling rule and font

double Agg2D::getLineWidth() const {
    return strokeWidth_;
}

void Agg2D::lineWidth(double width) {
    strokeWidth_ = width;
}

int Agg2D::getLineCap() const {
    return lineCap_;
}

void Agg2D::setLineCap(int cap) {
    lineCap_ = cap;
}

int Agg2D::getLineJoin() const {
    return lineJoin_;
}

void Agg2D::setLineJoin(int join) {
    lineJoin_ = join;
}

bool Agg2D::getFillEvenOdd() const {
    return evenOdd_;
}

void Agg2D::setFillEvenOdd(bool evenOdd) {
    evenOdd_ = evenOdd;
    // The rasterizer works by its own copy of the rule; evenOdd_ is there to answer the getter.
    rasterizer_.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
}

void Agg2D::setFont(const std::string& name) {
    font_ = FindRasterFont(name);
}

// Image settings

int Agg2D::getImageBlendMode() const {
    return imageBlendMode_;
}

void Agg2D::setImageBlendMode(int mode) {
    imageBlendMode_ = mode;
}

Color Agg2D::getImageBlendColor() const {
    return imageBlendColor_;
}

void Agg2D::setImageBlendColorRgba(int r, int g, int b, int a) {
    imageBlendColor_ = LowBytes(r, g, b, a);
}

void Agg2D::setImageBlendColor(Color c) {
    imageBlendColor_ = c;
}

int Agg2D::getImageFilter() const {
    return imageFilter_;
}

void Agg2D::setImageFilter(int filter) {
    imageFilter_ = filter;
}

int Agg2D::getImageResample() const {
    return imageResample_;
}

void Agg2D::setImageResample(int mode) {
    imageResample_ = mode;
}
